// Rigid bodies on btRigidBody, without motion states: the world reads each body's transform
// after the step and hands it to the transform callback.
#include "Platform/Physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

#include "Platform/Physics/PhysicsBullet.h"
#include "Platform/Physics/PhysicsWorld.h"

namespace Platform {

// Wraps one Bullet body and keeps beside it the mass, damping and auto-freeze choice that its
// methods work from. A body starts static and becomes dynamic through SetMassMatrix. Around each
// step PrepareStep applies the force callback and damping, and ReportStep freezes strays and hands
// out the transform. SetAutoFreeze, WakeUp and RestoreNeverSleeping keep Bullet's activation state
// in line with autoFreeze_.
PhysicsBody::PhysicsBody(PhysicsWorld& world, std::shared_ptr<PhysicsCollision> collision)
    : world_(world), collision_(std::move(collision)) {
  const btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &collision_->BulletShape());
  rigid_ = std::make_unique<btRigidBody>(info);
  rigid_->setUserPointer(this);
  // A body that moves further in one step than half its bounding radius is swept as a sphere
  // of a fifth of that radius, so that it stops at thin shapes instead of passing through them.
  btVector3 center;
  btScalar radius = 0;
  collision_->BulletShape().getBoundingSphere(center, radius);
  // A bounding radius of 2 gives a threshold of 1 and a swept sphere of 0.4. Trees need neither,
  // as they stay static.
  if (collision_->Kind() != PhysicsCollisionKind::Tree && radius > 0) {
    rigid_->setCcdMotionThreshold(radius * 0.5f);
    rigid_->setCcdSweptSphereRadius(radius * 0.2f);
  }
}

// Defined here because the header only declares btRigidBody, and unique_ptr needs the full type to
// delete it.
PhysicsBody::~PhysicsBody() = default;

PhysicsMatrix PhysicsBody::Matrix() const {
  return MatrixFromTransform(rigid_->getWorldTransform());
}

void PhysicsBody::SetMatrix(const PhysicsMatrix& matrix) {
  const btTransform transform = TransformFromMatrix(matrix);
  rigid_->setWorldTransform(transform);
  // Bullet keeps a second pose for interpolation; left alone, it would still hold the old place.
  rigid_->setInterpolationWorldTransform(transform);
  // Refreshes the broadphase box at once, so that queries before the next step find the body where
  // it now is.
  world_.BulletWorld().updateSingleAabb(rigid_.get());
}

PhysicsMassMatrix PhysicsBody::MassMatrix() const { return massMatrix_; }

void PhysicsBody::SetMassMatrix(float mass, float inertiaX, float inertiaY, float inertiaZ) {
  const bool wasDynamic = IsDynamic();
  const bool dynamic =
      mass > 0 && std::isfinite(mass) && collision_->Kind() != PhysicsCollisionKind::Tree;
  massMatrix_ =
      dynamic
          ? PhysicsMassMatrix{mass, {std::fabs(inertiaX), std::fabs(inertiaY), std::fabs(inertiaZ)}}
          : PhysicsMassMatrix{};
  if (dynamic == wasDynamic) {  // stays what it was: its contacts stay too
    rigid_->setMassProps(massMatrix_.mass, ToBullet(massMatrix_.inertia));
    rigid_->updateInertiaTensor();
    return;
  }
  // Bullet sorts bodies into static and moving ones as they join the world.
  btDiscreteDynamicsWorld& bullet = world_.BulletWorld();
  bullet.removeRigidBody(rigid_.get());
  rigid_->setMassProps(massMatrix_.mass, ToBullet(massMatrix_.inertia));
  rigid_->updateInertiaTensor();
  if (!dynamic) {
    rigid_->setLinearVelocity(btVector3(0, 0, 0));
    rigid_->setAngularVelocity(btVector3(0, 0, 0));
  }
  bullet.addRigidBody(rigid_.get());
  if (dynamic) WakeUp();
}

// Adds to the forces already gathered for the step. Bullet does not wake a sleeping body for a
// force or a torque; Unfreeze does that.
void PhysicsBody::AddForce(const PhysicsVector& force) {
  rigid_->applyCentralForce(ToBullet(force));
}

void PhysicsBody::AddTorque(const PhysicsVector& torque) { rigid_->applyTorque(ToBullet(torque)); }

PhysicsVector PhysicsBody::Velocity() const { return FromBullet(rigid_->getLinearVelocity()); }

void PhysicsBody::SetVelocity(const PhysicsVector& velocity) {
  if (IsDynamic()) rigid_->setLinearVelocity(ToBullet(velocity));
}

PhysicsVector PhysicsBody::Omega() const { return FromBullet(rigid_->getAngularVelocity()); }

