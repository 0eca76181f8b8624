// Quaternion and Euler-angle conversions of the physics layer (on the base quaternion product).
#include "Platform/Physics/PhysicsRotation.h"

#include <cmath>

namespace Platform {

namespace {

// The rotation by an angle about one unit axis, as the engine's axis rotation builds it.
PhysicsQuaternion AxisRotation(float angle, float axisX, float axisY, float axisZ) {
  const float halfSine = std::sin(angle / 2);
  return {axisX * halfSine, axisY * halfSine, axisZ * halfSine, std::cos(angle / 2)};
}

}  // namespace

PhysicsQuaternion QuaternionFromEulerAngles(const PhysicsVector& angles) {
  const PhysicsQuaternion aboutX = AxisRotation(angles.x, 1, 0, 0);
  const PhysicsQuaternion aboutY = AxisRotation(angles.y, 0, 1, 0);
  const PhysicsQuaternion aboutZ = AxisRotation(angles.z, 0, 0, 1);
  return Base::Multiply(aboutZ, Base::Multiply(aboutY, aboutX));
}

PhysicsMatrix MatrixFromQuaternion(const PhysicsQuaternion& q, const PhysicsVector& translation) {
  const float ww = q.w * q.w, xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  PhysicsMatrix m;
  // Row r is the image of body axis r under v -> q v q*.
  m.At(0, 0) = ww + xx - yy - zz;
  m.At(0, 1) = 2 * (q.x * q.y + q.w * q.z);
  m.At(0, 2) = 2 * (q.x * q.z - q.w * q.y);
  m.At(1, 0) = 2 * (q.x * q.y - q.w * q.z);
  m.At(1, 1) = ww - xx + yy - zz;
  m.At(1, 2) = 2 * (q.y * q.z + q.w * q.x);
  m.At(2, 0) = 2 * (q.x * q.z + q.w * q.y);
  m.At(2, 1) = 2 * (q.y * q.z - q.w * q.x);
  m.At(2, 2) = ww - xx - yy + zz;
  m.At(3, 0) = translation.x;
  m.At(3, 1) = translation.y;
  m.At(3, 2) = translation.z;
  return m;
}

PhysicsVector EulerAnglesFromMatrix(const PhysicsMatrix& matrix) {
  // With a, b, c the angles about x, y, z the first row is (cos b cos c, cos b sin c, -sin b);
  // double precision keeps the extraction well below the rounding of the float result.
  auto at = [&matrix](int row, int column) { return double(matrix.At(row, column)); };
  const double cosineB = std::hypot(at(0, 0), at(0, 1));
  const double b = std::atan2(-at(0, 2), cosineB);
  const double c = cosineB > 1e-12 ? std::atan2(at(0, 1), at(0, 0)) : 0.0;
  const double sineC = std::sin(c), cosineC = std::cos(c);
  // Taking c out of rows 1 and 2 leaves sin a and cos a, whatever b is.
  const double a =
      std::atan2(sineC * at(2, 0) - cosineC * at(2, 1), cosineC * at(1, 1) - sineC * at(1, 0));
  return {float(a), float(b), float(c)};
}

}  // namespace Platform
