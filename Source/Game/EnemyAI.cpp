#include "Game/EnemyAI.h"

#include "Game/GameRoutines.h"
#include "Game/Vehicle.h"
#include "Game/VehicleList.h"

namespace {

// The pilot's reach: the height and side offsets that ask for full control, and the band in
// which it fires.
constexpr float kPitchRange = 2000;
constexpr float kRollRange = 700;
constexpr float kYawRange = 2000;
constexpr float kFireNearest = 70;
constexpr float kFireFarthest = 700;
constexpr float kThrottleRange = 1500;

}  // namespace

void TEnemyAI::Update(const TVector3& ownPosition, const TVector3& /*previousPosition*/,
                      float /*dt*/, const TMatrix& ownMatrix) {
  ownPosition_ = ownPosition;
  ownMatrix_ = ownMatrix;
  if (mode_ == 1) Think();
}

void TEnemyAI::TrackPlayer() {
  if (vehicles_ == nullptr) return;
  for (const auto& vehicle : vehicles_->Vehicles) {
    if (vehicle->Mode != vmPlayer) continue;
    targetPosition_ = vehicle->BodyPosition();
    TMatrix inverse;
    if (InvertAffineMatrix(inverse, ownMatrix_))
      localTarget_ = TransformPoint(targetPosition_, inverse);
  }
}

void TEnemyAI::Think() {
  TrackPlayer();
  Steer(localTarget_, VecDistance(ownPosition_, targetPosition_));
}

void TEnemyAI::Steer(const TVector3& localTarget, float distance) {
  pitch_ = -Clamp(-0.2f, 1, localTarget.y / kPitchRange);
  roll_ = -Clamp(-1, 1, localTarget.z / kRollRange);
  yaw_ = Clamp(-1, 1, localTarget.z / kYawRange);
  fire_ = distance > kFireNearest && distance < kFireFarthest;
  // No upper limit: a far target asks for more than full thrust.
  throttle_ = distance / kThrottleRange;
}