void PhysicsBody::SetOmega(const PhysicsVector& omega) {
  if (IsDynamic()) rigid_->setAngularVelocity(ToBullet(omega));
}

// Negative damping would speed the body up, so it becomes 0. So does NaN, because std::max keeps
// its first argument when the comparison fails.
void PhysicsBody::SetLinearDamping(float damping) { linearDamping_ = std::max(0.0f, damping); }

void PhysicsBody::SetAngularDamping(const PhysicsVector& damping) {
  angularDamping_ = {std::max(0.0f, damping.x), std::max(0.0f, damping.y),
                     std::max(0.0f, damping.z)};
}

void PhysicsBody::SetAutoFreeze(bool autoFreeze) {
  autoFreeze_ = autoFreeze;
  // forceActivationState is needed since the plain setter refuses to leave DISABLE_DEACTIVATION. A
  // sleeping body is left asleep and takes up the new choice in WakeUp.
  if (IsAwake()) rigid_->forceActivationState(autoFreeze ? ACTIVE_TAG : DISABLE_DEACTIVATION);
}

void PhysicsBody::Freeze() {
  if (!IsDynamic()) return;
  rigid_->forceActivationState(ISLAND_SLEEPING);
  // Speeds and gathered forces are cleared so that the body starts from rest when something wakes
  // it.
  rigid_->setLinearVelocity(btVector3(0, 0, 0));
  rigid_->setAngularVelocity(btVector3(0, 0, 0));
  rigid_->clearForces();
}

void PhysicsBody::Unfreeze() {
  if (IsDynamic()) WakeUp();
}

bool PhysicsBody::IsFrozen() const { return !IsAwake(); }

bool PhysicsBody::IsDynamic() const { return !rigid_->isStaticOrKinematicObject(); }

bool PhysicsBody::IsAwake() const { return IsDynamic() && rigid_->isActive(); }

void PhysicsBody::WakeUp() {
  rigid_->forceActivationState(autoFreeze_ ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  // Restarts the rest timer, or a body that had lain still might fall asleep again almost at once.
  rigid_->setDeactivationTime(0);
}

void PhysicsBody::PrepareStep(float timeStep) {
  if (forceCallback_) forceCallback_(*this);
  // The callback may have destroyed this body; the object lives until the update ends but takes no
  // further part.
  if (destroyed_) return;
  // Damping 0.1 over a step of 0.02 keeps 0.998 of the speed. Damping 100 would give -1, and the
  // limit of 0 stops the body instead of reversing it.
  const btScalar linearFactor = std::max(0.0f, 1 - linearDamping_ * timeStep);
  rigid_->setLinearVelocity(rigid_->getLinearVelocity() * linearFactor);
  const btVector3 angularFactors(std::max(0.0f, 1 - angularDamping_.x * timeStep),
                                 std::max(0.0f, 1 - angularDamping_.y * timeStep),
                                 std::max(0.0f, 1 - angularDamping_.z * timeStep));
  // Equal factors scale the vector alike in any frame, so the turn into body space can be skipped.
  if (angularFactors.x() == angularFactors.y() && angularFactors.y() == angularFactors.z()) {
    rigid_->setAngularVelocity(rigid_->getAngularVelocity() * angularFactors.x());
    return;
  }
  // Damped about the body's own axes: into body space, scaled, back to world space.
  const btMatrix3x3& basis = rigid_->getWorldTransform().getBasis();
  // A vector on the left multiplies by the transpose, which for a rotation is its inverse.
  const btVector3 bodyOmega = rigid_->getAngularVelocity() * basis;
  rigid_->setAngularVelocity(basis * (bodyOmega * angularFactors));
}

void PhysicsBody::RestoreNeverSleeping() {
  // IsAwake keeps bodies put to sleep by Freeze out of this, so they stay frozen.
  if (!autoFreeze_ && IsAwake() && rigid_->getActivationState() != DISABLE_DEACTIVATION) {
    rigid_->forceActivationState(DISABLE_DEACTIVATION);
  }
}

void PhysicsBody::ReportStep(const PhysicsBox& worldSize) {
  const PhysicsMatrix matrix = Matrix();
  const PhysicsVector p = matrix.Translation();
  // Written so that a coordinate that is not a number is outside.
  const bool inside = p.x >= worldSize.minimum.x && p.x <= worldSize.maximum.x &&
                      p.y >= worldSize.minimum.y && p.y <= worldSize.maximum.y &&
                      p.z >= worldSize.minimum.z && p.z <= worldSize.maximum.z;
  // The box's limits count as inside. Freezing stops the body where it is, so the matrix read
  // above still holds for the callback.
  if (!inside) Freeze();
  if (transformCallback_) transformCallback_(*this, matrix);
}

}  // namespace Platform
