// The pilot of a computer-flown aircraft: once per frame it finds the player's aircraft in the
// aircraft list, sees it in its own aircraft's frame and sets five outputs (throttle, pitch, roll,
// yaw, fire) that the aircraft's force callback takes as control targets. Only a pilot in mode 1
// thinks. Depends on the aircraft list (VehicleList) and the engine's maths.
#pragma once

#include <cstdint>

#include "Engine/Vantor3DUtils.h"

class TVehicleList;

class TEnemyAI {
 public:
  // vehicles: the list the player's aircraft is looked for in; may be null (nothing to track).
  TEnemyAI(std::int32_t mode, const TVehicleList* vehicles) : mode_(mode), vehicles_(vehicles) {}

  void SetMode(std::int32_t mode) { mode_ = mode; }
  std::int32_t GetMode() const { return mode_; }
  float GetThrottle() const { return throttle_; }
  float GetPitch() const { return pitch_; }
  float GetRoll() const { return roll_; }
  float GetYaw() const { return yaw_; }
  bool GetFire() const { return fire_; }

  // Keeps the own aircraft's position and stored world matrix, then thinks in mode 1.
  void Update(const TVector3& ownPosition, const TVector3& previousPosition, float dt,
              const TMatrix& ownMatrix);
  // The last aircraft of mode 0 in the list becomes the target; with none the target stays.
  void TrackPlayer();
  void Think();
  // The outputs for a target at localTarget in the own frame, distance units away.
  void Steer(const TVector3& localTarget, float distance);

  const TVector3& TargetPosition() const { return targetPosition_; }
  const TVector3& LocalTarget() const { return localTarget_; }

 private:
  std::int32_t mode_;
  float throttle_ = 0, pitch_ = 0, roll_ = 0, yaw_ = 0;
  bool fire_ = false;
  TVector3 targetPosition_;
  TVector3 ownPosition_;
  TMatrix ownMatrix_ = {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
  TVector3 localTarget_;
  const TVehicleList* vehicles_;
};
