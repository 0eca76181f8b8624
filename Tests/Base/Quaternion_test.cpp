// The base quaternion product: the unit products of the Hamilton rules, its order, and the
// identity on either side; and the turn of a vector by a quaternion.
#include "Base/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Base::Quaternion;

void ExpectQuaternion(const Quaternion& actual, const Quaternion& expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
  EXPECT_EQ(actual.w, expected.w);
}

TEST(QuaternionTest, UnitProductsFollowTheHamiltonRules) {
  const Quaternion i{1, 0, 0, 0}, j{0, 1, 0, 0}, k{0, 0, 1, 0};
  const struct {
    Quaternion a, b, product;
  } cases[] = {
      {i, j, k}, {j, i, {0, 0, -1, 0}}, {j, k, i}, {k, i, j}, {i, i, {0, 0, 0, -1}},
  };
  for (const auto& c : cases) ExpectQuaternion(Base::Multiply(c.a, c.b), c.product);
}

TEST(QuaternionTest, IdentityOnEitherSideKeepsTheOther) {
  const Quaternion q{0.5f, -0.25f, 2, 3};
  ExpectQuaternion(Base::Multiply(q, Quaternion{}), q);
  ExpectQuaternion(Base::Multiply(Quaternion{}, q), q);
  // (1 + i)(1 + j) = 1 + i + j + k
  ExpectQuaternion(Base::Multiply({1, 0, 0, 1}, {0, 1, 0, 1}), {1, 1, 1, 1});
}

TEST(QuaternionTest, OperatorIsTheProduct) {
  const Quaternion a{0.5f, -0.25f, 2, 3}, b{1, 0, 0, 1};
  ExpectQuaternion(a * b, Base::Multiply(a, b));
  ExpectQuaternion(b * a, Base::Multiply(b, a));
}

TEST(QuaternionTest, RotateTurnsVectorsAsQVQConjugate) {
  const float h = std::sqrt(0.5f);
  const struct {
    const char* turn;
    Quaternion q;
    Base::Vector3 v, expected;
  } cases[] = {
      {"none", {}, {1, 2, 3}, {1, 2, 3}},
      {"half about z", {0, 0, 1, 0}, {1, 2, 3}, {-1, -2, 3}},
      {"half about x", {1, 0, 0, 0}, {1, 2, 3}, {1, -2, -3}},
      // A quaternion of length 2 scales by 4 as well: it is used as it is.
      {"identity times 2", {0, 0, 0, 2}, {1, 2, 3}, {4, 8, 12}},
      {"quarter about z", {0, 0, h, h}, {1, 0, 0}, {0, 1, 0}},
      {"quarter about y", {0, h, 0, h}, {0, 0, 1}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    const Base::Vector3 turned = Base::Rotate(c.q, c.v);
    EXPECT_NEAR(turned.x, c.expected.x, 1e-6f) << c.turn;
    EXPECT_NEAR(turned.y, c.expected.y, 1e-6f) << c.turn;
    EXPECT_NEAR(turned.z, c.expected.z, 1e-6f) << c.turn;
  }
}

}  // namespace
