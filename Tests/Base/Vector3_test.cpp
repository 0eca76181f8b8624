// The base vector's arithmetic: each operation against hand-computed results, the zero vector's
// normalization, and the left-to-right order of the terms that every layer's bits rely on.
#include "Base/Vector3.h"

#include <gtest/gtest.h>

#include <ostream>

namespace Base {

// GoogleTest finds this by argument-dependent lookup when an expectation fails, so it has to stay
// in the vector's own namespace; elsewhere the message would fall back to a generic form.
void PrintTo(const Vector3& v, std::ostream* out) {
  *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

}  // namespace Base

namespace {

using Base::Cross;
using Base::Distance;
using Base::Dot;
using Base::Length;
using Base::LengthSquared;
using Base::Normalized;
using Base::Vector3;

// Results are compared exactly, without a tolerance, so the inputs give values that floats
// reproduce. Cross(a, b), for example, is (2*6 - 3*(-5), 3*4 - 1*6, 1*(-5) - 2*4) = (27, 6, -13).
TEST(Vector3Test, VectorOperationsGiveTheHandComputedVectors) {
  const Vector3 a{1, 2, 3}, b{4, -5, 6};
  // The compound operators change their left operand, so they work on copies; a itself has to keep
  // its value for the table rows below.
  Vector3 sum = a, difference = a;
  sum += b;
  difference -= b;
  const struct {
    const char* operation;
    Vector3 result, expected;
  } cases[] = {
      {"a + b", a + b, {5, -3, 9}},
      {"a += b", sum, {5, -3, 9}},
      {"a - b", a - b, {-3, 7, -3}},
      {"a -= b", difference, {-3, 7, -3}},
      {"-a", -a, {-1, -2, -3}},
      {"a * 2", a * 2, {2, 4, 6}},
      {"0.5 * b", 0.5f * b, {2, -2.5f, 3}},
      {"Scaled(a, b)", Scaled(a, b), {4, -10, 18}},
      {"Cross(a, b)", Cross(a, b), {27, 6, -13}},
      {"Cross(x, y)", Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1}},
      {"Cross(y, x)", Cross({0, 1, 0}, {1, 0, 0}), {0, 0, -1}},
      {"Normalized((3, 0, 4))", Normalized({3, 0, 4}), {0.6f, 0, 0.8f}},
      {"Normalized((0, -2, 0))", Normalized({0, -2, 0}), {0, -1, 0}},
      {"Normalized(zero)", Normalized({}), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.operation;
}

// The inputs have whole-number lengths, which keeps the square roots exact: (2, 3, 6) gives sqrt(4
// + 9 + 36) = 7, and the two points differ by (3, 4, 12), so sqrt(169) = 13 in either direction.
TEST(Vector3Test, ScalarOperationsGiveTheHandComputedValues) {
  const struct {
    const char* operation;
    float result, expected;
  } cases[] = {
      {"Dot((1, 2, 3), (4, -5, 6))", Dot({1, 2, 3}, {4, -5, 6}), 12},
      {"Dot of perpendicular vectors", Dot({1, 1, 0}, {-1, 1, 5}), 0},
      {"LengthSquared((1, 2, 3))", LengthSquared({1, 2, 3}), 14},
      {"Length((2, 3, 6))", Length({2, 3, 6}), 7},
      {"Length(zero)", Length({}), 0},
      {"Distance((1, 1, 1), (4, 5, 13))", Distance({1, 1, 1}, {4, 5, 13}), 13},
      {"Distance the other way", Distance({4, 5, 13}, {1, 1, 1}), 13},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.operation;
}

TEST(Vector3Test, TermsAreSummedFromXToZ) {
  // In 32-bit floats 1 + 1e8 is 1e8, so x + y first loses the 1 that y + z first would keep.
  const Vector3 v{1, 1e8f, -1e8f};
  EXPECT_EQ(Dot(v, {1, 1, 1}), 0);
}

TEST(Vector3Test, ComparesComponentByComponent) {
  EXPECT_TRUE((Vector3{1, 2, 3} == Vector3{1, 2, 3}));
  // Only z differs, so a comparison that stopped after x and y would be caught here.
  EXPECT_FALSE((Vector3{1, 2, 3} == Vector3{1, 2, 4}));
  // Negative zero equals zero, so the comparison goes by value and not by bit pattern.
  EXPECT_TRUE((Vector3{-0.0f, 0, 0} == Vector3{}));
}

}  // namespace
