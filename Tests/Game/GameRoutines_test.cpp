#include "Game/GameRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(GameRoutinesTest, AxisHalvesOfKeysAndAnalogInputs) {
  struct Case {
    bool down;
    std::int32_t axis;
    float negative, positive;
  } const cases[] = {
      {true, 0, 1, 1},                                // a key held down reads 1 for both halves
      {false, 0, 0, 0},       {true, -500, 0.5f, 0},  // a joystick axis at -500
      {false, 750, 0, 0.75f}, {true, 1000, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(AxisHalf(c.down, c.axis, false), c.negative) << c.axis;
    EXPECT_FLOAT_EQ(AxisHalf(c.down, c.axis, true), c.positive) << c.axis;
  }
}

TEST(GameRoutinesTest, ClampTakesMinimumMaximumValue) {
  EXPECT_EQ(Clamp(0, 1, 1.5f), 1);
  EXPECT_EQ(Clamp(0, 1, -0.5f), 0);
  EXPECT_EQ(Clamp(0, 1, 0.25f), 0.25f);
}

TEST(GameRoutinesTest, BodyToWorldIsTheTurnNegated) {
  // No turn: the vector negated. A yaw of a quarter turn about y takes the body's -x (thrust
  // axis) to the world's z and back: body (-1, 0, 0) becomes -R (-1, 0, 0) = R (1, 0, 0).
  const TVector3 still = BodyToWorld({-1, 2, 3}, {0, 0, 0});
  EXPECT_FLOAT_EQ(still.x, 1);
  EXPECT_FLOAT_EQ(still.y, -2);
  EXPECT_FLOAT_EQ(still.z, -3);
  const float quarter = std::numbers::pi_v<float> / 2;
  const TVector3 turnedAboutZ = BodyToWorld({-1, 0, 0}, {0, 0, quarter});
  EXPECT_NEAR(turnedAboutZ.x, 0, 1e-6f);
  EXPECT_NEAR(turnedAboutZ.y, 1, 1e-6f) << "a turn about z lifts the nose (+x) toward +y";
  const TVector3 input = {4, 5, 6};
  TQuaternion identity;
  const TVector3 copy = RotateVector(input, identity, {1, 1, 1});
  EXPECT_FLOAT_EQ(copy.x, -2) << "pivot + (pivot - v)";
  EXPECT_FLOAT_EQ(input.x, 4) << "the input stays as it was";
}

TEST(GameRoutinesTest, GeneralFloatText) {
  struct Case {
    double value;
    const char* text;
  } const cases[] = {
      {0, "0"},
      {5000, "5000"},
      {-2000, "-2000"},
      {1.5, "1.5"},
      {static_cast<double>(0.1f), "0.100000001490116"},
      {static_cast<double>(-48.0947f), "-48.0946998596191"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346E15"},
      {0.00001, "0.00001"},
      {0.0000015, "1.5E-6"},
      {-1e-7, "-1E-7"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToGeneralText(c.value), c.text) << c.text;
}

}  // namespace
