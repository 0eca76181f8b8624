#include "Game/FlightModel.h"

#include "Game/GameRoutines.h"

namespace {

constexpr float kStep = 0.016666668f;
constexpr float kThrottleTime = 1.0f;
constexpr float kSurfaceTime = 0.1f;
// The engine's thrust acts this far behind the body origin, along the body's x axis.
constexpr TVector3 kThrustArm = {-4, 0, 0};

void Approach(float& value, float target, float timeConstant) {
  value = value - (value - target) / (timeConstant / kStep);
}

}  // namespace

void ApproachControls(TVehicleControls& controls, const TVehicleControls& targets) {
  Approach(controls.Throttle, targets.Throttle, kThrottleTime);
  Approach(controls.Pitch, targets.Pitch, kSurfaceTime);
  Approach(controls.Yaw, targets.Yaw, kSurfaceTime);
  Approach(controls.Roll, targets.Roll, kSurfaceTime);
}

TFlightForces ComputeFlightForces(const TFlightConstants& constants,
                                  const TVehicleControls& controls, const TVector3& angles,
                                  float speed, float mass, float gravity) {
  TFlightForces out;
  // Thrust pushes along the body's -x in body space, which the body-to-world rule turns into
  // the nose direction.
  const TVector3 thrust = {controls.Throttle * constants.Thrust * -1, 0, 0};
  TVector3 force = thrust;
  TVector3 torque = Cross(kThrustArm, thrust);

  out.Lift = Clamp(0, 1, speed * constants.LiftFactor);
  out.Damping = Clamp(0, 1, speed * constants.DampingFactor);
  const TVector3 control = {controls.Roll * constants.RollTorque * out.Lift,
                            controls.Yaw * constants.YawTorque * out.Lift,
                            controls.Pitch * constants.PitchTorque * out.Lift};
  torque += control;

  out.Force = BodyToWorld(force, angles);
  out.Torque = BodyToWorld(torque, angles);
  // What lift does not carry falls at twice the world's gravity.
  out.Force.y += gravity * (1 - out.Lift) * mass * 2;
  return out;
}
