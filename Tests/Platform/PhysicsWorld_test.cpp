/*
 * Runs small worlds step by step and checks how bodies fall, rest, sleep, collide and get
 * destroyed. Tests build a world of their own, fill it through AddGround and AddBody, advance it
 * in steps of 1/60 s and then read the body or its Probe. The Probe is the body's user data, where
 * the force, transform and destructor callbacks find it. The contact tests instead hang a
 * ContactRecord on a pair of material groups, and the begin, process and end callbacks write into
 * it.
 */
#include "Platform/Physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Physics/PhysicsRotation.h"

namespace {

using Platform::PhysicsBody;
using Platform::PhysicsCollision;
using Platform::PhysicsMaterial;
using Platform::PhysicsMatrix;
using Platform::PhysicsVector;
using Platform::PhysicsWorld;

constexpr float kStep = 1.0f / 60;
constexpr float kGravity = -98;  // the game's gravity

// What the callbacks of one test body saw; the body's user data.
struct Probe {
  int forceCalls = 0;
  int transformCalls = 0;
  int destructorCalls = 0;
  std::string order;  // 'f' force, 't' transform, in calling order
  PhysicsMatrix lastMatrix;
  // Read at the end of ApplyGravity, so the body is destroyed in the middle of a step.
  bool destroyInForceCallback = false;
};

// The cast is valid only for a body whose user data is a Probe, as AddBody sets it. The ground
// from AddGround has no user data set and no callbacks that would ask for it.
Probe* ProbeOf(PhysicsBody& body) { return static_cast<Probe*>(body.UserData()); }

void ApplyGravity(PhysicsBody& body) {
  Probe* probe = ProbeOf(body);
  ++probe->forceCalls;
  probe->order += 'f';
  // Scaling by the mass makes bodies fall at the same 98 units/s per second whatever they weigh.
  // Gravity comes only from this callback, so a test that replaces it has none.
  body.AddForce({0, body.MassMatrix().mass * kGravity, 0});
  // This must stay the last statement, since the body may not be touched once it is destroyed.
  if (probe->destroyInForceCallback) body.World().DestroyBody(&body);
}

void RecordTransform(PhysicsBody& body, const PhysicsMatrix& matrix) {
  Probe* probe = ProbeOf(body);
  ++probe->transformCalls;
  probe->order += 't';
  // Keeps the pose as reported, so that a test can compare it with the one the body holds after
  // the step.
  probe->lastMatrix = matrix;
}

void CountDestruction(PhysicsBody& body) { ++ProbeOf(body)->destructorCalls; }

// The body is turned about its own origin and then put at the position, so the angles never move
// it.
PhysicsMatrix Placed(const PhysicsVector& position, const PhysicsVector& angles = {}) {
  return Platform::MatrixFromQuaternion(Platform::QuaternionFromEulerAngles(angles), position);
}

// A flat square of 4 x 4 cells of static triangles at height 0; faces with x < 0 get
// leftAttribute, the others rightAttribute. Their corners run counter-clockwise seen from above,
// or clockwise when upsideDown is set.
PhysicsBody* AddGround(PhysicsWorld& world, float halfSize, int leftAttribute = 0,
                       int rightAttribute = 0, bool upsideDown = false) {
  // Faces are taken only between BeginBuild and EndBuild, and the tree is finished before a body
  // is made of it.
  auto tree = PhysicsCollision::CreateTree();
  tree->BeginBuild();
  // Four cells of half the half size span the whole width: 20 gives cells of 10 that start at -20,
  // -10, 0 and 10. The first two columns have x < 0 and get the left attribute.
  const float cell = halfSize / 2;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const float x = -halfSize + i * cell, z = -halfSize + j * cell;
      PhysicsVector corners[] = {
          {x, 0, z}, {x, 0, z + cell}, {x + cell, 0, z + cell}, {x + cell, 0, z}};
      // Reversing the corners turns the face over, which lets a test show that bodies stand on
      // either side of a triangle.
      if (upsideDown) std::reverse(std::begin(corners), std::end(corners));
      tree->AddFace(corners, x < 0 ? leftAttribute : rightAttribute);
    }
  }
  tree->EndBuild();
  // No mass is set, so the ground stays static.
  return world.CreateBody(tree);
}

// Adds a moving body that falls under gravity and reports to the probe. The inertia is the same
// about all three axes. The user data is in place before the callbacks that read it, and a test
// may put another force callback in afterwards. The world owns the body, so the pointer returned
// must not be deleted.
PhysicsBody* AddBody(PhysicsWorld& world, std::shared_ptr<PhysicsCollision> shape,
                     const PhysicsMatrix& matrix, Probe& probe, float mass = 1, float inertia = 1) {
  PhysicsBody* body = world.CreateBody(std::move(shape));
  body->SetMassMatrix(mass, inertia, inertia, inertia);
  body->SetMatrix(matrix);
  body->SetUserData(&probe);
  body->SetForceAndTorqueCallback(ApplyGravity);
  body->SetTransformCallback(RecordTransform);
  body->SetDestructorCallback(CountDestruction);
  return body;
}

// Sixty steps make one simulated second.
void Step(PhysicsWorld& world, int steps) {
  for (int i = 0; i < steps; ++i) world.Update(kStep);
}

