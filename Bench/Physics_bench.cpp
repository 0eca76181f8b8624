// The physics layer against the same scene written directly on Bullet, in one process: 17
// convex-hull bodies of 40 points flying low over 20,000 static triangles for 6,000 steps of
// 1/60 s, each body steered by a force callback. The layer should cost at most 10 % more.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Platform/Physics/PhysicsWorld.h"

namespace {

using Platform::PhysicsBody;
using Platform::PhysicsCollision;
using Platform::PhysicsMatrix;
using Platform::PhysicsVector;
using Platform::PhysicsWorld;

constexpr int kCells = 100;  // 100 x 100 cells of two triangles
constexpr float kCellSize = 20;
constexpr int kBodies = 17;
constexpr int kHullPoints = 40;
constexpr int kSteps = 6000;
constexpr float kStep = 1.0f / 60;
constexpr float kGravity = -98;
constexpr float kMass = 1000;
constexpr float kInertia = 40000;
constexpr float kDamping = 0.5f;  // per second, in the layer's sense
constexpr float kWorldHalfSize = kCells * kCellSize / 2;

// The height the bodies hold, the benchmark's argument: 24 is the hills' tops, which they touch
// now and then; at 60 they touch nothing and only the stepping and the callbacks are compared.
float cruiseHeight = 24;

float TerrainHeight(float x, float z) {
  return 14 * std::sin(x / 90) * std::cos(z / 110) + 10 * std::sin((x + z) / 45);
}

// The triangles' corners, three per triangle.
std::vector<PhysicsVector> TerrainTriangles() {
  std::vector<PhysicsVector> corners;
  auto point = [](int i, int j) {
    const float x = -kWorldHalfSize + i * kCellSize, z = -kWorldHalfSize + j * kCellSize;
    return PhysicsVector{x, TerrainHeight(x, z), z};
  };
  for (int i = 0; i < kCells; ++i) {
    for (int j = 0; j < kCells; ++j) {
      corners.insert(corners.end(), {point(i, j + 1), point(i + 1, j), point(i, j)});
      corners.insert(corners.end(), {point(i, j + 1), point(i + 1, j + 1), point(i + 1, j)});
    }
  }
  return corners;
}

// An aircraft-sized cloud of points: 40 points in a stretched ellipsoid, the same every run.
std::vector<PhysicsVector> HullPoints() {
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> unit(-1, 1);
  std::vector<PhysicsVector> points;
  while (int(points.size()) < kHullPoints) {
    const PhysicsVector p{unit(random), unit(random), unit(random)};
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1) points.push_back({p.x * 8, p.y * 2, p.z * 5});
  }
  return points;
}

PhysicsVector StartPosition(int index) {
  const float radius = 500 + 20 * index;
  return {radius * std::cos(float(index)), cruiseHeight, radius * std::sin(float(index))};
}

// The steering both scenes share: each body chases a point circling over the terrain at 300
// units/s and holds the cruise height, as a world-space force from its position and velocity.
PhysicsVector SteeringForce(int index, const PhysicsVector& position, const PhysicsVector& velocity,
                            float time) {
  const float radius = 500 + 20 * index, angle = 300 / radius * time + index;
  const float targetX = radius * std::cos(angle), targetZ = radius * std::sin(angle);
  const float weight = kMass * kGravity;
  const float lift = kMass * (-kGravity + 4 * (cruiseHeight - position.y) - 2 * velocity.y);
  return {kMass * (4 * (targetX - position.x) - 2 * velocity.x), weight + lift,
          kMass * (4 * (targetZ - position.z) - 2 * velocity.z)};
}

struct Aircraft {
  int index = 0;
  float time = 0;
  PhysicsMatrix matrix;  // what the transform callback hands on, as a game would keep it
};

// The layer's scene.

void SteerThroughTheLayer(PhysicsBody& body) {
  auto& aircraft = *static_cast<Aircraft*>(body.UserData());
  aircraft.time += kStep;
  body.SetLinearDamping(kDamping);
  body.SetAngularDamping({1, 1, 1});
  body.AddForce(
      SteeringForce(aircraft.index, body.Matrix().Translation(), body.Velocity(), aircraft.time));
}

