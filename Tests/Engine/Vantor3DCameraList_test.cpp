#include "Engine/Vantor3DCameraList.h"

#include <gtest/gtest.h>

#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DTexture.h"
#include "Engine/Vantor3DTextures.h"
#include "ProgramLogFixture.h"

namespace {

class CameraListTest : public ProgramLogFixture {
 protected:
  void SetUp() override {
    ProgramLogFixture::SetUp();
    cameras.SetTextureManager(&textures);
  }
  TVantor3D_DummyActor Dummy(const std::string& vars) {
    TVantor3D_DummyActor dummy("cam", 0);
    dummy.SetVars(vars);
    return dummy;
  }

  TVantor3D_Textures textures{base.BasePath()};
  TVantor3D_CameraList cameras;
};

TEST_F(CameraListTest, OnlyDummiesNamingATextureGetACamera) {
  TVantor3D_DummyActor plain = Dummy("Engine.Class=RenderTargetCamera||");
  cameras.AddRenderTargetCamera(&plain);
  cameras.AddRenderTargetCamera(nullptr);
  EXPECT_EQ(cameras.CameraCount(), 0);
  EXPECT_EQ(log.LineCount(), 0u);

  TVantor3D_DummyActor mirror = Dummy("Texture=Mirror||");
  cameras.AddRenderTargetCamera(&mirror);
  ASSERT_EQ(cameras.CameraCount(), 1);
  EXPECT_EQ(log.LastLines(1).at(0), "LOG> Found cam!");
  EXPECT_TRUE(cameras.Camera(0)->Active);
  EXPECT_EQ(cameras.Camera(0)->Dummy, &mirror);
  EXPECT_EQ(cameras.Camera(0)->FarPlane, 50000) << "the camera keeps its own planes";
}

TEST_F(CameraListTest, ATextureOfAnotherKindGetsNoCamera) {
  const std::int32_t handle = textures.AddTexture(tkStatic);
  textures.TextureOf(handle)->Name = "Wall";
  TVantor3D_DummyActor dummy = Dummy("Texture=Wall||");
  cameras.AddRenderTargetCamera(&dummy);
  EXPECT_EQ(cameras.CameraCount(), 0);
  EXPECT_EQ(log.LastLines(1).at(0), "LOG> Found cam!");
}

TEST_F(CameraListTest, CamerasFollowTheirDummiesAndDrawThroughTheRenderer) {
  TVantor3D_DummyActor dummy = Dummy("Texture=Mirror||");
  cameras.AddRenderTargetCamera(&dummy);
  int drawn = 0;
  cameras.SetTargetRenderer([&](TVantor3D_CameraRenderTarget&) { ++drawn; });
  dummy.Position = {1, 2, 3};
  dummy.Rotation = {0.5f, 0, 0};
  cameras.UpdateCameras(0.1f);
  EXPECT_EQ(cameras.Camera(0)->Position.z, 3);
  EXPECT_EQ(cameras.Camera(0)->Rotation.x, 0.5f);
  EXPECT_EQ(drawn, 0) << "no target texture of that name yet";
  cameras.ClearCameras();
  EXPECT_EQ(cameras.CameraCount(), 0);
}

}  // namespace
