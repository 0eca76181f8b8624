// The engine's free routines: the random generator, matrices against hand-computed values, and
// the geometric tests.
#include "Engine/Vantor3DUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/App/Application.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// With the default tolerance of 0 this is an exact comparison, so callers whose results carry
// rounding must pass one.
void ExpectVector(const TVector3& actual, float x, float y, float z, float tolerance = 0) {
  EXPECT_NEAR(actual.x, x, tolerance);
  EXPECT_NEAR(actual.y, y, tolerance);
  EXPECT_NEAR(actual.z, z, tolerance);
}

// The array reference keeps the 4x4 size in the type and lets callers pass another matrix's `m` as
// the expected values.
void ExpectMatrix(const TMatrix& actual, const float (&expected)[4][4], float tolerance) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      EXPECT_NEAR(actual.m[row][column], expected[row][column], tolerance)
          << "row " << row << " column " << column;
    }
  }
}

// Each draw sets seed = seed * 134775813 + 1 modulo 2^32 and returns the high 32 bits of seed *
// range. From seed 0 the seed becomes 1, and 1000000 / 2^32 gives 0; next it is 134775814, and
// 134775814 * 1000000 / 2^32 gives 31379.
TEST(RandomGenerator, AdvancesTheSeedAndTakesTheHighWord) {
  SetRandomSeed(0);
  EXPECT_EQ(Random(1000000), 0);
  EXPECT_EQ(GetRandomSeed(), 1u);
  EXPECT_EQ(Random(1000000), 31379);
  EXPECT_EQ(Random(1000000), 861048);
  EXPECT_EQ(GetRandomSeed(), 3698175007u);
  EXPECT_EQ(Random(0), 0);
}

TEST(RandomGenerator, RandomFloatStaysInItsRange) {
  // The last seed used is 3950617249; the next step, 4074074038, passes the bound while still
  // below 2^32, so the unsigned counter ends the loop without wrapping.
  for (std::uint32_t seed = 1; seed < 4000000000u; seed += 123456789u) {
    SetRandomSeed(seed);
    const float value = RandomFloat(2.5f);
    EXPECT_GE(value, 0.0f);
    EXPECT_LT(value, 2.5f);
    // A whole number of steps of 0.00001.
    EXPECT_EQ(value, static_cast<float>(std::nearbyint(value * 100000.0) * 0.00001));
    // The bound is the largest size of a signed 32-bit count of steps: 2^31 * 0.00001 =
    // 21474.83648.
    EXPECT_LE(std::fabs(RandomFloat(-1)), 21474.84f);
  }
  // A zero range still uses up a draw, so the seed moves on by one step although the result is
  // fixed.
  SetRandomSeed(7);
  EXPECT_EQ(RandomFloat(0), 0.0f);
  EXPECT_EQ(GetRandomSeed(), 7u * 134775813u + 1u);
}

TEST(RandomGenerator, RandomRangeFollowsTheSignsOfItsBounds) {
  SetRandomSeed(99);
  EXPECT_EQ(RandomRange(5, 5), 5.0f);
  EXPECT_EQ(GetRandomSeed(), 99u);  // equal bounds do not draw

  bool sawTopOfNegativeRange = false;
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    SetRandomSeed(seed * 40000000u);
    const float negative = RandomRange(-10, -5);
    // When both bounds are negative the draw is taken off max, which makes min the open end: (-10,
    // -5]. A range that crosses zero adds the draw to min, so there max is the open end: [-1, 1).
    EXPECT_GT(negative, -10.0f);
    EXPECT_LE(negative, -5.0f);
    sawTopOfNegativeRange = sawTopOfNegativeRange || negative == -5.0f;
    const float mixed = RandomRange(-1, 1);
    EXPECT_GE(mixed, -1.0f);
    EXPECT_LT(mixed, 1.0f);
  }
  EXPECT_TRUE(sawTopOfNegativeRange);  // seed 0 draws 0, which lands on max

  // A draw of 0 shows which end each pair measures from.
  const struct {
    // The pair -3, 0 pins the border case: a max of 0 does not count as negative, so the range
    // starts at min.
    float min, max, expected;
  } zeroDraws[] = {{-10, -5, -5}, {-1, 1, -1}, {2, 4, 2}, {-3, 0, -3}};
  for (const auto& c : zeroDraws) {
    SetRandomSeed(0);
    EXPECT_EQ(RandomRange(c.min, c.max), c.expected) << c.min << " " << c.max;
  }

  SetRandomSeed(1234);
  const float reversed = RandomRange(6, 1);
  SetRandomSeed(1234);
  // Reversed bounds are not swapped: the span 1 - 6 = -5 goes to RandomFloat as it is, and the
  // result is added to the first bound.
  EXPECT_EQ(reversed, 6 + RandomFloat(-5));
  EXPECT_EQ(GetRandomSeed(), 1234u * 134775813u + 1u);  // exactly one draw
}