void KeepMatrix(PhysicsBody& body, const PhysicsMatrix& matrix) {
  static_cast<Aircraft*>(body.UserData())->matrix = matrix;
}

int layerContacts = 0;

bool CountContact(const Platform::PhysicsMaterial&) {
  ++layerContacts;
  return true;
}

struct LayerScene {
  PhysicsWorld world;
  std::vector<Aircraft> aircraft = std::vector<Aircraft>(kBodies);

  LayerScene(const std::vector<PhysicsVector>& triangles, const std::vector<PhysicsVector>& hull) {
    const int group = world.Materials().CreateGroupID();
    world.Materials().SetCollisionCallback(group, group, nullptr, nullptr, CountContact, nullptr);
    auto tree = PhysicsCollision::CreateTree();
    tree->BeginBuild();
    for (size_t i = 0; i < triangles.size(); i += 3) {
      tree->AddFace(std::span(&triangles[i], 3), group);
    }
    tree->EndBuild();
    world.CreateBody(tree);
    for (int i = 0; i < kBodies; ++i) {
      PhysicsBody* body = world.CreateBody(PhysicsCollision::CreateConvexHull(hull));
      body->SetMassMatrix(kMass, kInertia, kInertia, kInertia);
      PhysicsMatrix matrix;
      matrix.At(3, 0) = StartPosition(i).x;
      matrix.At(3, 1) = StartPosition(i).y;
      matrix.At(3, 2) = StartPosition(i).z;
      body->SetMatrix(matrix);
      body->SetMaterialGroupID(group);
      aircraft[i].index = i;
      body->SetUserData(&aircraft[i]);
      body->SetForceAndTorqueCallback(SteerThroughTheLayer);
      body->SetTransformCallback(KeepMatrix);
      body->SetAutoFreeze(false);
    }
  }
};

void BM_PhysicsLayer(benchmark::State& state) {
  cruiseHeight = float(state.range(0));
  const std::vector<PhysicsVector> triangles = TerrainTriangles();
  const std::vector<PhysicsVector> hull = HullPoints();
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<LayerScene>(triangles, hull);
    layerContacts = 0;
    state.ResumeTiming();
    for (int step = 0; step < kSteps; ++step) scene->world.Update(kStep);
    state.PauseTiming();
    state.counters["contacts"] = layerContacts;
    benchmark::DoNotOptimize(scene->aircraft[0].matrix);
    scene.reset();
    state.ResumeTiming();
  }
}

// The same scene on Bullet alone, configured as the layer configures it.

struct BulletScene {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::unique_ptr<btBvhTriangleMeshShape> terrainShape;
  std::unique_ptr<btRigidBody> terrain;
  std::vector<std::unique_ptr<btConvexHullShape>> hullShapes;  // one per body, as the engine does
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<Aircraft> aircraft = std::vector<Aircraft>(kBodies);
  std::vector<float> matrices = std::vector<float>(16 * kBodies);

