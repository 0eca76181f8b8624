/*
 * Turns a position and angles into the device's projection and view, and builds the culling
 * frustum from both. UpdateShake only writes the shake clocks and ShakeOffset, which the next
 * ApplyCamera adds to the angles without changing Rotation. ApplyCamera also keeps the screen
 * pointer through which GetViewMatrix reads later, so the screen must outlive such reads.
 */
#include "Engine/Vantor3DCamera.h"

#include <cmath>
#include <numbers>

#include "Framework/SarvoScreen.h"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

void TVantor3D_Camera::ApplyProjection(TSarvoScreen& screen) {
  MatrixPerspectiveFovLH(Projection, FOV * kPi / 180, ViewportWidth / ViewportHeight, NearPlane,
                         FarPlane);
  if (Platform::GfxDevice* device = screen.Device())
    device->SetTransform(Platform::GfxTransformState::Projection, Projection);
}

void TVantor3D_Camera::ApplyCamera(TSarvoScreen& screen) {
  ApplyProjection(screen);
  Screen = &screen;
  if (LookAtMode) {
    const TVector3 d = LookAtPoint - Position;
    const float xx = d.x * d.x;
    const float zz = d.z * d.z;
    // Yaw 0 looks along +z and a level view has pitch 0: d = (1,0,0) gives yaw pi/2, and d =
    // (0,1,0) gives pitch 0 - pi/2, so looking up is negative.
    Rotation.x = kPi / 2 - std::atan2(d.z, d.x);
    Rotation.y = std::atan2(std::sqrt(xx + zz), d.y) - kPi / 2;
    Rotation.z = 0;
  }
  TQuaternion q;
  QuaternionRotationYawPitchRoll(q, Rotation.x + ShakeOffset.x, Rotation.y + ShakeOffset.y,
                                 Rotation.z + ShakeOffset.z);
  TMatrix rotation, translation, view;
  MatrixRotationQuaternion(rotation, q);
  MatrixTranslation(translation, Position.x, Position.y, Position.z);
  MatrixInverse(view, rotation * translation);
  if (Platform::GfxDevice* device = screen.Device()) {
    device->SetTransform(Platform::GfxTransformState::View, view);
    device->SetTransform(Platform::GfxTransformState::World, Platform::GfxMatrix{});
  }
  Frustum.CalculatePlanes(view, Projection);
}

void TVantor3D_Camera::GetViewMatrix(TMatrix& out) const {
  TMatrix view;
  if (Screen && Screen->Device())
    Screen->Device()->GetTransform(Platform::GfxTransformState::View, view);
  out = view;
}

void TVantor3D_Camera::UpdateShake(float dt) {
  ShakeClock.x += dt;
  ShakeClock.y += 0.517f * dt;
  ShakeClock.z += 0.731f * dt;
  const float a = ShakeAmount;
  const float w = ShakeWeight;
  // Each axis stays within 1 + ShakeWeight times the amount, so 1.3 times at the default weight;
  // an amount of 0 gives no shake while the clocks run on.
  ShakeOffset.x =
      (std::sin(ShakeClock.x * ShakeFreq1) - std::cos(ShakeClock.x * ShakeFreq2) * w) * a;
  ShakeOffset.y =
      (std::cos(ShakeClock.y * ShakeFreq1) - std::sin(ShakeClock.y * ShakeFreq2) * w) * a;
  ShakeOffset.z =
      (std::sin(ShakeClock.z * ShakeFreq1) - std::cos(ShakeClock.z * ShakeFreq2) * w) * a;
}
