// The quaternion product and turn (see the header), term for term in 32-bit floats so that the
// engine and the physics layer compose rotations to the same bits.
#include "Base/Quaternion.h"

namespace Base {

Quaternion Multiply(const Quaternion& a, const Quaternion& b) {
  Quaternion product;
  product.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
  product.x = a.y * b.z - a.z * b.y + a.w * b.x + b.w * a.x;
  product.y = a.z * b.x - a.x * b.z + a.w * b.y + b.w * a.y;
  product.z = a.x * b.y - a.y * b.x + a.w * b.z + b.w * a.z;
  return product;
}

Vector3 Rotate(const Quaternion& q, const Vector3& v) {
  const float ww = q.w * q.w, xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  return {v.x * (ww + xx - yy - zz) + 2 * v.y * (xy - wz) + 2 * v.z * (xz + wy),
          v.y * (ww - xx + yy - zz) + 2 * v.x * (xy + wz) + 2 * v.z * (yz - wx),
          v.z * (ww - xx - yy + zz) + 2 * v.x * (xz - wy) + 2 * v.y * (yz + wx)};
}

}  // namespace Base
