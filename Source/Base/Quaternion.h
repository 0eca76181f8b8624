// The quaternion of every layer: (x, y, z) is the vector part, w the scalar part, four 32-bit
// floats in that order; (0, 0, 0, 1) is no rotation.
// Depends on Vector3.
#pragma once

#include <cstddef>
#include <type_traits>

#include "Base/Vector3.h"

namespace Base {

struct Quaternion {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  bool operator==(const Quaternion&) const = default;
};

static_assert(std::is_standard_layout_v<Quaternion> && std::is_trivially_copyable_v<Quaternion>);
static_assert(sizeof(Quaternion) == 16);
static_assert(offsetof(Quaternion, x) == 0 && offsetof(Quaternion, y) == 4 &&
              offsetof(Quaternion, z) == 8 && offsetof(Quaternion, w) == 12);

// The Hamilton product a * b; turning by it turns by b first, then by a.
Quaternion Multiply(const Quaternion& a, const Quaternion& b);
inline Quaternion operator*(const Quaternion& a, const Quaternion& b) { return Multiply(a, b); }

// q v q*, expanded, with q as it is (not normalized first).
Vector3 Rotate(const Quaternion& q, const Vector3& v);

}  // namespace Base
