/*
 * Checks the conversions between Euler angles, quaternions and matrices against rotation formulas
 * written out here. The first three tests form a chain over one table of angles: the quaternion is
 * compared with turns about single axes, the matrix with the quaternion, and the angles read back
 * with the matrix they came from. When several fail together, the earliest link is the one to look
 * at first. The last two tests cover exact gimbal lock and a scaled matrix.
 */
#include "Platform/Physics/PhysicsRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using Platform::PhysicsMatrix;
using Platform::PhysicsQuaternion;
using Platform::PhysicsVector;

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// The engine's angle triples, including the edges of the principal ranges and pitch (y) at and
// around +-pi/2, where x and z turn about the same axis.
const PhysicsVector kAngles[] = {
    {0, 0, 0},
    {0.3f, 0, 0},
    {0, 0.3f, 0},
    {0, 0, 0.3f},
    {0.5f, -0.7f, 1.1f},
    {-2.9f, 1.2f, -0.4f},
    {3.1f, -1.4f, 3.1f},
    {-3.1f, 0.1f, -3.1f},
    {1, 1.5f, -2},
    {1, -1.5f, 2},
    {0.2f, 1.5706f, 0.7f},
    {-0.6f, -1.5706f, 2.5f},
    {0.4f, 1.57079f, -0.3f},
    {2.2f, -1.57079f, 0.9f},
    {0.8f, kHalfPi, 0.3f},
    {-1.3f, -kHalfPi, 1.9f},
    {0.1f, 1.5707963f, 0},
    {0, -1.5707963f, 0.5f},
};

// Vector rotations written independently of the layer: about one axis, right-handed.
PhysicsVector AboutX(PhysicsVector v, double a) {
  // The sums run in double and are narrowed once at the end, which keeps the reference's own
  // rounding below the tolerances used in the tests.
  return {v.x, float(v.y * std::cos(a) - v.z * std::sin(a)),
          float(v.y * std::sin(a) + v.z * std::cos(a))};
}
PhysicsVector AboutY(PhysicsVector v, double a) {
  return {float(v.x * std::cos(a) + v.z * std::sin(a)), v.y,
          float(-v.x * std::sin(a) + v.z * std::cos(a))};
}
// A quarter turn takes (1, 0, 0) to (0, 1, 0), which fixes the sign convention.
PhysicsVector AboutZ(PhysicsVector v, double a) {
  return {float(v.x * std::cos(a) - v.y * std::sin(a)),
          float(v.x * std::sin(a) + v.y * std::cos(a)), v.z};
}

// q v q* by quaternion products, apart from the expanded form that Base::Rotate uses.
PhysicsVector RotateByProducts(const PhysicsQuaternion& q, const PhysicsVector& v) {
  // The conjugate undoes the turn only for a quaternion of length 1. The vector travels as a
  // quaternion with w = 0.
  const PhysicsQuaternion conjugate{-q.x, -q.y, -q.z, q.w};
  const PhysicsQuaternion result = Base::Multiply(Base::Multiply(q, {v.x, v.y, v.z, 0}), conjugate);
  return {result.x, result.y, result.z};
}

// The angles serve only the failure message, to show which triple of the table went wrong.
void ExpectNear(const PhysicsVector& actual, const PhysicsVector& expected, float tolerance,
                const PhysicsVector& angles) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << angles.x << " " << angles.y << " " << angles.z;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << angles.x << " " << angles.y << " " << angles.z;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << angles.x << " " << angles.y << " " << angles.z;
}

TEST(PhysicsRotationTest, QuaternionTurnsAboutXThenYThenZ) {
  const PhysicsVector probe{0.3f, -1.2f, 2.0f};
  for (const PhysicsVector& a : kAngles) {
    // The innermost call acts first, and all three turns are about the fixed world axes. Another
    // nesting would give a different rotation for the mixed triples.
    const PhysicsVector expected = AboutZ(AboutY(AboutX(probe, a.x), a.y), a.z);
    const PhysicsQuaternion q = Platform::QuaternionFromEulerAngles(a);
    ExpectNear(RotateByProducts(q, probe), expected, 2e-6f, a);
  }
}

