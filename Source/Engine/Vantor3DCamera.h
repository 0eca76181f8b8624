// The camera: a position and three angles, or a position and a look-at point, made into the
// device's view and projection transforms, with an optional shake, and the frustum of the last
// applied view for culling.
#pragma once

#include "Engine/Vantor3DFrustum.h"
#include "Engine/Vantor3DUtils.h"

class TSarvoScreen;

class TVantor3D_Camera {
 public:
  virtual ~TVantor3D_Camera() = default;

  void ApplyProjection(TSarvoScreen& screen);
  // Sets the projection, the view (and an identity world) on the screen's device and recomputes
  // the frustum; in look-at mode the rotation is first derived from the look-at point.
  void ApplyCamera(TSarvoScreen& screen);
  // The view transform the device holds; identity before the first apply.
  void GetViewMatrix(TMatrix& out) const;
  void UpdateShake(float dt);

  TSarvoScreen* Screen = nullptr;
  TMatrix Projection;
  TVantor3D_Frustum Frustum;
  TVector3 Position;
  TVector3 Rotation;  // yaw (x), pitch (y), roll (z), radians
  TVector3 LookAtPoint;
  bool LookAtMode = false;
  float ViewportWidth = 800;
  float ViewportHeight = 600;
  float FOV = 90;  // vertical, degrees
  float NearPlane = 5;
  float FarPlane = 50000;
  float ShakeAmount = 0;
  float ShakeFreq1 = 7.0f;
  float ShakeFreq2 = 19.3214f;
  float ShakeWeight = 0.3f;
  TVector3 ShakeOffset;  // yaw, pitch, roll
  TVector3 ShakeClock;
};
