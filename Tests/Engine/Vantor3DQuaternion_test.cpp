// Quaternion routines: the Hamilton product, the order of turns in QuatRotateAxis and
// QuatFromEuler, and the sign rule of RotateAboutPivot.
#include "Engine/Vantor3DQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kHalfPi = 1.57079632679490f;

// The default tolerance absorbs float rounding: the cosine of a quarter turn comes out near -4e-8,
// not zero. Tests on whole numbers pass 0 and demand exact results.
void ExpectVector(const TVector3& actual, const TVector3& expected, float tolerance = 1e-6f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectQuaternion(const TQuaternion& actual, const TQuaternion& expected,
                      float tolerance = 1e-6f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

TEST(Quaternion, IdentityAndZero) {
  // Starts from four nonzero values, so a component left unwritten would show. With true the
  // result is all zeros, which is no rotation.
  TQuaternion q{5, 6, 7, 8};
  QuatIdentity(q, false);
  ExpectQuaternion(q, {0, 0, 0, 1}, 0);
  QuatIdentity(q, true);
  ExpectQuaternion(q, {0, 0, 0, 0}, 0);
  QuatFromEuler(q, 0, 0, 0);
  ExpectQuaternion(q, {0, 0, 0, 1}, 0);
}

TEST(Quaternion, MultiplyIsTheHamiltonProduct) {
  const TQuaternion i{1, 0, 0, 0}, j{0, 1, 0, 0};
  TQuaternion out;
  // Swapping the factors flips the sign of the result, so this pair catches a reversed product.
  QuatMultiply(i, j, out);
  ExpectQuaternion(out, {0, 0, 1, 0}, 0);
  QuatMultiply(j, i, out);
  ExpectQuaternion(out, {0, 0, -1, 0}, 0);

  const TQuaternion a{1, 2, 3, 4}, b{5, 6, 7, 8};
  // For example w is 4*8 - 1*5 - 2*6 - 3*7 = -6, and x is 4*5 + 1*8 + 2*7 - 3*6 = 24.
  QuatMultiply(a, b, out);
  ExpectQuaternion(out, {24, 48, 48, -6}, 0);
  TQuaternion aliased = a;
  QuatMultiply(aliased, b, aliased);  // both inputs are read before the result is written
  ExpectQuaternion(aliased, out, 0);
  aliased = b;
  QuatMultiply(a, aliased, aliased);
  ExpectQuaternion(aliased, out, 0);
}

TEST(Quaternion, RotateAxisNormalizesTheAxisAndTurnsAfterTheExistingRotation) {
  TQuaternion q;
  // Relies on a new quaternion being the identity. The axis has length 2; without normalizing, z
  // would come out as 1.41 instead of 0.71.
  QuatRotateAxis(q, kHalfPi, 0, 0, 2);
  ExpectQuaternion(q, {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)});

  // Turn about x, then about z: the new turn acts after the old one.
  QuatIdentity(q, false);
  QuatRotateAxis(q, kHalfPi, 1, 0, 0);
  QuatRotateAxis(q, kHalfPi, 0, 0, 1);
  TVector3 turned;
  // The turn about x takes y to z, and the turn about z leaves it there. In the opposite order the
  // result would be (-1, 0, 0).
  QuatRotateVector({0, 1, 0}, turned, q);
  ExpectVector(turned, {0, 0, 1});
}

TEST(Quaternion, FromEulerTurnsAboutXThenYThenZ) {
  // Single turns fix the direction of each axis, the combined ones the order. With all three, y
  // goes to z, then x, then y again; turning about z first would end at (0, -1, 0).
  const struct {
    TVector3 angles, vector, expected;
  } cases[] = {
      {{kHalfPi, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, kHalfPi, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, kHalfPi}, {1, 0, 0}, {0, 1, 0}},
      {{kHalfPi, kHalfPi, 0}, {0, 1, 0}, {1, 0, 0}},
      {{0, kHalfPi, kHalfPi}, {0, 0, 1}, {0, 1, 0}},
      {{kHalfPi, 0, kHalfPi}, {0, 1, 0}, {0, 0, 1}},
      {{kHalfPi, kHalfPi, kHalfPi}, {0, 1, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    TQuaternion q;
    QuatFromEuler(q, c.angles.x, c.angles.y, c.angles.z);
    TVector3 turned;
    QuatRotateVector(c.vector, turned, q);
    ExpectVector(turned, c.expected);
  }
}

TEST(Quaternion, RotateVectorDoesNotNormalize) {
  TVector3 v{1, 2, 3};
  // An unnormalized quaternion scales by its squared length: w = 2 multiplies the vector by 4.
  QuatRotateVector(v, v, {0, 0, 0, 2});  // out may be the source
  ExpectVector(v, {4, 8, 12}, 0);
}

TEST(Quaternion, RotateAboutPivotTurnsThePivotMinusThePoint) {
  const TQuaternion identity;
  TQuaternion quarterAboutZ;
  QuatFromEuler(quarterAboutZ, 0, 0, kHalfPi);
  // The difference is turned and the pivot added back: point 3 with pivot 1 gives (1 - 3) + 1 =
  // -1. The identity therefore mirrors a point through the pivot instead of leaving it in place.
  const struct {
    TQuaternion q;
    TVector3 point, pivot, expected;
  } cases[] = {
      {identity, {1, 2, 3}, {0, 0, 0}, {-1, -2, -3}},
      {identity, {3, 0, 0}, {1, 0, 0}, {-1, 0, 0}},
      {quarterAboutZ, {1, 0, 0}, {0, 0, 0}, {0, -1, 0}},
      // A bullet's body-space velocity points backwards; the rule turns it along the nose.
      {identity, {-1500, 0, 0}, {0, 0, 0}, {1500, 0, 0}},
  };
  for (const auto& c : cases) {
    // The routine changes its point in place, so it works on a copy of the constant case.
    TVector3 point = c.point;
    RotateAboutPivot(point, c.q, c.pivot);
    ExpectVector(point, c.expected);
  }
}

}  // namespace
