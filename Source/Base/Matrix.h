// The 4x4 matrix of every layer, in the row-vector convention: a point p becomes p * M, so the
// first three rows are the images of the x, y and z axes and the fourth row is the translation.
// Sixteen 32-bit floats, row by row, as the graphics device and the physics layer take them.
// Depends on Vector3.
#pragma once

#include <cstddef>
#include <type_traits>

#include "Base/Vector3.h"

namespace Base {

struct Matrix {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  float& At(int row, int column) { return m[row][column]; }
  float At(int row, int column) const { return m[row][column]; }
  // The first three elements of a row: an axis image for rows 0 to 2, the position for row 3.
  Vector3 Row(int row) const { return {m[row][0], m[row][1], m[row][2]}; }
  Vector3 Translation() const { return Row(3); }
  bool operator==(const Matrix&) const = default;
};

static_assert(std::is_standard_layout_v<Matrix> && std::is_trivially_copyable_v<Matrix>);
static_assert(sizeof(Matrix) == 16 * sizeof(float) && offsetof(Matrix, m) == 0);

// The product a * b: a point transformed by it is transformed by a first, then by b.
Matrix Multiply(const Matrix& a, const Matrix& b);
inline Matrix operator*(const Matrix& a, const Matrix& b) { return Multiply(a, b); }

// The matrix moved by offset: the offset added to its fourth row, the axes as they were.
inline Matrix Translated(Matrix matrix, const Vector3& offset) {
  matrix.m[3][0] += offset.x;
  matrix.m[3][1] += offset.y;
  matrix.m[3][2] += offset.z;
  return matrix;
}

// The point (x, y, z, 1) * m, divided by the w that gives.
Vector3 TransformPoint(const Vector3& point, const Matrix& m);
// The direction (x, y, z, 0) * m: turned and scaled, not moved.
Vector3 TransformDirection(const Vector3& direction, const Matrix& m);

}  // namespace Base