// A 2 x 2 x 2 box dropped at (x, 10, z): it must stand on the ground, upright, near where it fell,
// and its transform callback must have reported every step it moved.
void ExpectRestingUpright(PhysicsBody& box, const Probe& probe, float x, float z) {
  EXPECT_NEAR(probe.lastMatrix.Translation().y, 1, 0.05f);  // half the box above the ground
  // The bounces may carry it a little way over the faces.
  EXPECT_NEAR(probe.lastMatrix.Translation().x, x, 1);
  EXPECT_NEAR(probe.lastMatrix.Translation().z, z, 1);
  // Element (1, 1) is the world y part of the body's y axis, which is 1 only while that axis
  // points straight up. A turn about the vertical is still allowed.
  EXPECT_NEAR(probe.lastMatrix.At(1, 1), 1, 1e-3f);  // still upright
  // Compared exactly: the last report must be the very pose the body holds, even if it has gone to
  // sleep since.
  EXPECT_EQ(probe.lastMatrix, box.Matrix());
  // The two callbacks come in pairs, so a step that asks for forces also reports a pose.
  EXPECT_EQ(probe.forceCalls, probe.transformCalls);
  // Within a step the force callback runs before the transform callback.
  EXPECT_EQ(probe.order.substr(0, 6), "ftftft");
  EXPECT_LT(Length(box.Velocity()), 0.05f);
}

TEST(PhysicsWorldTest, DroppedBoxComesToRestOnStaticTriangles) {
  // Both windings are tried, because the box must land on a face whichever way its corners run.
  for (const bool upsideDown : {false, true}) {
    PhysicsWorld world;
    AddGround(world, 20, 0, 0, upsideDown);
    Probe probe;
    // The inertia is that of a solid cube with edge 2 and mass 1: (2 * 2 + 2 * 2) / 12 = 2/3.
    PhysicsBody* box = AddBody(world, PhysicsCollision::CreateBox(2, 2, 2), Placed({1, 10, 2}),
                               probe, 1, 2.0f / 3);
    // Falling the 9 units to the ground takes about 0.43 s, which leaves most of the 3 s for the
    // bounces to die away.
    Step(world, 180);
    ExpectRestingUpright(*box, probe, 1, 2);
  }
}

TEST(PhysicsWorldTest, FastBodiesStopAtThinStaticTriangles) {
  // An aircraft-sized hull diving at 4000 units/s covers 67 units a step, far more than its own
  // height: it must meet the ground, not pass through it.
  const std::vector<PhysicsVector> hull = {{-15, -2, -8}, {15, -2, -8}, {-15, 2, -8}, {15, 2, -8},
                                           {-15, -2, 8},  {15, -2, 8},  {-15, 2, 8},  {15, 2, 8}};
  for (const PhysicsVector& velocity :
       {PhysicsVector{0, -4000, 0}, PhysicsVector{3000, -2500, 0}}) {
    PhysicsWorld world;
    // The ground has to be this wide for the slanted dive: 30 steps at 3000 units/s carry the body
    // from x = -300 to about 1200 at most.
    AddGround(world, 2000);
    Probe probe;
    PhysicsBody* body = AddBody(world, PhysicsCollision::CreateConvexHull(hull),
                                Placed({-300, 150, 0}), probe, 1000, 40000);
    body->SetVelocity(velocity);
    Step(world, 30);
    EXPECT_GT(body->Matrix().Translation().y, 0) << velocity.x << " still above the ground";
  }
}

TEST(PhysicsWorldTest, BoxSlidesOverTrianglesWithoutSinking) {
  for (const bool upsideDown : {false, true}) {
    PhysicsWorld world;
    // Without friction only damping can slow the box, so a snag on a triangle edge shows up in its
    // speed.
    world.Materials().SetDefaultFriction(0, 0, 0, 0);
    AddGround(world, 20, 0, 0, upsideDown);
    Probe probe;
    PhysicsBody* box = AddBody(world, PhysicsCollision::CreateBox(2, 2, 2), Placed({3, 1, -9}),
                               probe, 1, 2.0f / 3);
    box->SetVelocity({0, 0, 20});  // over the inner edges of several faces
    float lowest = 1;
    // The 45 steps carry the box about 15 units, from z = -9 to roughly 6, and so across the
    // border between cells at z = 0. The height is watched after every step because a short dip
    // there would be gone by the end.
    for (int i = 0; i < 45; ++i) {
      world.Update(kStep);
      lowest = std::min(lowest, box->Matrix().Translation().y);
    }
    EXPECT_GT(lowest, 0.98f) << upsideDown;
    // Only the default damping of 0.1 per second slows it.
    EXPECT_NEAR(box->Velocity().z, 20 * std::pow(1 - 0.1f * kStep, 45.0f), 0.05f) << upsideDown;
    // An edge that pushed the box aside would leave a speed along x.
    EXPECT_NEAR(box->Velocity().x, 0, 0.05f) << upsideDown;
  }
}

struct RestCase {
  std::string name;
  std::shared_ptr<PhysicsCollision> shape;
  PhysicsVector angles;  // the pose it is dropped in
  float restHeight;      // of its origin above the ground
};