TEST(PhysicsRotationTest, MatrixMapsRowVectorsAsTheQuaternionTurnsThem) {
  const PhysicsVector probe{-1.5f, 0.25f, 0.75f};
  const PhysicsVector translation{4, 5, 6};
  for (const PhysicsVector& a : kAngles) {
    const PhysicsQuaternion q = Platform::QuaternionFromEulerAngles(a);
    const PhysicsMatrix m = Platform::MatrixFromQuaternion(q, translation);
    // A direction must ignore the translation; if (4, 5, 6) leaked in, the result would be off by
    // whole units.
    ExpectNear(Base::TransformDirection(probe, m), RotateByProducts(q, probe), 2e-6f, a);
    EXPECT_EQ(m.Translation().x, 4);
    EXPECT_EQ(m.Translation().z, 6);
    EXPECT_EQ(m.At(0, 3), 0);
    EXPECT_EQ(m.At(3, 3), 1);
  }
}

TEST(PhysicsRotationTest, EulerAnglesInvertTheQuaternionComposition) {
  for (const PhysicsVector& a : kAngles) {
    const PhysicsMatrix m = Platform::MatrixFromQuaternion(Platform::QuaternionFromEulerAngles(a));
    const PhysicsVector e = Platform::EulerAnglesFromMatrix(m);
    // The angles found give back the same rotation everywhere, gimbal lock included.
    const PhysicsMatrix again =
        Platform::MatrixFromQuaternion(Platform::QuaternionFromEulerAngles(e));
    // Rotations are compared here rather than angles, because near pitch +-pi/2 different x and z
    // can describe the same turn.
    for (int row = 0; row < 3; ++row) ExpectNear(again.Row(row), m.Row(row), 2e-6f, a);
    // Away from it they are the very angles, each in its principal range.
    if (std::fabs(a.y) < 1.5f) ExpectNear(e, a, 2e-6f, a);
    EXPECT_LE(std::fabs(e.y), kHalfPi + 1e-6f);
  }
}

TEST(PhysicsRotationTest, GimbalLockPutsTheWholeTurnIntoX) {
  for (const float pitch : {kHalfPi, -kHalfPi}) {
    PhysicsMatrix m =
        Platform::MatrixFromQuaternion(Platform::QuaternionFromEulerAngles({0.9f, pitch, 0.4f}));
    // The cosine of a float pi/2 is not exactly 0, so the entries are set by hand to reach the
    // exact case.
    m.At(0, 0) = m.At(0, 1) = 0;  // exactly vertical x axis
    m.At(0, 2) = pitch > 0 ? -1.0f : 1.0f;
    const PhysicsVector e = Platform::EulerAnglesFromMatrix(m);
    EXPECT_EQ(e.z, 0);
    EXPECT_NEAR(e.y, pitch, 1e-6f);
    // With the pitch up the x and z turns oppose each other and leave 0.9 - 0.4 = 0.5; with it
    // down they add up to 1.3.
    EXPECT_NEAR(e.x, pitch > 0 ? 0.9f - 0.4f : 0.9f + 0.4f, 1e-5f);
  }
}

TEST(PhysicsRotationTest, ScaledMatrixGivesTheAnglesOfItsRotation) {
  const PhysicsVector a{0.7f, -0.3f, 1.9f};
  PhysicsMatrix m = Platform::MatrixFromQuaternion(Platform::QuaternionFromEulerAngles(a));
  // The rows now have length 3 instead of 1. An arc sine taken straight from an element would find
  // a pitch of about 1.09 in size instead of 0.3, so the scale has to cancel out.
  for (auto& row : m.m)
    for (float& value : row) value *= 3;
  ExpectNear(Platform::EulerAnglesFromMatrix(m), a, 2e-6f, a);
}

}  // namespace
