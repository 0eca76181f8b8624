// The base quaternion product: the unit products of the Hamilton rules, its order, and the
// identity on either side.
#include "Base/Quaternion.h"

#include <gtest/gtest.h>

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

}  // namespace