  BulletScene(std::vector<PhysicsVector>& triangles, const std::vector<PhysicsVector>& hull) {
    configuration.setConvexConvexMultipointIterations();
    world.getDispatchInfo().m_enableSatConvex = true;
    world.setGravity(btVector3(0, 0, 0));
    indices.resize(triangles.size());
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = int(i);
    mesh = std::make_unique<btTriangleIndexVertexArray>(
        int(triangles.size() / 3), indices.data(), int(3 * sizeof(int)), int(triangles.size()),
        &triangles.front().x, int(sizeof(PhysicsVector)));
    terrainShape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
    terrain = std::make_unique<btRigidBody>(0, nullptr, terrainShape.get());
    world.addRigidBody(terrain.get());
    // Bullet scales velocity by (1 - b)^dt; this b matches the layer's 1 - d * dt per step.
    const float linear = 1 - std::pow(1 - kDamping * kStep, 1 / kStep);
    const float angular = 1 - std::pow(1 - kStep, 1 / kStep);
    for (int i = 0; i < kBodies; ++i) {
      hullShapes.push_back(std::make_unique<btConvexHullShape>(&hull.front().x, int(hull.size()),
                                                               int(sizeof(PhysicsVector))));
      hullShapes.back()->initializePolyhedralFeatures();
      auto body = std::make_unique<btRigidBody>(kMass, nullptr, hullShapes.back().get(),
                                                btVector3(kInertia, kInertia, kInertia));
      const PhysicsVector start = StartPosition(i);
      body->setWorldTransform(
          btTransform(btMatrix3x3::getIdentity(), btVector3(start.x, start.y, start.z)));
      body->setDamping(linear, angular);
      // The layer's continuous collision, with its sizes (PhysicsWorld.h).
      btVector3 center;
      btScalar radius = 0;
      hullShapes.back()->getBoundingSphere(center, radius);
      body->setCcdMotionThreshold(radius * 0.5f);
      body->setCcdSweptSphereRadius(radius * 0.2f);
      body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get());
      aircraft[i].index = i;
      bodies.push_back(std::move(body));
    }
  }

  ~BulletScene() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
    world.removeRigidBody(terrain.get());
  }

  int Step() {
    for (int i = 0; i < kBodies; ++i) {
      btRigidBody& body = *bodies[i];
      aircraft[i].time += kStep;
      const btVector3& position = body.getWorldTransform().getOrigin();
      const btVector3& velocity = body.getLinearVelocity();
      const PhysicsVector force = SteeringForce(
          i, {float(position.x()), float(position.y()), float(position.z())},
          {float(velocity.x()), float(velocity.y()), float(velocity.z())}, aircraft[i].time);
      body.applyCentralForce(btVector3(force.x, force.y, force.z));
    }
    world.stepSimulation(kStep, 0);
    for (int i = 0; i < kBodies; ++i) {
      bodies[i]->getWorldTransform().getOpenGLMatrix(&matrices[16 * i]);
    }
    int contacts = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      contacts += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
    }
    return contacts;
  }
};

void BM_BulletDirect(benchmark::State& state) {
  cruiseHeight = float(state.range(0));
  std::vector<PhysicsVector> triangles = TerrainTriangles();
  const std::vector<PhysicsVector> hull = HullPoints();
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<BulletScene>(triangles, hull);
    state.ResumeTiming();
    int contacts = 0;
    for (int step = 0; step < kSteps; ++step) contacts += scene->Step();
    state.PauseTiming();
    state.counters["contacts"] = contacts;
    benchmark::DoNotOptimize(scene->matrices.data());
    scene.reset();
    state.ResumeTiming();
  }
}

// Both scenes side by side, 100 steps of one, then 100 of the other, so that a busy machine
// slows both alike; the counter "ratio" is the layer's time over Bullet's.
void BM_LayerOverDirect(benchmark::State& state) {
  cruiseHeight = float(state.range(0));
  std::vector<PhysicsVector> triangles = TerrainTriangles();
  const std::vector<PhysicsVector> hull = HullPoints();
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    LayerScene layer(triangles, hull);
    BulletScene direct(triangles, hull);
    Clock::duration layerTime{}, directTime{};
    for (int chunk = 0; chunk < kSteps / 100; ++chunk) {
      const auto start = Clock::now();
      for (int step = 0; step < 100; ++step) layer.world.Update(kStep);
      const auto middle = Clock::now();
      for (int step = 0; step < 100; ++step) direct.Step();
      directTime += Clock::now() - middle;
      layerTime += middle - start;
    }
    state.counters["ratio"] = double(layerTime.count()) / double(directTime.count());
    state.counters["layer_ms"] = std::chrono::duration<double, std::milli>(layerTime).count();
    state.counters["bullet_ms"] = std::chrono::duration<double, std::milli>(directTime).count();
  }
}

BENCHMARK(BM_PhysicsLayer)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_BulletDirect)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_LayerOverDirect)
    ->Arg(24)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace
