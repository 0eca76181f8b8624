// Quaternion routines (see the header).
#include "Engine/Vantor3DQuaternion.h"

#include <cmath>

void QuatIdentity(TQuaternion& out, bool zero) { out = {0, 0, 0, zero ? 0.0f : 1.0f}; }

void QuatMultiply(const TQuaternion& a, const TQuaternion& b, TQuaternion& out) {
  out = Base::Multiply(a, b);
}

// The factor k scales the axis to length 1, so its length does not matter but must not be zero.
// Half a turn about (0, 0, 2) gives k = 0.5, s = 1 and the turn (0, 0, 1, 0).
void QuatRotateAxis(TQuaternion& q, float angle, float x, float y, float z) {
  const float k = 1 / std::sqrt(x * x + y * y + z * z);
  const float s = std::sin(angle / 2);
  const TQuaternion turn{x * k * s, y * k * s, z * k * s, std::cos(angle / 2)};
  QuatMultiply(turn, q, q);
}

void QuatFromEuler(TQuaternion& out, float angleX, float angleY, float angleZ) {
  // QuatRotateAxis multiplies onto what is already there, so the three turns rely on a default
  // quaternion being the identity.
  TQuaternion turnX, turnY, turnZ;
  QuatRotateAxis(turnX, angleX, 1, 0, 0);
  QuatRotateAxis(turnY, angleY, 0, 1, 0);
  QuatRotateAxis(turnZ, angleZ, 0, 0, 1);
  QuatMultiply(turnY, turnX, out);
  QuatMultiply(turnZ, out, out);
}

void QuatRotateVector(const TVector3& source, TVector3& out, const TQuaternion& q) {
  const float ww = q.w * q.w, xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  const TVector3& v = source;
  // Built in a local first, since RotateAboutPivot passes one vector as both source and out. A q
  // of length 2 also scales the vector by 4.
  const TVector3 turned{v.x * (ww + xx - yy - zz) + 2 * v.y * (xy - wz) + 2 * v.z * (xz + wy),
                        v.y * (ww - xx + yy - zz) + 2 * v.x * (xy + wz) + 2 * v.z * (yz - wx),
                        v.z * (ww - xx - yy + zz) + 2 * v.x * (xz - wy) + 2 * v.y * (yz + wx)};
  out = turned;
}

void RotateAboutPivot(TVector3& point, const TQuaternion& q, const TVector3& pivot) {
  TVector3 offset;
  // With pivot (10, 0, 0), point (12, 0, 0) and the identity, the offset is (-2, 0, 0) and the
  // point becomes (8, 0, 0).
  VecSub(pivot, point, offset);
  QuatRotateVector(offset, offset, q);
  VecAdd(pivot, offset, point);
}
