// A rigid body of the physics world. The world creates and owns every body; callers hold plain
// pointers, valid until the body is destroyed (see PhysicsWorld.h for the meaning of damping,
// freezing and the callbacks).
#pragma once

#include <memory>

#include "Platform/Physics/PhysicsCollision.h"
#include "Platform/Physics/PhysicsTypes.h"

class btRigidBody;

namespace Platform {

class PhysicsWorld;

class PhysicsBody {
 public:
  using ForceAndTorqueCallback = void (*)(PhysicsBody& body);
  using TransformCallback = void (*)(PhysicsBody& body, const PhysicsMatrix& matrix);
  using DestructorCallback = void (*)(PhysicsBody& body);

  ~PhysicsBody();
  PhysicsBody(const PhysicsBody&) = delete;
  PhysicsBody& operator=(const PhysicsBody&) = delete;

  PhysicsWorld& World() const { return world_; }
  const PhysicsCollision& Collision() const { return *collision_; }

  PhysicsMatrix Matrix() const;
  void SetMatrix(const PhysicsMatrix& matrix);

  // Mass 0 makes the body static; a tree body stays static whatever it is given. An inertia of 0
  // keeps the body from turning about that axis.
  PhysicsMassMatrix MassMatrix() const;
  void SetMassMatrix(float mass, float inertiaX, float inertiaY, float inertiaZ);

  void* UserData() const { return userData_; }
  void SetUserData(void* userData) { userData_ = userData; }

  void SetForceAndTorqueCallback(ForceAndTorqueCallback callback) { forceCallback_ = callback; }
  void SetTransformCallback(TransformCallback callback) { transformCallback_ = callback; }
  void SetDestructorCallback(DestructorCallback callback) { destructorCallback_ = callback; }

  // World space, for the coming step only.
  void AddForce(const PhysicsVector& force);
  void AddTorque(const PhysicsVector& torque);

  PhysicsVector Velocity() const;
  void SetVelocity(const PhysicsVector& velocity);
  PhysicsVector Omega() const;  // angular velocity, world space, radians per second
  void SetOmega(const PhysicsVector& omega);

  float LinearDamping() const { return linearDamping_; }
  void SetLinearDamping(float damping);
  PhysicsVector AngularDamping() const { return angularDamping_; }
  void SetAngularDamping(const PhysicsVector& damping);  // about the body's own x, y, z axes

  bool AutoFreeze() const { return autoFreeze_; }
  void SetAutoFreeze(bool autoFreeze);
  void Freeze();
  void Unfreeze();
  bool IsFrozen() const;  // static bodies count as frozen: they never move

  int MaterialGroupID() const { return materialGroup_; }
  void SetMaterialGroupID(int group) { materialGroup_ = group; }

 private:
  friend class PhysicsWorld;

  PhysicsBody(PhysicsWorld& world, std::shared_ptr<PhysicsCollision> collision);

  bool IsDynamic() const;
  bool IsAwake() const;  // dynamic and not asleep
  // Before the step: the force callback, then damping.
  void PrepareStep(float timeStep);
  // After the step: frozen when outside the world box, then the transform callback.
  void ReportStep(const PhysicsBox& worldSize);
  // Bullet wakes a sleeping body into its auto-sleeping state; one that must never sleep goes
  // back to never sleeping.
  void RestoreNeverSleeping();
  void WakeUp();

  PhysicsWorld& world_;
  std::shared_ptr<PhysicsCollision> collision_;  // outlives the Bullet body, which refers to it
  std::unique_ptr<btRigidBody> rigid_;
  void* userData_ = nullptr;
  ForceAndTorqueCallback forceCallback_ = nullptr;
  TransformCallback transformCallback_ = nullptr;
  DestructorCallback destructorCallback_ = nullptr;
  float linearDamping_ = 0.1f;
  PhysicsVector angularDamping_{0.1f, 0.1f, 0.1f};
  bool autoFreeze_ = true;
  PhysicsMassMatrix massMatrix_;
  int materialGroup_ = 0;
  bool destroyed_ = false;  // destroyed during an update, freed when it ends
};

}  // namespace Platform
