// The physics world: Bullet's discrete dynamics world with our dispatcher, stepped by the caller.
#include "Platform/Physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <limits>

#include "Platform/Physics/PhysicsBullet.h"
#include "Platform/Physics/PhysicsContactDispatcher.h"

namespace Platform {

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<PhysicsContactDispatcher>(*configuration_, materials_)),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      bullet_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                        solver_.get(), configuration_.get())) {
  // A body meeting a face or another body gets a full set of contact points at once, not one
  // per step: otherwise a box that lands flat starts to tumble and one that slides sinks in.
  // Boxes and hulls are clipped face against face; other shapes get perturbed points.
  configuration_->setConvexConvexMultipointIterations();
  bullet_->getDispatchInfo().m_enableSatConvex = true;
  bullet_->setGravity(btVector3(0, 0, 0));
  dispatcher_->SetSolverInfo(bullet_->getSolverInfo());
  const float infinity = std::numeric_limits<float>::infinity();
  worldSize_ = {{-infinity, -infinity, -infinity}, {infinity, infinity, infinity}};
}

PhysicsWorld::~PhysicsWorld() { DestroyAllBodies(); }

int PhysicsWorld::Version() { return btGetVersion(); }

void PhysicsWorld::SetWorldSize(const PhysicsVector& minimum, const PhysicsVector& maximum) {
  worldSize_ = {{std::min(minimum.x, maximum.x), std::min(minimum.y, maximum.y),
                 std::min(minimum.z, maximum.z)},
                {std::max(minimum.x, maximum.x), std::max(minimum.y, maximum.y),
                 std::max(minimum.z, maximum.z)}};
}

void PhysicsWorld::Update(float timeStep) {
  if (updating_ || !(timeStep > 0)) return;
  updating_ = true;
  stepping_.clear();
  for (const auto& body : bodies_) {
    if (body->IsAwake()) stepping_.push_back(body.get());
  }
  for (PhysicsBody* body : stepping_) {
    if (!body->destroyed_) body->PrepareStep(timeStep);
  }
  bullet_->stepSimulation(timeStep, 0);
  for (PhysicsBody* body : stepping_) {
    if (!body->destroyed_) body->ReportStep(worldSize_);
  }
  for (const auto& body : bodies_) body->RestoreNeverSleeping();
  updating_ = false;
  for (const auto& body : retired_) bullet_->removeRigidBody(body->rigid_.get());
  retired_.clear();
}

PhysicsBody* PhysicsWorld::CreateBody(std::shared_ptr<PhysicsCollision> collision) {
  if (!collision) return nullptr;
  auto body = std::unique_ptr<PhysicsBody>(new PhysicsBody(*this, std::move(collision)));
  bullet_->addRigidBody(body->rigid_.get());
  bodies_.push_back(std::move(body));
  return bodies_.back().get();
}

void PhysicsWorld::DestroyBody(PhysicsBody* body) {
  // Found by address alone, from the newest: a stale pointer is never read.
  const auto found = std::find_if(bodies_.rbegin(), bodies_.rend(),
                                  [body](const auto& owned) { return owned.get() == body; });
  if (!body || found == bodies_.rend()) return;
  std::unique_ptr<PhysicsBody> owned = std::move(*found);
  *found = std::move(bodies_.back());
  bodies_.pop_back();
  if (owned->destructorCallback_) owned->destructorCallback_(*owned);
  Release(std::move(owned));
}

void PhysicsWorld::Release(std::unique_ptr<PhysicsBody> body) {
  if (!updating_) {
    bullet_->removeRigidBody(body->rigid_.get());
    return;
  }
  // Bullet may be inside its step: the body stays in it until Update ends, touching nothing.
  body->destroyed_ = true;
  body->rigid_->setUserPointer(nullptr);
  retired_.push_back(std::move(body));
}

void PhysicsWorld::DestroyAllBodies() {
  while (!bodies_.empty()) DestroyBody(bodies_.back().get());
}

}  // namespace Platform
