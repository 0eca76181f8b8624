// Conversions between the layer's value types and Bullet's, for the layer's own sources only:
// callers of the layer never see a Bullet type.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "Platform/Physics/PhysicsTypes.h"

namespace Platform {

inline btVector3 ToBullet(const PhysicsVector& v) { return {v.x, v.y, v.z}; }

inline PhysicsVector FromBullet(const btVector3& v) {
  return {float(v.x()), float(v.y()), float(v.z())};
}

// Bullet's basis maps column vectors, so its columns are the matrix's rows. The rows are made
// orthonormal first: a body moves rigidly, its shape carries the size.
btTransform TransformFromMatrix(const PhysicsMatrix& matrix);

PhysicsMatrix MatrixFromTransform(const btTransform& transform);

}  // namespace Platform
