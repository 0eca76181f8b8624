/*
 * Checks the camera's projection, view, look-at angles and shake, and the classification of
 * spheres by the view frustum, against values worked out by hand. The camera tests run on a real
 * device because ApplyCamera also hands the projection to it; they set the camera's fields, call
 * ApplyCamera and only then read the matrices or angles. The shake and frustum tests need no
 * device and work on plain objects.
 */
#include "Engine/Vantor3DCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using Base::TransformPoint;

// A camera applied to a screen whose device exists.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.SetWindow(form.Handle());
    // The size is set before Initialize, which creates the device.
    screen.Width = 320;
    screen.Height = 240;
    screen.Initialize();
    ASSERT_NE(screen.Device(), nullptr);
  }
  TMatrix View() const {
    TMatrix view;
    camera.GetViewMatrix(view);
    return view;
  }

  Platform::Form form{"camera", 320, 240};
  TSarvoScreen screen{&form};
  TVantor3D_Camera camera;
};

TEST_F(CameraTest, AFreshCameraIsFourByThreeWithAQuarterTurnOfView) {
  camera.ApplyCamera(screen);
  EXPECT_NEAR(camera.Projection.m[1][1], 1.0f, 1e-6f);   // cot(fov / 2) with fov = pi / 2
  EXPECT_NEAR(camera.Projection.m[0][0], 0.75f, 1e-6f);  // divided by the aspect 800 / 600
  // Reading the matrix back from the device shows that ApplyCamera passes it on and does not just
  // store it in the camera.
  Platform::GfxMatrix projection;
  screen.Device()->GetTransform(Platform::GfxTransformState::Projection, projection);
  EXPECT_FLOAT_EQ(projection.At(0, 0), camera.Projection.m[0][0]);
}

TEST_F(CameraTest, AtTheOriginItLooksAlongZWithYUp) {
  camera.ApplyCamera(screen);
  const TVector3 ahead = TransformPoint({0, 0, 10}, View());
  EXPECT_NEAR(ahead.z, 10, 1e-5f);
  const TVector3 above = TransformPoint({0, 1, 0}, View());
  EXPECT_NEAR(above.y, 1, 1e-5f);
  camera.Position = {0, 0, -100};
  camera.ApplyCamera(screen);
  // With the camera 100 units back on z, the world origin lies 100 units ahead of it.
  EXPECT_NEAR(TransformPoint({0, 0, 0}, View()).z, 100, 1e-4f);
}

// Rotation.x holds the yaw and Rotation.y the pitch, both in radians. For the point (10, 10, 0)
// seen from the origin, the yaw is atan2(10, 0) = pi / 2, and equal height and distance give a
// pitch of -pi / 4.
TEST_F(CameraTest, LookAtModeDerivesTheAngles) {
  struct Case {
    TVector3 point;
    float yaw, pitch;
  };
  const Case cases[] = {
      {{10, 0, 0}, kPi / 2, 0},         // straight ahead on +x
      {{0, 10, 0}, kPi / 2, -kPi / 2},  // straight up: atan2(0, 0) is 0
      {{0, 0, 10}, 0, 0},
      {{10, 10, 0}, kPi / 2, -kPi / 4},  // above the horizon: negative pitch
  };
  camera.LookAtMode = true;
  for (const Case& c : cases) {
    camera.LookAtPoint = c.point;
    // Leftover angles that match no case show that all three are overwritten, the roll with 0.
    camera.Rotation = {1, 2, 3};
    camera.ApplyCamera(screen);
    EXPECT_NEAR(camera.Rotation.x, c.yaw, 1e-5f);
    EXPECT_NEAR(camera.Rotation.y, c.pitch, 1e-5f);
    EXPECT_EQ(camera.Rotation.z, 0);
  }
  camera.LookAtPoint = {10, 0, 0};
  camera.ApplyCamera(screen);
  EXPECT_NEAR(TransformPoint({10, 0, 0}, View()).z, 10, 1e-4f) << "the look-at point is ahead";
}

TEST(CameraShakeTest, NoAmountMeansNoShake) {
  TVantor3D_Camera camera;
  for (int i = 0; i < 10; ++i) camera.UpdateShake(0.37f);
  EXPECT_EQ(camera.ShakeOffset.x, 0);
  EXPECT_EQ(camera.ShakeOffset.y, 0);
  EXPECT_EQ(camera.ShakeOffset.z, 0);
  // The clock runs even without an amount: ten steps of 0.37 at a rate of 0.517 bring y to about
  // 1.913. The shake therefore starts from a clock already under way once an amount is set.
  EXPECT_FLOAT_EQ(camera.ShakeClock.y, 0.517f * 0.37f * 10);
  camera.ShakeAmount = 0.1f;
  camera.UpdateShake(0.1f);
  EXPECT_NE(camera.ShakeOffset.x, 0);
}

TEST(FrustumTest, SpheresAgainstThePlanesInOrder) {
  TVantor3D_Frustum frustum;
  TMatrix view, projection;
  // With a quarter-turn view and an aspect of 1, the side planes are x = -z, x = z, y = -z and y =
  // z, which keeps the distances below easy to work out.
  MatrixPerspectiveFovLH(projection, kPi / 2, 1, 5, 1000);
  frustum.CalculatePlanes(view, projection);
  // The normals must have length 1, or the plane equation would not give a distance that can be
  // compared with a sphere's radius.
  for (const TVantor3D_Plane& plane : frustum.Planes)
    EXPECT_NEAR(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c, 1, 1e-5f);

  // Plane 0 is x = -z (the left side of a quarter-turn view): the point (-20, 0, 20) is on it.
  EXPECT_EQ(frustum.ClassifySphere({0, 0, 100}, 1), TVantor3D_Frustum::scInside);
  EXPECT_EQ(frustum.ClassifySphere({-20, 0, 20}, 1), TVantor3D_Frustum::scIntersecting);
  // The distance to plane 0 is (x + z) / sqrt(2), so moving x by 1.5 * sqrt(2) puts the centre 1.5
  // behind the plane, more than the radius of 1.
  const float behindPlane0 = 1.5f * std::sqrt(2.0f);
  EXPECT_EQ(frustum.ClassifySphere({-20 - behindPlane0, 0, 20}, 1), TVantor3D_Frustum::scOutside);
  EXPECT_EQ(frustum.ClassifySphere({0, 0, -100}, 1), TVantor3D_Frustum::scOutside)
      << "behind the camera";
  // Cuts plane 0 but lies wholly above plane 3 (the top side, y = z): the first cut decides.
  EXPECT_EQ(frustum.ClassifySphere({-20, 60, 20}, 1), TVantor3D_Frustum::scIntersecting);
  // A sphere that merely intersects counts as in the frustum.
  EXPECT_TRUE(frustum.SphereInFrustum({-20, 60, 20}, 1));
  EXPECT_FALSE(frustum.SphereInFrustum({0, 0, -100}, 1));
  // Every plane counts for a sphere wholly outside.
  EXPECT_TRUE(frustum.SphereWhollyOutside({-20, 60, 20}, 1));
  // SphereWhollyOutside is not the negation of SphereInFrustum: for (-20, 60, 20) both are true.
  // That centre is (20 - 60) / sqrt(2), about -28.3, from the top plane, but the cut through plane
  // 0 is met first.
  EXPECT_TRUE(frustum.SphereWhollyOutside({0, 0, -100}, 1));
  EXPECT_FALSE(frustum.SphereWhollyOutside({-20, 0, 20}, 1));
  EXPECT_FALSE(frustum.SphereWhollyOutside({0, 0, 100}, 1));
}

}  // namespace
