// The aircraft's flight model as plain arithmetic: the controls' approach to their targets once
// per physics step, and the force and torque of one step from the smoothed controls, the distance
// covered in the last step and the body's Euler angles. Vectors are in body space until the end,
// where the body-to-world rule turns them (GameRoutines.h). Depends on the engine's maths only.
#pragma once

#include "Engine/Vantor3DUtils.h"

struct TVehicleControls {
  float Throttle = 0;
  float Pitch = 0;
  float Yaw = 0;
  float Roll = 0;
};

// The aircraft's constants, as its loading sets them.
struct TFlightConstants {
  float Thrust = 1200000;  // force at full throttle
  float PitchTorque = 100000;
  float YawTorque = 50000;
  float RollTorque = 250000;
  float LiftFactor = 0.2f;     // lift per unit of distance covered in one step
  float DampingFactor = 0.2f;  // linear damping per unit of distance covered in one step
};

// Once per physics step, whatever its length: the throttle closes a sixtieth of its gap, the
// control surfaces about a sixth.
void ApproachControls(TVehicleControls& controls, const TVehicleControls& targets);

struct TFlightForces {
  TVector3 Force;     // world space
  TVector3 Torque;    // world space
  float Lift = 0;     // 0 to 1
  float Damping = 0;  // 0 to 1, the body's linear damping for the step
};

// speed: the distance the body covered in the last step; gravity: the world's value (negative).
TFlightForces ComputeFlightForces(const TFlightConstants& constants,
                                  const TVehicleControls& controls, const TVector3& angles,
                                  float speed, float mass, float gravity);
