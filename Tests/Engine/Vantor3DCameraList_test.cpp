/*
 * Turns dummy actors into cameras that draw into textures, and checks the pixels, sizes and log
 * lines that result. A dummy's variables, written as "Name=value||", name the texture; the camera
 * list finds or makes that render target in the texture manager and keeps its handle.
 * UpdateCameras then copies the dummy's pose into the camera and calls the renderer callback while
 * the target is bound. The camera keeps a pointer to its dummy, so each test holds the dummy in a
 * variable of its own for as long as it updates the cameras.
 */
#include "Engine/Vantor3DCameraList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DRenderTarget.h"
#include "Engine/Vantor3DTexture.h"
#include "Engine/Vantor3DTextures.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxTexture.h"
#include "ScreenLogFixture.h"
#include "Support/PixelProbe.h"
#include "Support/TestEnvironment.h"

namespace {

class CameraListTest : public ScreenLogFixture {
 protected:
  // The base SetUp comes first because it creates the device that the texture manager is
  // initialized with and installs the log the tests read. The camera list needs the manager before
  // the first camera is added.
  void SetUp() override {
    ScreenLogFixture::SetUp();
    textures.Init(&screen, nullptr);
    cameras.SetTextureManager(&textures);
  }
  // The name "cam" is what shows up in the expected "Found cam!" lines.
  TVantor3D_DummyActor Dummy(const std::string& vars) {
    TVantor3D_DummyActor dummy("cam", 0);
    dummy.SetVars(vars);
    return dummy;
  }
  // A camera's Target is a handle into the texture manager, not a pointer, so it has to be
  // resolved there.
  const TVantor3D_RenderTarget* TargetOf(int camera) const {
    return textures.RenderTargetOf(cameras.Camera(camera)->Target);
  }

