// The quaternion product (see the header), term for term in 32-bit floats so that the engine and
// the physics layer compose rotations to the same bits.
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

}  // namespace Base
