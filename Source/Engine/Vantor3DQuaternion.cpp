// Quaternion routines (see the header).
#include "Engine/Vantor3DQuaternion.h"

#include <cmath>

void QuatIdentity(TQuaternion& out, bool zero) { out = {0, 0, 0, zero ? 0.0f : 1.0f}; }

void QuatMultiply(const TQuaternion& a, const TQuaternion& b, TQuaternion& out) { out = a * b; }

// The half angle is used because q enters twice when a vector is turned, as q v q*. The axis must
// not have zero length, or k is infinite and the result NaN.
void QuatRotateAxis(TQuaternion& q, float angle, float x, float y, float z) {
  const float k = 1 / std::sqrt(x * x + y * y + z * z);
  const float s = std::sin(angle / 2);
  const TQuaternion turn{x * k * s, y * k * s, z * k * s, std::cos(angle / 2)};
  QuatMultiply(turn, q, q);
}

void QuatFromEuler(TQuaternion& out, float angleX, float angleY, float angleZ) {
  // Each turn starts from a default TQuaternion, which has to be the identity for out to hold the
  // three turns alone.
  TQuaternion turnX, turnY, turnZ;
  QuatRotateAxis(turnX, angleX, 1, 0, 0);
  QuatRotateAxis(turnY, angleY, 0, 1, 0);
  QuatRotateAxis(turnZ, angleZ, 0, 0, 1);
  QuatMultiply(turnY, turnX, out);
  QuatMultiply(turnZ, out, out);
}

void QuatRotateVector(const TVector3& source, TVector3& out, const TQuaternion& q) {
  out = Rotate(q, source);
}

// With no turn, a coordinate of 3 and a pivot of 1 give 1 + (1 - 3) = -1.
void RotateAboutPivot(TVector3& point, const TQuaternion& q, const TVector3& pivot) {
  point = pivot + Rotate(q, pivot - point);
}
