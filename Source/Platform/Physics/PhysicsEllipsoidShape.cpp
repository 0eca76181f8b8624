// The ellipsoid's support mapping: for radii R the point of the surface furthest along d is
// R^2 d / |R d|.
#include "Platform/Physics/PhysicsEllipsoidShape.h"

#include <algorithm>

namespace Platform {

PhysicsEllipsoidShape::PhysicsEllipsoidShape(const btVector3& radii) : radii_(radii.absolute()) {
  m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
  const btScalar margin = std::min(getMargin(), radii_[radii_.minAxis()]);
  setMargin(margin);
  coreRadii_ = radii_ - btVector3(margin, margin, margin);
}

btVector3 PhysicsEllipsoidShape::localGetSupportingVertexWithoutMargin(
    const btVector3& direction) const {
  const btVector3 stretched = direction * coreRadii_;
  const btScalar length = stretched.length();
  if (length < SIMD_EPSILON) return btVector3(0, 0, 0);
  return stretched * coreRadii_ / length;
}

void PhysicsEllipsoidShape::batchedUnitVectorGetSupportingVertexWithoutMargin(
    const btVector3* directions, btVector3* supports, int count) const {
  for (int i = 0; i < count; ++i) {
    supports[i] = localGetSupportingVertexWithoutMargin(directions[i]);
  }
}

void PhysicsEllipsoidShape::getAabb(const btTransform& transform, btVector3& minimum,
                                    btVector3& maximum) const {
  // Along world axis i the half extent is the length of row i of (basis * diag(radii)).
  const btMatrix3x3& basis = transform.getBasis();
  btVector3 halfExtents;
  for (int axis = 0; axis < 3; ++axis) halfExtents[axis] = (basis[axis] * radii_).length();
  minimum = transform.getOrigin() - halfExtents;
  maximum = transform.getOrigin() + halfExtents;
}

void PhysicsEllipsoidShape::calculateLocalInertia(btScalar mass, btVector3& inertia) const {
  const btVector3 squares = radii_ * radii_;
  inertia =
      btVector3(squares.y() + squares.z(), squares.x() + squares.z(), squares.x() + squares.y()) *
      (mass / 5);
}

}  // namespace Platform
