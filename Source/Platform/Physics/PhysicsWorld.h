// The physics world: rigid bodies on Bullet (btDiscreteDynamicsWorld), driven one fixed step at a
// time by the caller, with per-body callbacks and material pairs. Callers see only the layer's own
// types; Bullet stays inside these sources.
//
// How the world maps onto Bullet:
// - Stepping: Update(dt) is one Bullet step of dt (stepSimulation(dt, 0), no sub-steps). Before
//   it, the force-and-torque callback of every awake moving body runs (forces and torques in
//   world space, cleared after the step) and each such body's damping is applied; after it, the
//   same bodies get their transform callback with the new matrix. Bullet's own gravity is zero:
//   gravity is whatever the force callbacks add. Contact callbacks run inside the step.
// - Force, transform and destructor callbacks may create and destroy bodies, the called one too
//   (a body destroyed during Update lives on until Update returns, without callbacks or
//   contacts). Contact callbacks may destroy bodies but must not create bodies, nor set a
//   body's matrix or mass: Bullet is walking its pairs then.
// - Damping is a drag rate per second: per step the velocity is scaled by max(0, 1 - d * dt),
//   the angular velocity about each body axis likewise with that axis's value. So d = 1 takes a
//   sixtieth of the speed per 1/60 s step: a body pushed by force F with mass m and damping 1
//   tends to the speed F / m, and turns under a torque toward the rate torque / inertia.
//   New bodies have linear damping 0.1 and angular damping (0.1, 0.1, 0.1).
// - Sleeping (freezing): Freeze puts a body to sleep at once with zero velocity; a sleeping body
//   gets no callbacks and does not move until Unfreeze, or until an awake body touches it.
//   With auto-freeze on (the default) Bullet puts a body to sleep by itself once it has moved
//   slower than 0.8 units/s and turned slower than 1 rad/s for 2 s; with it off a body sleeps
//   only when frozen. Static bodies (mass 0) never move and get no callbacks.
// - World size: a moving body whose position leaves the world box (or stops being finite) is
//   frozen after the step that took it out; its transform callback still reports that step.
//   Until SetWorldSize the world has no bounds.
// - Contacts: boxes and hulls meet triangles, boxes and hulls through Bullet's polyhedral
//   clipping (all points of a face contact at once), other shapes through perturbed GJK points.
//   A contact on static triangles takes its triangle's normal, so inner edges of a surface
//   neither kick nor trip a body. Contact points are kept while the surfaces stay within 0.3
//   units of them (Bullet's 0.02 suits metre-sized worlds, not the game's 98 units/s^2).
//   Continuous collision: a moving body that covers more than half its bounding radius in one
//   step is swept as a sphere of a fifth of that radius (Bullet's CCD), so that a diving
//   aircraft meets the ground's zero-thickness triangles instead of passing through them.
// - Matrices are set without scale: rows are made orthonormal, the shape carries the size.
// - Version() is Bullet's, major * 100 + minor.
// Shape sizes and axes are described in PhysicsCollision.h, material pairs in PhysicsMaterials.h,
// Euler angles in PhysicsRotation.h.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCollision.h"
#include "Platform/Physics/PhysicsMaterials.h"
#include "Platform/Physics/PhysicsTypes.h"

class btDefaultCollisionConfiguration;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;

namespace Platform {

class PhysicsContactDispatcher;

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();  // destroys every body, running destructor callbacks
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static int Version();

  void SetWorldSize(const PhysicsVector& minimum, const PhysicsVector& maximum);
  PhysicsBox WorldSize() const { return worldSize_; }

  // One step of timeStep seconds; a step that is not positive does nothing.
  void Update(float timeStep);

  // A static body (mass 0) at the identity matrix, in material group 0; none (nullptr) without
  // a collision.
  PhysicsBody* CreateBody(std::shared_ptr<PhysicsCollision> collision);
  // Runs the body's destructor callback; a pointer that is no body of this world (or no longer
  // one) is ignored.
  void DestroyBody(PhysicsBody* body);
  void DestroyAllBodies();
  int BodyCount() const { return int(bodies_.size()); }

  PhysicsMaterials& Materials() { return materials_; }

 private:
  friend class PhysicsBody;

  btDiscreteDynamicsWorld& BulletWorld() { return *bullet_; }
  void Release(std::unique_ptr<PhysicsBody> body);

  PhysicsMaterials materials_;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<PhysicsContactDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> bullet_;
  std::vector<std::unique_ptr<PhysicsBody>> bodies_;
  std::vector<std::unique_ptr<PhysicsBody>> retired_;  // destroyed during Update, freed after it
  std::vector<PhysicsBody*> stepping_;                 // the bodies awake when the step began
  PhysicsBox worldSize_;
  bool updating_ = false;
};

}  // namespace Platform
