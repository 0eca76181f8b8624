// The matrix product and transforms (see the header). Each element sums its terms from left to
// right, so that every layer gets the same 32-bit result for the same matrices.
#include "Base/Matrix.h"

namespace Base {

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix product;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      product.m[row][column] = a.m[row][0] * b.m[0][column] + a.m[row][1] * b.m[1][column] +
                               a.m[row][2] * b.m[2][column] + a.m[row][3] * b.m[3][column];
    }
  }
  return product;
}

Vector3 TransformPoint(const Vector3& point, const Matrix& m) {
  const Vector3& v = point;
  const auto column = [&](int c) {
    return v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c] + m.m[3][c];
  };
  const float w = column(3);
  return {column(0) / w, column(1) / w, column(2) / w};
}

Vector3 TransformDirection(const Vector3& direction, const Matrix& m) {
  const Vector3& v = direction;
  const auto column = [&](int c) { return v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c]; };
  return {column(0), column(1), column(2)};
}

}  // namespace Base