TEST(RandomGenerator, RandomVec3DrawsXThenYThenZ) {
  SetRandomSeed(5);
  TVector3 v;
  // The equal y bounds take no draw, so z gets the second number of the sequence. If y drew as
  // well, z would get the third and the last check would fail.
  RandomVec3({0, 3, 0}, {1, 3, 1}, v);
  EXPECT_EQ(v.y, 3.0f);
  SetRandomSeed(5);
  const float x = RandomFloat(1);
  const float z = RandomFloat(1);
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.z, z);
}

TEST(VectorArithmetic, ComputesPerComponentAndGeometricResults) {
  TVector3 v;
  VecCross({1, 0, 0}, {0, 1, 0}, v);
  ExpectVector(v, 0, 0, 1);
  VecCross({1, 2, 3}, {4, 5, 6}, v);
  ExpectVector(v, -3, 6, -3);
  v = {1, 2, 3};
  VecMul(v, {2, 3, 4}, v);  // out may be an input
  ExpectVector(v, 2, 6, 12);
  EXPECT_EQ(VecDot({1, 2, 3}, {4, 5, 6}), 32.0f);
  // The differences are 3, 4 and 12, and 9 + 16 + 144 = 169, the square of 13.
  EXPECT_EQ(VecDistance({1, 1, 1}, {4, 5, 13}), 13.0f);
  EXPECT_EQ(PointDistance({1, 1, 1}, {4, 5, 13}), 13.0f);
  // The result is the float's IEEE 754 bit pattern, not its rounded value.
  EXPECT_EQ(FloatToDWord(1.0f), 0x3F800000u);
  EXPECT_EQ(FloatToDWord(-2.0f), 0xC0000000u);
  // A zero vector has no direction and gives zeros rather than a division by zero; v held (2, 6,
  // 12) before, so the zeros must have been written.
  Vec3Normalize(v, {0, 0, 0});
  ExpectVector(v, 0, 0, 0);
  Vec3Normalize(v, {3, 0, 4});
  ExpectVector(v, 0.6f, 0, 0.8f, 1e-7f);
}

// Points are row vectors, so the first three rows show where the x, y and z axes go, each with the
// scale of 2. The last row stays (1, 2, 3) because translation comes last and is not scaled. The
// rotation vector holds yaw in x, pitch in y and roll in z.
TEST(Matrices, WorldMatrixIsScaleThenYawPitchRollThenTranslation) {
  const struct {
    TVector3 rotation;
    float expected[4][4];
  } cases[] = {
      // Yaw turns x toward -z, pitch turns y toward +z, roll turns x toward +y.
      {{kPi / 2, 0, 0}, {{0, 0, -2, 0}, {0, 2, 0, 0}, {2, 0, 0, 0}, {1, 2, 3, 1}}},
      {{0, kPi / 2, 0}, {{2, 0, 0, 0}, {0, 0, 2, 0}, {0, -2, 0, 0}, {1, 2, 3, 1}}},
      {{0, 0, kPi / 2}, {{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}}},
      // Pitch before yaw: y goes to +z, then to +x.
      {{kPi / 2, kPi / 2, 0}, {{0, 0, -2, 0}, {2, 0, 0, 0}, {0, -2, 0, 0}, {1, 2, 3, 1}}},
  };
  for (const auto& c : cases) {
    TMatrix world;
    MakeWorldMatrix({1, 2, 3}, c.rotation, {2, 2, 2}, world);
    ExpectMatrix(world, c.expected, 1e-6f);
  }
}

// Both routes take yaw, pitch and roll in the same order, so a swapped axis or a flipped sign in
// one of them shows up as a difference.
TEST(Matrices, QuaternionMatrixMatchesTheYawPitchRollMatrix) {
  const TVector3 angles[] = {{0.3f, -1.1f, 2.0f}, {kPi / 2, kPi / 3, -kPi / 5}, {0, 0, 0}};
  for (const TVector3& a : angles) {
    TQuaternion q;
    QuaternionRotationYawPitchRoll(q, a.x, a.y, a.z);
    TMatrix fromQuaternion, direct;
    MatrixRotationQuaternion(fromQuaternion, q);
    MatrixRotationYawPitchRoll(direct, a.x, a.y, a.z);
    ExpectMatrix(fromQuaternion, direct.m, 1e-6f);
  }
}

