// Bullet's collision dispatcher with our near callback: after Bullet has found a pair's contact
// points, each point gets the settings of its material pair and the pair's callbacks decide
// which points stay. Layer-internal (Bullet types).
#pragma once

#include <btBulletCollisionCommon.h>

#include "Platform/Physics/PhysicsMaterials.h"

struct btContactSolverInfo;

namespace Platform {

class PhysicsBody;

class PhysicsContactDispatcher : public btCollisionDispatcher {
 public:
  PhysicsContactDispatcher(btCollisionConfiguration& configuration,
                           const PhysicsMaterials& materials);

  // The solver settings whose penetration correction softness weakens.
  void SetSolverInfo(const btContactSolverInfo& solverInfo) { solverInfo_ = &solverInfo; }

 private:
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  void ProcessManifold(btPersistentManifold& manifold);
  // Fills the material's contact fields from one point and gives the point the pair's settings.
  void PrepareContact(const btPersistentManifold& manifold, btManifoldPoint& point,
                      const PhysicsMaterialPair& pair, PhysicsMaterial& material) const;

  const PhysicsMaterials& materials_;
  const btContactSolverInfo* solverInfo_ = nullptr;
  btManifoldArray manifolds_;  // reused by every pair
};

}  // namespace Platform
