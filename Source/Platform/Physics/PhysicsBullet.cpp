// Matrix and transform conversions of the physics layer (Bullet's LinearMath).
#include "Platform/Physics/PhysicsBullet.h"

namespace Platform {

namespace {

// A unit vector along v, or the fallback where v has no usable length.
btVector3 UnitOr(const btVector3& v, const btVector3& fallback) {
  const btScalar length = v.length();
  return length > btScalar(1e-12) ? v / length : fallback;
}

btVector3 AnyPerpendicular(const btVector3& unit) {
  btVector3 first, second;
  btPlaneSpace1(unit, first, second);
  return first;
}

}  // namespace

btTransform TransformFromMatrix(const PhysicsMatrix& matrix) {
  const btVector3 x = UnitOr(ToBullet(matrix.Row(0)), btVector3(1, 0, 0));
  btVector3 y = ToBullet(matrix.Row(1));
  y = UnitOr(y - x * x.dot(y), AnyPerpendicular(x));
  const btVector3 z = x.cross(y);
  const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  return btTransform(basis, ToBullet(matrix.Translation()));
}

PhysicsMatrix MatrixFromTransform(const btTransform& transform) {
  PhysicsMatrix matrix;
  const btMatrix3x3& basis = transform.getBasis();
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      matrix.At(row, column) = float(basis[column][row]);
    }
  }
  const btVector3& origin = transform.getOrigin();
  matrix.At(3, 0) = float(origin.x());
  matrix.At(3, 1) = float(origin.y());
  matrix.At(3, 2) = float(origin.z());
  return matrix;
}

}  // namespace Platform
