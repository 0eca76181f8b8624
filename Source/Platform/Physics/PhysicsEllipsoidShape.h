// A convex ellipsoid for Bullet, which has spheres only: the shape of a sphere with three radii.
// Layer-internal (Bullet types).
#pragma once

#include <btBulletCollisionCommon.h>

namespace Platform {

class PhysicsEllipsoidShape : public btConvexInternalShape {
 public:
  explicit PhysicsEllipsoidShape(const btVector3& radii);

  btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override;
  void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions,
                                                         btVector3* supports,
                                                         int count) const override;
  void getAabb(const btTransform& transform, btVector3& minimum, btVector3& maximum) const override;
  void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;
  const char* getName() const override { return "Ellipsoid"; }

 private:
  btVector3 radii_;      // the full radii, margin included
  btVector3 coreRadii_;  // the radii less the collision margin, which Bullet adds back
};

}  // namespace Platform
