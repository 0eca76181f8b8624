// The base matrix: the product's order and values against a hand-computed case, the transforms
// of points and directions, and the row accessors that the physics layer reads a body's axes and
// position with.
#include "Base/Matrix.h"

#include <gtest/gtest.h>

namespace {

using Base::Matrix;

// Scales by s about the origin, then moves by t.
Matrix ScaleThenMove(const Base::Vector3& s, const Base::Vector3& t) {
  Matrix out;
  out.m[0][0] = s.x;
  out.m[1][1] = s.y;
  out.m[2][2] = s.z;
  out.m[3][0] = t.x;
  out.m[3][1] = t.y;
  out.m[3][2] = t.z;
  return out;
}

TEST(MatrixTest, ProductAppliesTheLeftMatrixFirst) {
  // Scaling then moving leaves the move unscaled; moving then scaling scales it too.
  const Matrix scaling = ScaleThenMove({2, 3, 4}, {}), moving = ScaleThenMove({1, 1, 1}, {1, 1, 1});
  const Matrix scaleThenMove = Base::Multiply(scaling, moving);
  const Matrix moveThenScale = Base::Multiply(moving, scaling);
  EXPECT_EQ(scaleThenMove.Translation().x, 1);
  EXPECT_EQ(scaleThenMove.Translation().z, 1);
  EXPECT_EQ(moveThenScale.Translation().x, 2);
  EXPECT_EQ(moveThenScale.Translation().z, 4);
  EXPECT_EQ(moveThenScale.m[1][1], 3);
}

TEST(MatrixTest, ProductOfFullMatricesMatchesTheHandComputedOne) {
  Matrix a, b;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      a.m[row][column] = static_cast<float>(row * 4 + column + 1);  // 1 to 16
      b.m[row][column] = static_cast<float>(row == column ? 2 : column - row);
    }
  }
  const Matrix product = Base::Multiply(a, b);
  // Row 0 of a is (1, 2, 3, 4); column 0 of b is (2, -1, -2, -3), column 3 is (3, 2, 1, 2).
  EXPECT_EQ(product.m[0][0], 1 * 2 + 2 * -1 + 3 * -2 + 4 * -3);
  EXPECT_EQ(product.m[0][3], 1 * 3 + 2 * 2 + 3 * 1 + 4 * 2);
  // Row 3 of a is (13, 14, 15, 16); column 1 of b is (1, 2, -1, -2).
  EXPECT_EQ(product.m[3][1], 13 * 1 + 14 * 2 + 15 * -1 + 16 * -2);
  EXPECT_EQ(Base::Multiply(a, Matrix{}), a);
  EXPECT_EQ(Base::Multiply(Matrix{}, b), b);
}

TEST(MatrixTest, OperatorIsTheProduct) {
  const Matrix scaling = ScaleThenMove({2, 3, 4}, {}), moving = ScaleThenMove({1, 1, 1}, {1, 2, 3});
  EXPECT_EQ(scaling * moving, Base::Multiply(scaling, moving));
  EXPECT_EQ(moving * scaling, Base::Multiply(moving, scaling));
  EXPECT_EQ((scaling * moving * scaling).Translation(), (Base::Vector3{2, 6, 12}));
}

TEST(MatrixTest, PointsAreMovedAndDividedByWDirectionsOnlyTurnedAndScaled) {
  const Matrix m = ScaleThenMove({2, 3, 4}, {10, 20, 30});
  Matrix projective = m;
  projective.m[2][3] = 1;  // w = z + 1
  projective.m[3][3] = 1;
  const struct {
    const char* operation;
    Base::Vector3 result, expected;
  } cases[] = {
      {"point", Base::TransformPoint({1, 1, 1}, m), {12, 23, 34}},
      {"origin", Base::TransformPoint({}, m), {10, 20, 30}},
      {"direction", Base::TransformDirection({1, 1, 1}, m), {2, 3, 4}},
      {"point with w = 2", Base::TransformPoint({1, 1, 1}, projective), {6, 11.5f, 17}},
      {"direction with w = 2", Base::TransformDirection({1, 1, 1}, projective), {2, 3, 4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.x, c.expected.x) << c.operation;
    EXPECT_EQ(c.result.y, c.expected.y) << c.operation;
    EXPECT_EQ(c.result.z, c.expected.z) << c.operation;
  }
}

TEST(MatrixTest, TranslatedMovesTheFourthRowOnly) {
  const Matrix m = ScaleThenMove({2, 3, 4}, {1, 1, 1});
  EXPECT_EQ(Base::Translated(m, {1, 2, 3}), ScaleThenMove({2, 3, 4}, {2, 3, 4}));
  EXPECT_EQ(Base::Translated(m, {}), m);
}

TEST(MatrixTest, RowsAreAxisImagesAndTheFourthIsThePosition) {
  Matrix m;
  m.At(0, 0) = 0, m.At(0, 2) = -1;  // a quarter turn about y
  m.At(2, 0) = 1, m.At(2, 2) = 0;
  m.At(3, 0) = 4, m.At(3, 1) = 5, m.At(3, 2) = 6;
  EXPECT_EQ(m.Row(0).z, -1);
  EXPECT_EQ(m.Row(2).x, 1);
  EXPECT_EQ(m.Translation().y, 5);
  EXPECT_EQ(m.m[3][2], 6);
  EXPECT_FALSE(m == Matrix{});
}

}  // namespace
