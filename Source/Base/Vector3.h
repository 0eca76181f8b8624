// The 3D vector of every layer: three 32-bit floats x, y, z in that order, the layout that
// vertex data, the graphics device and the physics layer all read.
// Depends on nothing.
#pragma once

#include <cstddef>
#include <type_traits>

namespace Base {

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
};

static_assert(std::is_standard_layout_v<Vector3> && std::is_trivially_copyable_v<Vector3>);
static_assert(sizeof(Vector3) == 12);
static_assert(offsetof(Vector3, x) == 0 && offsetof(Vector3, y) == 4 && offsetof(Vector3, z) == 8);

}  // namespace Base