TEST(Matrices, InverseUndoesTheMatrix) {
  TMatrix world, inverse, product;
  // The uneven scale matters: with a pure rotation, a transposed block would pass as the inverse.
  MakeWorldMatrix({10, -20, 30}, {0.4f, 0.2f, -0.7f}, {2, 3, 0.5f}, world);
  ASSERT_TRUE(MatrixInverse(inverse, world));
  MatrixMultiply(product, world, inverse);
  // A default-constructed TMatrix is the identity.
  ExpectMatrix(product, TMatrix{}.m, 1e-5f);

  ASSERT_TRUE(InvertAffineMatrix(inverse, world));
  MatrixMultiply(product, world, inverse);
  ExpectMatrix(product, TMatrix{}.m, 1e-5f);

  // A y scale of 0 makes the determinant 0. The 42 marks a cell to show that a failed inversion
  // leaves its output alone.
  TMatrix singular, untouched;
  MatrixScaling(singular, 1, 0, 1);
  untouched.m[0][1] = 42;
  EXPECT_FALSE(MatrixInverse(untouched, singular));
  EXPECT_EQ(untouched.m[0][1], 42.0f);
}

TEST(Matrices, AffineInverseRefusesAFourthColumnOtherThanIdentity) {
  TMatrix projection;
  MatrixPerspectiveFovLH(projection, kPi / 2, 4.0f / 3, 1, 100);
  // For a 90 degree field of view the y factor is 1 / tan(45°) = 1 and the x factor is 1 / (4/3) =
  // 0.75. The fourth column copies z into w, which an affine matrix never does.
  const float expected[4][4] = {
      {0.75f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 100.0f / 99, 1}, {0, 0, -100.0f / 99, 0}};
  ExpectMatrix(projection, expected, 1e-6f);

  TMatrix out;
  out.m[2][2] = 42;
  EXPECT_FALSE(InvertAffineMatrix(out, projection));
  EXPECT_EQ(out.m[2][2], 42.0f);

  // The fourth column is compared with a tolerance: an error of 0.0005 passes and 0.002 does not.
  // The corner goes back to 1 so that the refusal rests on `m[1][3]` alone.
  TMatrix nearlyAffine;
  nearlyAffine.m[3][3] = 1.0005f;
  EXPECT_TRUE(InvertAffineMatrix(out, nearlyAffine));
  nearlyAffine.m[3][3] = 1;
  nearlyAffine.m[1][3] = 0.002f;
  EXPECT_FALSE(InvertAffineMatrix(out, nearlyAffine));
}

TEST(Matrices, AffineInverseRefusesASingularBlock) {
  TMatrix flattened, out;
  // Scaling comes before rotation, so the y row is all zeros whatever the angles. The fourth
  // column is valid here, which leaves the 3x3 block as the reason for the refusal.
  MakeWorldMatrix({1, 2, 3}, {0.3f, 0.1f, 0}, {1, 0, 1}, flattened);
  out.m[0][0] = 42;
  EXPECT_FALSE(InvertAffineMatrix(out, flattened));
  EXPECT_EQ(out.m[0][0], 42.0f);
}

TEST(Matrices, TransformCoordDividesByW) {
  TMatrix projection;
  MatrixPerspectiveFovLH(projection, kPi / 2, 1, 1, 100);
  TVector3 v;
  Vec3TransformCoord(v, {0, 0, 1}, projection);
  ExpectVector(v, 0, 0, 0, 1e-6f);
  // At z = 100 w is 100 too, so x becomes 50 / 100 = 0.5 and the depth is 1 at the far plane; the
  // point before it sits on the near plane, with depth 0.
  Vec3TransformCoord(v, {50, 0, 100}, projection);
  ExpectVector(v, 0.5f, 0, 1, 1e-6f);

  TMatrix translation;
  MatrixTranslation(translation, 1, 2, 3);
  Vec3TransformCoord(v, {1, 1, 1}, translation);
  ExpectVector(v, 2, 3, 4);
  // Normals skip the translation row, so the same matrix leaves this one unchanged.
  Vec3TransformNormal(v, {1, 1, 1}, translation);
  ExpectVector(v, 1, 1, 1);
}

// The turn acts on the offset from the pivot. In the last case the offset (1, 0, 0) goes to (0, 1,
// 0) by z, then to (0, 0, 1) by y, and adding the pivot gives (1, 0, 1); with y first the result
// would be (1, 1, 0).
TEST(Geometry, RotatePointAroundTurnsZThenYThenX) {
  const struct {
    TVector3 point;
    TVector3 angles;
    TVector3 expected;  // the pivot is (1, 0, 0)
  } cases[] = {
      {{2, 0, 0}, {0, 0, kPi / 2}, {1, 1, 0}},        // x-y plane
      {{1, 1, 0}, {0, kPi / 2, 0}, {1, 0, 1}},        // y-z plane
      {{2, 0, 0}, {kPi / 2, 0, 0}, {1, 0, 1}},        // x-z plane, against the world matrix's yaw
      {{2, 0, 0}, {0, kPi / 2, kPi / 2}, {1, 0, 1}},  // z first (to y), then y (to z)
  };
  for (const auto& c : cases) {
    TVector3 out;
    RotatePointAround({1, 0, 0}, c.point, c.angles, out);
    ExpectVector(out, c.expected.x, c.expected.y, c.expected.z, 1e-6f);
  }
}

