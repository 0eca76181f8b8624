// The matrix product (see the header). Each element sums its four terms from left to right, so
// that every layer gets the same 32-bit result for the same matrices.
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

}  // namespace Base
