/*
 * Checks the flight arithmetic on plain numbers, with no engine, body or window. ApproachControls
 * eases the current controls toward their targets once per fixed step, and ComputeFlightForces
 * turns controls, angles, speed and mass into a force and a torque. Speed is the distance covered
 * in the last step; it sets the lift, which in turn scales the control torques. Each test varies
 * one of these inputs and holds the rest.
 */
#include "Game/FlightModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kMass = 1000;
// Negative because +y is up; the expected forces below carry this sign.
constexpr float kGravity = -98;

TEST(FlightModelTest, ThrottleClosesASixtiethOfItsGapPerStep) {
  TVehicleControls controls;
  const TVehicleControls targets{1, 1, 0, 0};
  for (int step = 1; step <= 60; ++step) {
    ApproachControls(controls, targets);
    // Each step leaves 59/60 of the gap, so the remainder after n steps is that fraction to the
    // power n: about 0.365 after 60, a throttle of 0.635.
    EXPECT_NEAR(controls.Throttle, 1 - std::pow(59.0 / 60.0, step), 1e-5) << step;
    if (step == 20) {
      // Pitch keeps 5/6 of its gap per step: 1 - (5/6)^20 is about 0.974.
      EXPECT_NEAR(controls.Pitch, 0.97, 0.01) << "a sixth of the gap per step";
    }
  }
  EXPECT_NEAR(controls.Throttle, 0.63, 0.01) << "after one second";
  // Back toward zero from both sides.
  ApproachControls(controls, TVehicleControls{});
  // One step back takes 0.635 to about 0.625.
  EXPECT_LT(controls.Throttle, 0.63f);
  TVehicleControls negative{0, -1, -1, -1};
  ApproachControls(negative, TVehicleControls{});
  EXPECT_NEAR(negative.Roll, -1 + 1.0f / 6.0f, 1e-4);
}

TEST(FlightModelTest, LiftAndDampingGrowWithTheDistanceOfTheLastStep) {
  const TFlightConstants constants;
  struct Case {
    float speed, lift;
  } const cases[] = {{0, 0}, {1, 0.2f}, {2.5f, 0.5f}, {5, 1}, {20, 1}};
  for (const Case& c : cases) {
    const TFlightForces forces =
        ComputeFlightForces(constants, TVehicleControls{}, {0, 0, 0}, c.speed, kMass, kGravity);
    EXPECT_FLOAT_EQ(forces.Lift, c.lift) << c.speed;
    EXPECT_FLOAT_EQ(forces.Damping, c.lift) << c.speed;
    // What lift does not carry falls at twice the gravity.
    EXPECT_FLOAT_EQ(forces.Force.y, kGravity * (1 - c.lift) * kMass * 2) << c.speed;
  }
}

TEST(FlightModelTest, AtRestGravityActsTwiceAndNoControlTurns) {
  // Full deflection and tilted angles show that the missing speed alone removes the torque.
  // Throttle stays 0 so that no thrust enters the force.
  const TVehicleControls full{0, 1, 1, 1};
  const TFlightForces forces =
      ComputeFlightForces(TFlightConstants{}, full, {0.3f, 0.2f, 0.1f}, 0, kMass, kGravity);
  EXPECT_FLOAT_EQ(forces.Force.y, 2 * kMass * kGravity);
  EXPECT_FLOAT_EQ(forces.Force.x, 0);
  EXPECT_FLOAT_EQ(forces.Torque.x, 0);
  EXPECT_FLOAT_EQ(forces.Torque.y, 0);
  EXPECT_FLOAT_EQ(forces.Torque.z, 0);
}

TEST(FlightModelTest, ThrustPushesAlongTheNose) {
  const TFlightConstants constants;
  // A speed of 5 is the least that gives full lift, leaving thrust as the only force.
  const TFlightForces level = ComputeFlightForces(constants, TVehicleControls{0.5f, 0, 0, 0},
                                                  {0, 0, 0}, 5, kMass, kGravity);
  EXPECT_FLOAT_EQ(level.Force.x, 0.5f * constants.Thrust) << "the nose is the body's +x";
  EXPECT_FLOAT_EQ(level.Force.y, 0) << "full lift cancels gravity";
  // Nose turned a quarter turn up (about z): thrust lifts.
  const float quarter = std::numbers::pi_v<float> / 2;
  const TFlightForces climbing = ComputeFlightForces(constants, TVehicleControls{1, 0, 0, 0},
                                                     {0, 0, quarter}, 5, kMass, kGravity);
  // The tolerance is absolute because the cosine of a float quarter turn is not exactly 0, and
  // thrust multiplies the remainder.
  EXPECT_NEAR(climbing.Force.x, 0, 1);
  EXPECT_NEAR(climbing.Force.y, constants.Thrust, 1);
}

TEST(FlightModelTest, ControlTorquesGoThroughTheBodyToWorldRule) {
  const TFlightConstants constants;
  const float quarter = std::numbers::pi_v<float> / 2;
  // Torque is control times lift times the strength of the axis, sign flipped: pitch -0.5 at lift
  // 0.5 gives 0.25 * 100000 = 25000 about z.
  struct Case {
    TVehicleControls controls;
    TVector3 angles;
    float lift;  // speed / 5
    TVector3 torque;
  } const cases[] = {
      // Body space (roll, yaw, pitch) about (x, y, z), negated by the rule.
      {{0, 0, 0, 1}, {0, 0, 0}, 1, {-250000, 0, 0}},
      {{0, 0, 1, 0}, {0, 0, 0}, 1, {0, -50000, 0}},
      {{0, 1, 0, 0}, {0, 0, 0}, 1, {0, 0, -100000}},
      {{0, -0.5f, 0, 0}, {0, 0, 0}, 0.5f, {0, 0, 25000}},
      // Turned a quarter about y, the body's x axis lies on the world's -z.
      {{0, 0, 0, 1}, {0, quarter, 0}, 1, {0, 0, 250000}},
  };
  for (const Case& c : cases) {
    // Turns the wanted lift back into a speed, 0.5 into 2.5; lifts above 1 would be capped.
    const TFlightForces forces =
        ComputeFlightForces(constants, c.controls, c.angles, c.lift * 5, kMass, kGravity);
    EXPECT_NEAR(forces.Torque.x, c.torque.x, 0.5f);
    EXPECT_NEAR(forces.Torque.y, c.torque.y, 0.5f);
    EXPECT_NEAR(forces.Torque.z, c.torque.z, 0.5f);
  }
}

}  // namespace