  // Declaration order matters: the manager's initializer reads the folder's path, so the folder
  // must be built first. Destruction runs the other way, and the camera list goes before the
  // manager.
  ZindarTest::TempFolder base;
  TVantor3D_Textures textures{base.BasePath()};
  TVantor3D_CameraList cameras;
};

TEST_F(CameraListTest, OnlyDummiesNamingATextureGetACamera) {
  TVantor3D_DummyActor plain = Dummy("Engine.Class=RenderTargetCamera||");
  cameras.AddRenderTargetCamera(&plain);
  cameras.AddRenderTargetCamera(nullptr);
  EXPECT_EQ(cameras.CameraCount(), 0);
  // Neither the dummy without a Texture variable nor the null pointer leaves a trace in the log.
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
  // The name is set by hand so that the dummy's Texture variable matches an existing texture, one
  // that is static and not a render target.
  textures.TextureOf(handle)->Name = "Wall";
  TVantor3D_DummyActor dummy = Dummy("Texture=Wall||");
  cameras.AddRenderTargetCamera(&dummy);
  EXPECT_EQ(cameras.CameraCount(), 0);
  // The line is written before the texture's kind rules the camera out, and nothing follows it to
  // report the refusal.
  EXPECT_EQ(log.LastLines(1).at(0), "LOG> Found cam!");
}

TEST_F(CameraListTest, CamerasFollowTheirDummiesAndDrawThroughTheRenderer) {
  TVantor3D_DummyActor dummy = Dummy("Texture=Mirror||");
  cameras.AddRenderTargetCamera(&dummy);
  int drawn = 0;
  cameras.SetTargetRenderer([&](TVantor3D_CameraRenderTarget&) { ++drawn; });
  // The pose is set after the camera was added, so the values below can only come from the update.
  dummy.Position = {1, 2, 3};
  dummy.Rotation = {0.5f, 0, 0};
  cameras.UpdateCameras(0.1f);
  EXPECT_EQ(cameras.Camera(0)->Position.z, 3);
  EXPECT_EQ(cameras.Camera(0)->Rotation.x, 0.5f);
  EXPECT_EQ(drawn, 1) << "into the target its setup made";
  cameras.ClearCameras();
  EXPECT_EQ(cameras.CameraCount(), 0);
  EXPECT_NE(textures.FindTexture("Mirror"), -1) << "the target stays with the texture manager";
}

// Width and Height count only as a pair of whole numbers: with "abc" or "1.5" in one, the valid 64
// in the other is dropped too and both become 256. Values that are too small are raised to 2, as 1
// x 0 becomes 2 x 2.
TEST_F(CameraListTest, ANewTargetTakesTheDummysSize) {
  struct Case {
    const char* vars;
    std::uint32_t width, height;
  };
  const Case cases[] = {
      {"Texture=A||", 256, 256},
      {"Texture=B||Width=300||Height=100||", 300, 100},
      {"Texture=C||Width=1||Height=0||", 2, 2},
      {"Texture=D||Width=abc||Height=64||", 256, 256},
      {"Texture=E||Width=64||Height=1.5||", 256, 256},
  };
  for (const Case& c : cases) {
    TVantor3D_DummyActor dummy = Dummy(c.vars);
    cameras.AddRenderTargetCamera(&dummy);
    // The list grows by one camera per case, so the newest is at the last index.
    const TVantor3D_RenderTarget* target = TargetOf(cameras.CameraCount() - 1);
    ASSERT_NE(target, nullptr) << c.vars;
    ASSERT_NE(target->D3DTexture, nullptr) << c.vars;
    EXPECT_EQ(target->D3DTexture->Width(), c.width) << c.vars;
    EXPECT_EQ(target->D3DTexture->Height(), c.height) << c.vars;
    EXPECT_EQ(target->ClearColor.a, 1.0f) << "opaque black";
  }
}

// "screen" finds "Screen", so names match without regard to case. The existing 64 x 32 stays
// although the dummy asks for a width of 512, while the target's name takes on the dummy's
// spelling.
TEST_F(CameraListTest, AnExistingRenderTargetIsUsedAtItsSize) {
  TVantor3D_RenderTarget* own = textures.RenderTargetOf(textures.FindOrAddRenderTarget("Screen"));
  own->CreateTarget(64, 32);
  TVantor3D_DummyActor dummy = Dummy("Texture=screen||Width=512||");
  cameras.AddRenderTargetCamera(&dummy);
  ASSERT_EQ(TargetOf(0), own);
  EXPECT_EQ(own->D3DTexture->Width(), 64u);
  EXPECT_EQ(own->Name, "screen");
}

TEST_F(CameraListTest, ACameraDrawsIntoItsTargetClearedToOpaqueBlack) {
  TVantor3D_DummyActor dummy = Dummy("Texture=View||Width=16||Height=16||");
  cameras.AddRenderTargetCamera(&dummy);
  Platform::GfxDevice& device = *screen.Device();
  Platform::GfxRenderTargetTexture* drawnInto = nullptr;
  cameras.SetTargetRenderer([&](TVantor3D_CameraRenderTarget&) {
    drawnInto = device.GetRenderTarget();
    // The scissor limits the red clear to the 8 x 8 corner of the 16 x 16 target. Pixel (2, 2)
    // shows the callback's drawing, and (12, 12) still shows the black that was there before the
    // callback ran.
    const Platform::GfxRect corner{0, 0, 8, 8};
    device.SetScissorRect(corner);
    device.SetRenderState(Platform::GfxRenderState::ScissorTestEnable, 1);
    device.Clear(Platform::kGfxClearTarget, Platform::GfxColor(0xFFFF0000u), 1.0f, 0);
    // The scissor test is device state and would outlast the callback, cutting later clears to the
    // corner.
    device.SetRenderState(Platform::GfxRenderState::ScissorTestEnable, 0);
  });
  cameras.UpdateCameras(0.1f);
  ASSERT_NE(TargetOf(0), nullptr);
  EXPECT_EQ(drawnInto, TargetOf(0)->D3DTexture.get());
  EXPECT_EQ(device.GetRenderTarget(), nullptr) << "drawing goes to the back buffer again";
  const Platform::GfxPixels picture = TargetOf(0)->D3DTexture->ReadBack();
  ZindarTest::ExpectRgbaNear(picture, 2, 2, {255, 0, 0, 255});
  ZindarTest::ExpectRgbaNear(picture, 12, 12, {0, 0, 0, 255});
}

// A width of 100000 is more than the device can create. The failure is logged when the camera is
// added, and the update then skips the renderer call.
TEST_F(CameraListTest, ACameraWhoseTargetCannotBeMadeDrawsNothing) {
  TVantor3D_DummyActor dummy = Dummy("Texture=Huge||Width=100000||");
  cameras.AddRenderTargetCamera(&dummy);
  EXPECT_TRUE(Logged("ERROR> Failed to create render target texture"));
  int drawn = 0;
  cameras.SetTargetRenderer([&](TVantor3D_CameraRenderTarget&) { ++drawn; });
  cameras.UpdateCameras(0.1f);
  EXPECT_EQ(drawn, 0);
}

TEST_F(CameraListTest, ACameraWhoseTargetIsPastTheBudgetDrawsNothing) {
  // The budget may be used up exactly: two targets make 2 MB and are accepted, and the third would
  // bring the total to 3 MB.
  textures.RenderTargetBudget = 2 << 20;  // two targets of 512 x 256, 1 MB each
  std::vector<TVantor3D_DummyActor> dummies;
  for (const char* name : {"One", "Two", "Three"}) {
    dummies.push_back(Dummy(std::string("Texture=") + name + "||Width=512||Height=256||"));
  }
  // Cameras are added only once the vector is complete, because push_back may move the dummies and
  // leave the cameras with dangling pointers.
  for (TVantor3D_DummyActor& dummy : dummies) cameras.AddRenderTargetCamera(&dummy);
  // The third camera exists even though its target was refused; it has a render target entry
  // without a texture.
  ASSERT_EQ(cameras.CameraCount(), 3);
  EXPECT_NE(TargetOf(0)->D3DTexture, nullptr);
  EXPECT_NE(TargetOf(1)->D3DTexture, nullptr);
  EXPECT_EQ(TargetOf(2)->D3DTexture, nullptr);
  EXPECT_EQ(log.LastLines(2),
            (std::vector<std::string>{"ERROR> Render target Three of 512 x 256 refused: render "
                                      "targets would take 3 MB, more than the budget of 2 MB",
                                      "ERROR> Failed to create render target texture"}));
  std::vector<const TVantor3D_CameraRenderTarget*> drawn;
  cameras.SetTargetRenderer(
      [&](TVantor3D_CameraRenderTarget& camera) { drawn.push_back(&camera); });
  cameras.UpdateCameras(0.1f);
  // Comparing addresses checks both which cameras were drawn and that they come in list order.
  EXPECT_EQ(drawn, (std::vector<const TVantor3D_CameraRenderTarget*>{cameras.Camera(0),
                                                                     cameras.Camera(1)}));
}

}  // namespace