// The segment's ends must lie strictly on opposite sides of the polygon's plane, in either order,
// and the crossing point must be inside. The slanted segment crosses z = 0 at 2/5 of its length,
// at (0.9, 0.7), within the triangle.
TEST(Geometry, PointInPolygonNeedsACrossingInside) {
  const TVector3 triangle[] = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}};
  const TVector3 square[] = {{0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5}};
  const TVector3 flat[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  const struct {
    const TVector3* polygon;
    int corners;
    TVector3 from, to;
    bool expected;
  } cases[] = {
      {triangle, 3, {1, 1, -1}, {1, 1, 1}, true},
      {triangle, 3, {1, 1, 1}, {1, 1, -1}, true},
      {triangle, 3, {0.5f, 0.5f, -2}, {1.5f, 1.0f, 3}, true},  // slanted
      {triangle, 3, {2, 2, -1}, {2, 2, 1}, false},             // outside
      {triangle, 3, {1, 1, 0}, {1, 1, 1}, false},              // an end on the plane
      {triangle, 3, {1, 1, 1}, {1, 1, 2}, false},              // one side
      {square, 4, {1, 1, 0}, {1, 1, 10}, true},
      {square, 4, {3, 1, 0}, {3, 1, 10}, false},
      {flat, 3, {0, 0, -1}, {1, 1, 5}, false},      // no area
      {triangle, 2, {1, 1, -1}, {1, 1, 1}, false},  // too few corners for a plane
  };
  for (const auto& c : cases) {
    const TVector3 segment[] = {c.from, c.to};
    EXPECT_EQ(PointInPolygon(c.polygon, segment, c.corners), c.expected)
        << c.from.x << "," << c.from.y << "," << c.from.z;
  }
}

// Only the centre's distance from the endless line counts, and it must be below the radius: (5, 1,
// 0) is 1 away from the x axis and hits, while (5, 2, 0) is exactly 2 away and misses.
TEST(Geometry, RayHitsSphereTestsTheWholeLine) {
  const struct {
    TVector3 direction, center;
    float radius;
    bool expected;
  } cases[] = {
      {{1, 0, 0}, {5, 1, 0}, 2, true},
      {{10, 0, 0}, {5, 1, 0}, 2, true},  // the direction's length does not matter
      {{1, 0, 0}, {-5, 1, 0}, 2, true},  // behind the start
      {{1, 0, 0}, {5, 2, 0}, 2, false},  // touching only
      {{1, 0, 0}, {5, 3, 0}, 2, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RayHitsSphere({0, 0, 0}, c.direction, c.center, c.radius), c.expected)
        << c.center.x << "," << c.center.y;
  }
}

// Each call moves the value by (target - value) * step / time constant, with the time constant
// passed before the step: 3 + 8 * 0.02 / 0.04 = 7.
TEST(Smoothing, TimeConstantOfOneStepJumpsAndOfTwoStepsGoesHalfWay) {
  float value = 3;
  SmoothFloat(value, 11, 0.02f, 0.02f);
  EXPECT_EQ(value, 11.0f);
  value = 3;
  SmoothFloat(value, 11, 0.04f, 0.02f);
  EXPECT_EQ(value, 7.0f);

  TVector3 v{3, -4, 0.1f};
  SmoothVec3(v, {11, 4, 0.3f}, 0.016f, 0.016f);
  ExpectVector(v, 11, 4, 0.3f);
  v = {3, -4, 1};
  SmoothVec3(v, {11, 4, 1}, 0.05f, 0.025f);
  ExpectVector(v, 7, 0, 1);
}

TEST(DisplayModes, MatchOnlyAListedModeExactly) {
  EXPECT_FALSE(DisplayModeSupported(1, 1, 7));
  const std::vector<Platform::DisplayMode> modes = Platform::ListDisplayModes();
  // The modes depend on the machine running the test, so without a list only the refusal above can
  // be checked.
  if (modes.empty()) GTEST_SKIP() << "the display lists no modes";
  const Platform::DisplayMode& mode = modes.front();
  EXPECT_TRUE(DisplayModeSupported(mode.width, mode.height, mode.bitsPerPixel));
  // Width and height still match here, so the colour depth alone must cause the refusal.
  EXPECT_FALSE(DisplayModeSupported(mode.width, mode.height, mode.bitsPerPixel + 1));
}

}  // namespace
