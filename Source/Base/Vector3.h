// The 3D vector of every layer: three 32-bit floats x, y, z in that order, the layout that
// vertex data, the graphics device and the physics layer all read, and its arithmetic as values.
// Every operation is written out term by term from x to z, so that all layers get the same 32-bit
// result for the same vectors (the tree builds without fused multiply-adds).
// Depends on nothing.
#pragma once

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace Base {

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;

  bool operator==(const Vector3&) const = default;
};

static_assert(std::is_standard_layout_v<Vector3> && std::is_trivially_copyable_v<Vector3>);
static_assert(sizeof(Vector3) == 12);
static_assert(offsetof(Vector3, x) == 0 && offsetof(Vector3, y) == 4 && offsetof(Vector3, z) == 8);

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
constexpr Vector3 operator*(const Vector3& v, float factor) {
  return {v.x * factor, v.y * factor, v.z * factor};
}
constexpr Vector3 operator*(float factor, const Vector3& v) { return v * factor; }
constexpr Vector3& operator+=(Vector3& a, const Vector3& b) { return a = a + b; }
constexpr Vector3& operator-=(Vector3& a, const Vector3& b) { return a = a - b; }

constexpr float Dot(const Vector3& a, const Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The product component by component.
constexpr Vector3 Scaled(const Vector3& v, const Vector3& factors) {
  return {v.x * factors.x, v.y * factors.y, v.z * factors.z};
}
constexpr float LengthSquared(const Vector3& v) { return Dot(v, v); }
inline float Length(const Vector3& v) { return std::sqrt(LengthSquared(v)); }
inline float Distance(const Vector3& a, const Vector3& b) { return Length(a - b); }
// Each component divided by the length; the zero vector stays zero.
inline Vector3 Normalized(const Vector3& v) {
  const float length = Length(v);
  if (length == 0) return {};
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace Base