TEST(PhysicsWorldTest, EachShapeRestsOnItsLowestPoint) {
  const std::vector<PhysicsVector> cube = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                           {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
  // The height is the distance from the shape's origin down to its lowest point in the given pose.
  // The box of edges (2, 1, 3) stands on half its y edge, 0.5, and the capsule turned a quarter
  // about z lies on its radius. The cone's base is 1 below its origin, and the margin of 0.04
  // makes that 1.04.
  const RestCase cases[] = {
      {"sphere", PhysicsCollision::CreateSphere(1, 1, 1), {}, 1},
      {"ellipsoid", PhysicsCollision::CreateSphere(2, 0.5f, 1.5f), {}, 0.5f},
      {"box", PhysicsCollision::CreateBox(2, 1, 3), {}, 0.5f},
      {"cone", PhysicsCollision::CreateCone(1, 2), {}, 1.04f},  // margin outside the base
      {"capsule lying along x", PhysicsCollision::CreateCapsule(0.5f, 4), {0, 0, 1.5707964f}, 0.5f},
      {"cylinder", PhysicsCollision::CreateCylinder(1, 2), {}, 1},
      {"chamfer cylinder", PhysicsCollision::CreateChamferCylinder(2, 1), {}, 0.5f},
      {"convex hull", PhysicsCollision::CreateConvexHull(cube), {}, 1},  // faces clipped exactly
  };
  for (const RestCase& c : cases) {
    PhysicsWorld world;
    AddGround(world, 20);
    Probe probe;
    PhysicsBody* body = AddBody(world, c.shape, Placed({0, 3, 0}, c.angles), probe);
    // Four seconds are enough for the fall from height 3 and the bounces after it, so that the
    // speed checked below is that of a body at rest.
    Step(world, 240);
    EXPECT_NEAR(body->Matrix().Translation().y, c.restHeight, 0.03f) << c.name;
    EXPECT_LT(Length(body->Velocity()), 0.05f) << c.name;
  }
}

TEST(PhysicsWorldTest, ShapesWithoutSizeStillStandOnTheGround) {
  const std::vector<PhysicsVector> square = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  const std::vector<PhysicsVector> line = {{-1, 0, 0}, {1, 0, 0}};
  // The hulls of a square, a line and no points at all have no volume, and the other shapes have a
  // size of zero along at least one axis.
  const std::shared_ptr<PhysicsCollision> shapes[] = {
      PhysicsCollision::CreateConvexHull(square),   PhysicsCollision::CreateConvexHull(line),
      PhysicsCollision::CreateConvexHull({}),       PhysicsCollision::CreateBox(2, 0, 2),
      PhysicsCollision::CreateSphere(0, 0, 0),      PhysicsCollision::CreateCapsule(0, 0),
      PhysicsCollision::CreateChamferCylinder(1, 0)};
  for (const auto& shape : shapes) {
    PhysicsWorld world;
    AddGround(world, 20);
    Probe probe;
    // Starts only a little above the 0.04 at which it must end, so it arrives slowly.
    PhysicsBody* body = AddBody(world, shape, Placed({3, 0.1f, -3}), probe);
    Step(world, 120);
    const float height = body->Matrix().Translation().y;
    // Each is as thick as the collision margin, and stands on it.
    EXPECT_NEAR(height, 0.04f, 0.02f) << int(shape->Kind());
  }
}

TEST(PhysicsWorldTest, MassZeroMakesAStaticBodyWithoutCallbacks) {
  PhysicsWorld world;
  Probe probe;
  PhysicsBody* body =
      AddBody(world, PhysicsCollision::CreateSphere(1, 1, 1), Placed({0, 5, 0}), probe, 5, 2);
  EXPECT_EQ(body->MassMatrix().mass, 5);
  EXPECT_EQ(body->MassMatrix().inertia.y, 2);
  // A negative inertia is taken by its size: -3 reads back as 3 below.
  body->SetMassMatrix(7, 3, 3, -3);  // still moving, with the new mass
  Step(world, 1);
  EXPECT_EQ(probe.forceCalls, 1);
  EXPECT_EQ(body->MassMatrix().mass, 7);
  EXPECT_EQ(body->MassMatrix().inertia.z, 3);
  EXPECT_NEAR(body->Velocity().y, kGravity * kStep, 1e-4f);  // damping acts before the push
  body->SetMassMatrix(0, 0, 0, 0);
  // The body hangs in the air at this point, so an unchanged height shows that a mass of zero
  // stops it without any support.
  const float restingAt = body->Matrix().Translation().y;
  Step(world, 10);
  // Still the single call from the step before the mass became zero.
  EXPECT_EQ(probe.forceCalls, 1);
  EXPECT_EQ(probe.transformCalls, 1);
  EXPECT_EQ(body->Matrix().Translation().y, restingAt);
  EXPECT_TRUE(body->IsFrozen());
  // Static triangles stay static whatever mass they are given.
  PhysicsBody* ground = AddGround(world, 5);
  // The mass asked for is dropped and reads back as 0.
  ground->SetMassMatrix(10, 1, 1, 1);
  EXPECT_EQ(ground->MassMatrix().mass, 0);
}

// Pushes on its first call only and counts the later ones. It takes the place of ApplyGravity, so
// nothing else acts on the body.
void PushOnce(PhysicsBody& body) {
  if (ProbeOf(body)->forceCalls++ > 0) return;
  body.AddForce({60, 0, 0});
  body.AddTorque({0, 0, 120});
}

TEST(PhysicsWorldTest, ForcesAndTorquesActForOneStepOnly) {
  PhysicsWorld world;
  Probe probe;
  PhysicsBody* body =
      AddBody(world, PhysicsCollision::CreateSphere(1, 1, 1), Placed({}), probe, 2, 4);
  body->SetForceAndTorqueCallback(PushOnce);
  // Damping is switched off so that the speeds gained in the first step must last unchanged.
  body->SetLinearDamping(0);
  body->SetAngularDamping({0, 0, 0});
  Step(world, 1);
  // 60 / 2 is 30 units/s per second, which over 1/60 s gives 0.5. The torque gives 120 / 4 / 60 =
  // 0.5 as well.
  EXPECT_NEAR(body->Velocity().x, 60 / 2 * kStep, 1e-5f);
  EXPECT_NEAR(body->Omega().z, 120 / 4 * kStep, 1e-5f);
  // If the force were kept from step to step, the speed would reach 5.5 by now instead of staying
  // at 0.5.
  Step(world, 10);
  EXPECT_NEAR(body->Velocity().x, 60 / 2 * kStep, 1e-5f);
  EXPECT_NEAR(body->Omega().z, 120 / 4 * kStep, 1e-5f);
}

// Takes gravity away, so the body has only the velocity a test gives it.
void NoForce(PhysicsBody&) {}

TEST(PhysicsWorldTest, DampingIsADragRatePerSecond) {
  // The rates run from no drag to losing half the speed in each step, as 30 / 60 = 0.5.
  for (const float damping : {0.0f, 0.5f, 1.0f, 30.0f}) {
    PhysicsWorld world;
    Probe probe;
    // Turned so that the body's own axes are no world axes.
    PhysicsBody* body = AddBody(world, PhysicsCollision::CreateSphere(1, 1, 1),
                                Placed({}, {0.4f, 0.3f, 1.0f}), probe);
    body->SetForceAndTorqueCallback(NoForce);
    // The rows of the matrix are the body's axes in world coordinates.
    const PhysicsVector bodyX = body->Matrix().Row(0), bodyY = body->Matrix().Row(1);
    body->SetVelocity({10, 0, 0});
    body->SetOmega(bodyX * 2 + bodyY * 3);  // about body x and y at once
    body->SetLinearDamping(damping);
    body->SetAngularDamping({damping, 0, 0});  // only about the body's x axis
    Step(world, 60);
    // Each step multiplies the speed by 1 - damping / 60. A rate of 1 leaves about 0.365 of it
    // after 60 steps, so 10 becomes about 3.65. The lower bound of 0 matters only for rates above
    // 60, where the factor would otherwise turn negative.
    const float factor = std::pow(std::max(0.0f, 1 - damping * kStep), 60.0f);
    EXPECT_NEAR(body->Velocity().x, 10 * factor, 1e-3f) << damping;
    // The spin is measured about the body's axes as they are now.
    const PhysicsVector omega = body->Omega();
    EXPECT_NEAR(Dot(omega, body->Matrix().Row(0)), 2 * factor, 1e-3f) << damping;
    // The spin about body y has no damping and must stay at 3. Equal inertia about all axes keeps
    // the two spins from mixing as the body turns.
    EXPECT_NEAR(Dot(omega, body->Matrix().Row(1)), 3, 1e-3f) << damping;
  }
}

void FullThrottleAndRoll(PhysicsBody& body) {
  // The flight model at full speed: full damping set every step, thrust and roll torque.
  body.SetLinearDamping(1);
  body.SetAngularDamping({1, 1, 1});
  body.AddForce({1200000, 0, 0});
  body.AddTorque({250000, 0, 0});
}

TEST(PhysicsWorldTest, FullDampingStillLetsAnAircraftFlyAndTurn) {
  PhysicsWorld world;
  Probe probe;
  PhysicsBody* body =
      AddBody(world, PhysicsCollision::CreateSphere(5, 5, 5), Placed({}), probe, 1000, 40000);
  body->SetForceAndTorqueCallback(FullThrottleAndRoll);
  body->SetAutoFreeze(false);
  // Ten seconds at a damping of 1 leave less than 0.01 % of the gap to the final speeds. Those are
  // 1200000 / 1000 = 1200 units/s and 250000 / 40000 = 6.25 radians/s.
  Step(world, 600);
  // Speed tends to force / mass per unit of damping, the roll rate to torque / inertia.
  EXPECT_NEAR(body->Velocity().x, 1200, 12);
  EXPECT_NEAR(Length(body->Omega()), 6.25f, 0.07f);
}

TEST(PhysicsWorldTest, FrozenBodyGetsNoCallbacksUntilUnfrozen) {
  PhysicsWorld world;
  Probe probe;
  PhysicsBody* body =
      AddBody(world, PhysicsCollision::CreateSphere(1, 1, 1), Placed({0, 50, 0}), probe);
  Step(world, 5);
  body->Freeze();
  EXPECT_TRUE(body->IsFrozen());
  // Freezing takes the velocity away, so the body starts from rest when it is released.
  EXPECT_EQ(Length(body->Velocity()), 0);
  const PhysicsMatrix frozenAt = body->Matrix();
  // One count serves both callbacks below, since a step of an awake body calls each of them once.
  const int callsBefore = probe.forceCalls;
  Step(world, 30);
  EXPECT_EQ(probe.forceCalls, callsBefore);
  EXPECT_EQ(probe.transformCalls, callsBefore);
  EXPECT_EQ(body->Matrix(), frozenAt);
  body->Unfreeze();
  EXPECT_FALSE(body->IsFrozen());
  Step(world, 1);
  EXPECT_EQ(probe.forceCalls, callsBefore + 1);
  EXPECT_EQ(probe.transformCalls, callsBefore + 1);
  // A single step from rest moves it by only about 98 / 3600 = 0.027 units, hence the comparison
  // without a tolerance.
  EXPECT_LT(probe.lastMatrix.Translation().y, frozenAt.Translation().y);
}

TEST(PhysicsWorldTest, AutoFreezeDecidesWhetherARestingBodySleeps) {
  for (const bool autoFreeze : {true, false}) {
    PhysicsWorld world;
    AddGround(world, 20);
    Probe probe;
    // Placed exactly on the ground, so the whole run counts as rest.
    PhysicsBody* box = AddBody(world, PhysicsCollision::CreateBox(2, 2, 2), Placed({3, 1, -3}),
                               probe, 1, 2.0f / 3);
    box->SetAutoFreeze(autoFreeze);
    Step(world, 300);  // 5 s at rest
    EXPECT_EQ(box->IsFrozen(), autoFreeze) << autoFreeze;
    // Only the calls of the next ten steps are counted: none for a sleeping body, one a step for
    // an awake one.
    const int calls = probe.forceCalls;
    Step(world, 10);
    EXPECT_EQ(probe.forceCalls - calls, autoFreeze ? 0 : 10) << autoFreeze;
  }
}

// A body frozen by hand must wake on a hit whether or not it may fall asleep by itself. The frozen
// box hangs in the air with nothing below it, so it stays up only while it is frozen.
TEST(PhysicsWorldTest, FrozenBodyWakesWhenAnAwakeBodyHitsIt) {
  for (const bool autoFreeze : {true, false}) {
    PhysicsWorld world;
    Probe frozenProbe, fallingProbe;
    PhysicsBody* frozen =
        AddBody(world, PhysicsCollision::CreateBox(4, 1, 4), Placed({0, 10, 0}), frozenProbe);
    frozen->SetAutoFreeze(autoFreeze);
    frozen->Freeze();
    AddBody(world, PhysicsCollision::CreateSphere(1, 1, 1), Placed({0, 14, 0}), fallingProbe);
    // The gap between the sphere's lowest point at 13 and the box's top at 10.5 closes in about
    // 0.23 s. The rest of the second is left for both to fall.
    Step(world, 60);
    EXPECT_FALSE(frozen->IsFrozen()) << autoFreeze;
    EXPECT_GT(frozenProbe.forceCalls, 0) << autoFreeze;
    EXPECT_LT(frozen->Matrix().Translation().y, 9) << autoFreeze;  // falling with its load
    // Freezing and waking leave the setting as it was.
    EXPECT_EQ(frozen->AutoFreeze(), autoFreeze);
  }
}

TEST(PhysicsWorldTest, BodyLeavingTheWorldSizeIsFrozen) {
  PhysicsWorld world;
  world.SetWorldSize({10, 10, 10}, {-10, -10, -10});  // corners in either order
  EXPECT_EQ(world.WorldSize().minimum.x, -10);
  EXPECT_EQ(world.WorldSize().maximum.y, 10);
  Probe leaving, staying;
  PhysicsBody* out = AddBody(world, PhysicsCollision::CreateSphere(1, 1, 1), Placed({}), leaving);
  PhysicsBody* in =
      AddBody(world, PhysicsCollision::CreateSphere(1, 1, 1), Placed({0, 0, 5}), staying);
  // With no force, no damping and no automatic sleep, leaving the world is the one thing that can
  // freeze these bodies.
  for (PhysicsBody* body : {out, in}) {
    body->SetForceAndTorqueCallback(NoForce);
    body->SetLinearDamping(0);
    body->SetAutoFreeze(false);
  }
  out->SetVelocity({120, 0, 0});  // 2 units per step: outside after the fifth
  // Moves only 0.3 units in the whole run and so stays well inside.
  in->SetVelocity({0, 0.6f, 0});
  Step(world, 30);
  EXPECT_TRUE(out->IsFrozen());
  // The step that finds the body outside still moves and reports it. The fifth step ends at x =
  // 10, right on the border, and the sixth at 12, after which the calls stop.
  EXPECT_EQ(leaving.transformCalls, 6);
  EXPECT_NEAR(leaving.lastMatrix.Translation().x, 12, 1e-4f);
  EXPECT_FALSE(in->IsFrozen());
  EXPECT_EQ(staying.transformCalls, 30);
}

TEST(PhysicsWorldTest, DestroyingRunsDestructorCallbacksAndFreesEverything) {
  std::weak_ptr<PhysicsCollision> sharedShape;
  // Sized once at the start, so the addresses handed to the bodies stay valid. The probes live
  // outside the block because they are written when the world ends and read after that.
  std::vector<Probe> probes(4);
  {
    PhysicsWorld world;
    auto shape = PhysicsCollision::CreateSphere(1, 1, 1);
    // Watches the shape without keeping it alive, to show when the last holder lets go.
    sharedShape = shape;
    AddGround(world, 20);
    std::vector<PhysicsBody*> bodies;
    for (int i = 0; i < 4; ++i) {
      // Centers 3 apart keep the spheres of radius 1 from touching one another.
      bodies.push_back(AddBody(world, shape, Placed({float(3 * i), 2, 0}), probes[i]));
    }
    shape.reset();  // the bodies hold it now
    Step(world, 30);
    world.DestroyBody(bodies[1]);
    EXPECT_EQ(probes[1].destructorCalls, 1);
    // Four spheres and the ground make five bodies, less the one destroyed.
    EXPECT_EQ(world.BodyCount(), 4);
    world.DestroyBody(bodies[1]);  // no longer a body: ignored
    world.DestroyBody(nullptr);
    EXPECT_EQ(world.CreateBody(nullptr), nullptr);
    EXPECT_EQ(probes[1].destructorCalls, 1);
    EXPECT_FALSE(sharedShape.expired());
    world.DestroyAllBodies();
    EXPECT_EQ(world.BodyCount(), 0);
    // With the bodies gone nothing in the world may still hold the shape.
    EXPECT_TRUE(sharedShape.expired());
    for (const Probe& probe : probes) EXPECT_EQ(probe.destructorCalls, 1);
    const int forceCalls = probes[0].forceCalls, transformCalls = probes[0].transformCalls;
    Step(world, 5);  // an empty world steps, and calls nobody back
    EXPECT_EQ(probes[0].forceCalls, forceCalls);
    EXPECT_EQ(probes[0].transformCalls, transformCalls);
    // Reuses the first probe, whose count stands at 1 already. The destruction at the end of the
    // block makes it 2.
    bodies.push_back(AddBody(world, PhysicsCollision::CreateBox(1, 1, 1), Placed({}), probes[0]));
  }
  EXPECT_EQ(probes[0].destructorCalls, 2);  // the world's end destroys what is left
}

TEST(PhysicsWorldTest, BodyMayDestroyItselfInItsForceCallback) {
  PhysicsWorld world;
  Probe doomed, other;
  AddBody(world, PhysicsCollision::CreateSphere(1, 1, 1), Placed({}), doomed);
  // The centers are 0.5 apart with radii of 1, so the two overlap from the start and one of them
  // vanishes while they are in contact.
  AddBody(world, PhysicsCollision::CreateSphere(1, 1, 1), Placed({0, 0, 0.5f}), other);
  doomed.destroyInForceCallback = true;
  Step(world, 3);
  EXPECT_EQ(doomed.forceCalls, 1);
  EXPECT_EQ(doomed.destructorCalls, 1);
  // The body is gone before the step gets to report poses, so its transform callback never runs.
  // The other body still gets all three of its reports.
  EXPECT_EQ(doomed.transformCalls, 0);
  EXPECT_EQ(other.transformCalls, 3);
  EXPECT_EQ(world.BodyCount(), 1);
}

TEST(PhysicsWorldTest, EmptyStaticWorldBuildsAndSteps) {
  PhysicsWorld world;
  auto tree = PhysicsCollision::CreateTree();
  tree->BeginBuild();
  tree->EndBuild();
  PhysicsBody* level = world.CreateBody(tree);
  level->SetMatrix(PhysicsMatrix{});
  // The box of an empty tree is a single point at the origin, so the world reaches 10000 units
  // each way.
  const Platform::PhysicsBox box = tree->CalculateAABB(PhysicsMatrix{});
  world.SetWorldSize({box.minimum.x - 10000, box.minimum.y - 10000, box.minimum.z - 10000},
                     {box.maximum.x + 10000, box.maximum.y + 10000, box.maximum.z + 10000});
  Probe probe;
  PhysicsBody* body = AddBody(world, PhysicsCollision::CreateBox(1, 1, 1), Placed({}), probe);
  Step(world, 60);
  // A free fall of one second covers about 49 units, a little less with the default damping.
  EXPECT_LT(body->Matrix().Translation().y, -40);  // nothing to land on
  EXPECT_EQ(probe.transformCalls, 60);
}

// A contact record as the engine keeps one per material pair: the current contact's maxima,
// and here also the largest of them over all contacts and what the callbacks were asked.
struct ContactRecord {
  bool acceptBegin = true;
  bool acceptProcess = true;
  PhysicsBody* body0 = nullptr;
  float highestNormalSpeed = 0;
  float highestTangentSpeed = 0;
  PhysicsVector position;
  PhysicsVector normal;
  float peakNormalSpeed = 0;
  float peakTangentSpeed = 0;
  int begins = 0;
  int processes = 0;
  int ends = 0;
};

// Valid only for pairs registered through WatchPair, which hands the record over as the pair's
// user data.
ContactRecord& RecordOf(const PhysicsMaterial& material) {
  return *static_cast<ContactRecord*>(material.PairUserData());
}

bool BeginContact(const PhysicsMaterial& material, PhysicsBody& body0, PhysicsBody&) {
  ContactRecord& record = RecordOf(material);
  record.body0 = &body0;
  // A new contact starts its maxima again from zero. The peaks are left alone, as they span all
  // contacts.
  record.highestNormalSpeed = record.highestTangentSpeed = 0;
  ++record.begins;
  return record.acceptBegin;
}

bool ProcessContact(const PhysicsMaterial& material) {
  ContactRecord& record = RecordOf(material);
  ++record.processes;
  // Position and normal are taken together with the fastest approach, so they describe the same
  // point. Where no speed above 0 is seen, they keep the values of an earlier contact.
  if (material.ContactNormalSpeed() > record.highestNormalSpeed) {
    record.highestNormalSpeed = material.ContactNormalSpeed();
    record.position = material.ContactPosition();
    record.normal = material.ContactNormal();
  }
  // The larger of the two tangent directions counts, not their combined length: speeds of 3 and 4
  // give 4, not 5.
  const float tangent = std::max(material.ContactTangentSpeed(0), material.ContactTangentSpeed(1));
  if (tangent > record.highestTangentSpeed) record.highestTangentSpeed = tangent;
  return record.acceptProcess;
}

void EndContact(const PhysicsMaterial& material) {
  ContactRecord& record = RecordOf(material);
  ++record.ends;
  // The maxima must be folded in here, because the next BeginContact clears them.
  record.peakNormalSpeed = std::max(record.peakNormalSpeed, record.highestNormalSpeed);
  record.peakTangentSpeed = std::max(record.peakTangentSpeed, record.highestTangentSpeed);
}

// The groups may come in either order. The record is passed by address, so the callbacks write
// straight into the test's own variable.
void WatchPair(PhysicsWorld& world, int groupA, int groupB, ContactRecord& record) {
  world.Materials().SetCollisionCallback(groupA, groupB, &record, BeginContact, ProcessContact,
                                         EndContact);
}

TEST(PhysicsWorldTest, MaterialGroupsNameSymmetricPairs) {
  PhysicsWorld world;
  Platform::PhysicsMaterials& materials = world.Materials();
  // New groups count up from 1. Group 0 exists from the start and is what bodies and faces have
  // when a test sets none.
  EXPECT_EQ(materials.CreateGroupID(), 1);
  EXPECT_EQ(materials.CreateGroupID(), 2);
  materials.SetDefaultElasticity(2, 1, 0.25f);
  materials.SetDefaultFriction(1, 2, 1.5f, 1.25f);
  materials.SetDefaultSoftness(2, 1, 7);  // beyond the range: the softest
  materials.SetDefaultCollidable(1, 2, false);
  materials.SetDefaultElasticity(1, 7, 0.5f);  // no such group: ignored
  const Platform::PhysicsMaterialPair& pair = materials.Pair(1, 2);
  EXPECT_EQ(pair.elasticity, 0.25f);
  EXPECT_EQ(pair.staticFriction, 1.5f);
  EXPECT_EQ(pair.kineticFriction, 1.25f);
  EXPECT_EQ(pair.softness, 1);
  EXPECT_FALSE(pair.collidable);
  // The same address for both orders shows that a pair is stored once, not as two copies that
  // could drift apart.
  EXPECT_EQ(&materials.Pair(2, 1), &pair);
  EXPECT_EQ(materials.Pair(1, 1).elasticity, 0.4f);  // the defaults of a pair never set
  // Unknown groups, too high or negative, read as the defaults and do not fail.
  EXPECT_TRUE(materials.Pair(1, 7).collidable);
  EXPECT_EQ(materials.Pair(-1, 0).elasticity, 0.4f);
}

TEST(PhysicsWorldTest, ManyGroupsKeepOnlyThePairsThatWereSet) {
  // A group per physics reset: a table of every pair of 200000 groups would need terabytes.
  PhysicsWorld world;
  Platform::PhysicsMaterials& materials = world.Materials();
  int last = 0;
  for (int group = 0; group < 200000; ++group) last = materials.CreateGroupID();
  EXPECT_EQ(last, 200000);
  materials.SetDefaultElasticity(last, last, 0.25f);
  materials.SetDefaultCollidable(last, 1, false);
  EXPECT_EQ(materials.Pair(last, last).elasticity, 0.25f);
  EXPECT_FALSE(materials.Pair(1, last).collidable);
  // A pair next to the one that was set must still show the default.
  EXPECT_EQ(materials.Pair(last - 1, last - 1).elasticity, 0.4f);
}

TEST(PhysicsWorldTest, ContactCallbacksSeeTheHighestNormalAndTangentSpeeds) {
  PhysicsWorld world;
  const int group = world.Materials().CreateGroupID();
  // Without bounce the ball lands once and slides on, so the peaks come from a single clear
  // impact.
  world.Materials().SetDefaultElasticity(group, group, 0);
  world.Materials().SetDefaultFriction(group, group, 0, 0);
  ContactRecord record;
  WatchPair(world, group, group, record);
  AddGround(world, 20, group, group);
  Probe probe;
  PhysicsBody* ball =
      AddBody(world, PhysicsCollision::CreateSphere(1, 1, 1), Placed({3, 11, -3}), probe, 1, 0.4f);
  // The ball gets its group from the body, the ground from the attributes of its faces. Both are
  // needed to select the watched pair.
  ball->SetMaterialGroupID(group);
  ball->SetVelocity({5, 0, 0});  // sliding on after landing: no friction makes it turn
  Step(world, 40);
  // From height 11 to its radius 1 the ball falls 10 units, so it hits at sqrt(2 * 98 * 10), about
  // 44.3 units/s. That takes about 0.45 s of the 0.67 s simulated.
  const float impactSpeed = std::sqrt(2 * -kGravity * 10);  // after falling 10 units
  // The speed changes by about 1.6 in a single step and damping takes a little more, so the
  // tolerance spans more than one step.
  EXPECT_NEAR(record.peakNormalSpeed, impactSpeed, 2.5f);
  EXPECT_NEAR(record.peakTangentSpeed, 5, 0.3f);
  EXPECT_NEAR(record.position.y, 0, 0.5f);
  EXPECT_EQ(record.begins, record.ends);
  EXPECT_GE(record.processes, record.begins);
  // The normal points from body 1 toward body 0.
  EXPECT_NEAR(record.normal.y, record.body0 == ball ? 1 : -1, 1e-3f);
}

TEST(PhysicsWorldTest, FaceAttributeChoosesTheMaterialPair) {
  PhysicsWorld world;
  Platform::PhysicsMaterials& materials = world.Materials();
  const int bodyGroup = materials.CreateGroupID();
  const int leftGroup = materials.CreateGroupID(), rightGroup = materials.CreateGroupID();
  ContactRecord left, right;
  WatchPair(world, bodyGroup, leftGroup, left);
  // The groups are named in the other order than for the left pair, and the callbacks must be
  // found all the same.
  WatchPair(world, rightGroup, bodyGroup, right);
  AddGround(world, 20, leftGroup, rightGroup);
  Probe probe;
  // At x = 5 the box spans 4 to 6 and lands on the right half only, where the faces carry the
  // right group.
  PhysicsBody* box = AddBody(world, PhysicsCollision::CreateBox(2, 2, 2), Placed({5, 3, 5}), probe);
  box->SetMaterialGroupID(bodyGroup);
  Step(world, 60);
  EXPECT_GT(right.processes, 0);
  EXPECT_EQ(left.begins, 0);
}

bool RecordBodies(const PhysicsMaterial& material, PhysicsBody& body0, PhysicsBody& body1) {
  auto& bodies = *static_cast<std::vector<PhysicsBody*>*>(material.PairUserData());
  // Both bodies are added at every begin, so the first two entries belong to the first contact.
  bodies.insert(bodies.end(), {&body0, &body1});
  return true;
}

TEST(PhysicsWorldTest, GroupsOfTwoBodiesChooseTheirPair) {
  for (const bool collidable : {true, false}) {
    PhysicsWorld world;
    Platform::PhysicsMaterials& materials = world.Materials();
    const int ballGroup = materials.CreateGroupID(), blockGroup = materials.CreateGroupID();
    std::vector<PhysicsBody*> seen;
    // Process and end are left out, and contacts must still be accepted with the begin callback
    // alone.
    materials.SetCollisionCallback(blockGroup, ballGroup, &seen, RecordBodies, nullptr, nullptr);
    materials.SetDefaultCollidable(ballGroup, blockGroup, collidable);
    // Its top is at y = 1, so a ball of radius 1 rests with its center at 2.
    PhysicsBody* block = world.CreateBody(PhysicsCollision::CreateBox(10, 2, 10));  // static
    block->SetMaterialGroupID(blockGroup);
    Probe probe;
    PhysicsBody* ball =
        AddBody(world, PhysicsCollision::CreateSphere(1, 1, 1), Placed({0, 3, 0}), probe);
    ball->SetMaterialGroupID(ballGroup);
    Step(world, 60);
    if (collidable) {
      EXPECT_NEAR(ball->Matrix().Translation().y, 2, 0.05f);  // on top of the block
      // Stops the test here if no contact was seen, since the next check reads the first two
      // entries.
      ASSERT_GE(seen.size(), 2u);
      EXPECT_TRUE((seen[0] == ball && seen[1] == block) || (seen[0] == block && seen[1] == ball));
    } else {
      // With the pair not collidable the ball falls through the block, and the begin callback is
      // not even asked.
      EXPECT_LT(ball->Matrix().Translation().y, -5);
      EXPECT_TRUE(seen.empty());
    }
  }
}

// The three flags are gates passed in this order: the pair's setting, then the begin callback,
// then the process callback. Each case closes just one of them.
struct RejectionCase {
  std::string name;
  bool collidable;
  bool acceptBegin;
  bool acceptProcess;
};

TEST(PhysicsWorldTest, RejectedContactsLetTheBodyFallThrough) {
  const RejectionCase cases[] = {{"not collidable", false, true, true},
                                 {"begin says no", true, false, true},
                                 {"process says no", true, true, false}};
  for (const RejectionCase& c : cases) {
    PhysicsWorld world;
    ContactRecord record;
    record.acceptBegin = c.acceptBegin;
    record.acceptProcess = c.acceptProcess;
    // Group 0 covers both sides, as neither the box nor the ground is given a group.
    WatchPair(world, 0, 0, record);
    world.Materials().SetDefaultCollidable(0, 0, c.collidable);
    AddGround(world, 20);
    Probe probe;
    PhysicsBody* box =
        AddBody(world, PhysicsCollision::CreateBox(2, 2, 2), Placed({3, 2, -3}), probe);
    Step(world, 60);
    EXPECT_LT(box->Matrix().Translation().y, -5) << c.name;
    // A begin is counted even when it is refused, but a pair that is not collidable never gets
    // that far.
    EXPECT_EQ(record.begins > 0, c.collidable) << c.name;
    EXPECT_EQ(record.processes > 0, c.collidable && c.acceptBegin) << c.name;
    // A refused begin is followed by no end. A refusal in the process callback still leaves the
    // contact open, so its end is reported.
    EXPECT_EQ(record.ends, c.acceptBegin ? record.begins : 0) << c.name;
  }
}

TEST(PhysicsWorldTest, ElasticityDecidesTheRebound) {
  for (const float elasticity : {0.0f, 0.8f}) {
    PhysicsWorld world;
    world.Materials().SetDefaultElasticity(0, 0, elasticity);
    AddGround(world, 20);
    Probe probe;
    PhysicsBody* ball =
        AddBody(world, PhysicsCollision::CreateSphere(1, 1, 1), Placed({3, 6, -3}), probe);
    // The extremes are gathered after every step, since the rebound speed is highest just after
    // the impact and fades as the ball rises.
    float fastestDown = 0, fastestUp = 0;
    for (int i = 0; i < 60; ++i) {
      world.Update(kStep);
      fastestDown = std::min(fastestDown, ball->Velocity().y);
      fastestUp = std::max(fastestUp, ball->Velocity().y);
    }
    // Falling 4 units gives about 28 units/s. At 0.8 the ball must come back with more than half
    // of that, and at 0 with less than 15 %, which leaves room for small corrections.
    if (elasticity > 0) {
      EXPECT_GT(fastestUp, 0.5f * -fastestDown);
    } else {
      EXPECT_LT(fastestUp, 0.15f * -fastestDown);
    }
  }
}

TEST(PhysicsWorldTest, KineticFrictionStopsASlidingBox) {
  for (const float friction : {0.0f, 1.0f}) {
    PhysicsWorld world;
    world.Materials().SetDefaultFriction(0, 0, friction, friction);
    AddGround(world, 20);
    Probe probe;
    PhysicsBody* box = AddBody(world, PhysicsCollision::CreateBox(2, 2, 2), Placed({3, 1, -3}),
                               probe, 1, 2.0f / 3);
    // Lets the box settle on the ground before it is pushed, so that friction acts from the first
    // step of the slide.
    Step(world, 10);
    box->SetVelocity({0, 0, 10});
    // Losing 98 units/s per second, a box at 10 units/s stops in about 0.1 s, or six steps, well
    // within these 20.
    Step(world, 20);
    // Friction 1 under the game's gravity takes 98 units/s per second.
    EXPECT_NEAR(box->Velocity().z, friction > 0 ? 0 : 10, 0.5f) << friction;
  }
}

TEST(PhysicsWorldTest, SofterPairsSinkFurtherIntoTheGround) {
  float restHeights[2];
  // The flag serves as the index as well, so slot 0 holds the hardest pair and slot 1 the softest.
  for (const int soft : {0, 1}) {
    PhysicsWorld world;
    world.Materials().SetDefaultSoftness(0, 0, soft ? 1.0f : 0.0f);
    world.Materials().SetDefaultElasticity(0, 0, 0);
    AddGround(world, 20);
    Probe probe;
    AddBody(world, PhysicsCollision::CreateBox(2, 2, 2), Placed({3, 11, -3}), probe, 1, 2.0f / 3);
    Step(world, 120);
    // The last report stays valid even if the box has fallen asleep, because a sleeping body no
    // longer moves.
    restHeights[soft] = probe.lastMatrix.Translation().y;
  }
  EXPECT_NEAR(restHeights[0], 1, 0.02f);
  // The soft pair must sink deeper by more than the 0.02 allowed to the hard one, so rounding or
  // jitter cannot pass for softness.
  EXPECT_LT(restHeights[1], restHeights[0] - 0.05f);
}

}  // namespace
