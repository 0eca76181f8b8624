// The glow over whole engine frames: grey patches of three brightnesses drawn into the scene, the
// presented picture and the glow's targets read back.
#include "Engine/Vantor3DPostEffects.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DRender.h"
#include "Engine/Vantor3DRenderTarget.h"
#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Support/EngineFrame.h"
#include "Support/PixelProbe.h"
#include "Support/TestEnvironment.h"

namespace {

using ZindarTest::PixelAt;
using ZindarTest::Rgba;

// Three grey patches side by side in the upper half of the screen, as fractions of its size.
struct Patch {
  float left, right;
  std::uint8_t grey;
};
// Greys of about 0.5, 0.8 and 0.9 of full. The glow raises brightness to a power, and these part
// widely: to the tenth power they give about 0.001, 0.11 and 0.36. Black gaps keep the patches
// apart.
constexpr Patch kPatches[] = {{0.05f, 0.3f, 128}, {0.375f, 0.625f, 204}, {0.7f, 0.95f, 230}};

class GlowTest : public ::testing::Test {
 protected:
  // Builds the window and the engine over it. A test may call it again for another size, but must
  // reset the engine first, because the engine was given the raw pointer of the form that the
  // assignment here destroys.
  void Start(int width, int height) {
    CreateLogForm();
    form = std::make_unique<Platform::Form>("glow", width, height);
    engine = std::make_unique<TVantor3D_Engine>(form.get(), folder.Path().string());
    engine->Init(form->Handle(), width, height, 32);
    // The scene's last pass draws the patches.
    engine->Render->OnPass = [this, width, height](TVantor3D_Render::TPass pass) {
      if (pass == TVantor3D_Render::rpOverlays) DrawPatches(width, height);
    };
  }
  // The counts go in before the switch, so the glow has them from its first frame.
  void GlowOn(int brighten, int blur) {
    engine->SetOption(eoGlowBrightness, brighten);
    engine->SetOption(eoGlowBlurSteps, blur);
    engine->SetOption(eoGlow, 1);
  }
  // Fills the patches with scissored clears, so no texture, light or blending alters their grey.
  void DrawPatches(int width, int height) {
    Platform::GfxDevice& device = *engine->Screen->Device();
    device.SetRenderState(Platform::GfxRenderState::ScissorTestEnable, 1);
    for (const Patch& patch : kPatches) {
      // On an 800 x 600 screen the middle patch covers x 300 to 500 and y 75 to 300.
      device.SetScissorRect({static_cast<int>(patch.left * width), height / 8,
                             static_cast<int>(patch.right * width), height / 2});
      device.Clear(Platform::kGfxClearTarget,
                   Platform::GfxPackColor(255, patch.grey, patch.grey, patch.grey), 1.0f, 0);
    }
    // Left on, the scissor would cut later draws down to the rectangle of the last patch.
    device.SetRenderState(Platform::GfxRenderState::ScissorTestEnable, 0);
  }
  // The green channel at the middle of each patch.
  std::array<int, 3> PatchLevels(const Platform::GfxPixels& picture) const {
    // Works on pictures of different sizes, since the patches are fractions: the middle one is
    // probed at x 400 in an 800 pixel frame and at x 256 in a 512 pixel glow target.
    std::array<int, 3> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const int x = static_cast<int>((kPatches[i].left + kPatches[i].right) / 2 * picture.width);
      // 5/16 lies halfway between the patches' top at 1/8 and their bottom at 1/2: row 187 of 600.
      levels[i] = PixelAt(picture, x, picture.height * 5 / 16).g;
    }
    return levels;
  }
  const TVantor3D_RenderTarget* Target(const char* name) const {
    return engine->Textures->RenderTargetOf(engine->Textures->FindTexture(name));
  }
  // Reads a target back as the last frame left it. EXPECT is used because ASSERT cannot leave a
  // function that returns a value; a missing target fails the test and yields an empty picture.
  Platform::GfxPixels TargetPicture(const char* name) const {
    const TVantor3D_RenderTarget* target = Target(name);
    EXPECT_TRUE(target != nullptr && target->D3DTexture != nullptr) << name;
    return target && target->D3DTexture ? target->D3DTexture->ReadBack() : Platform::GfxPixels{};
  }

  // Members are destroyed from last to first, so the engine goes before the form it points to.
  ZindarTest::TempFolder folder;
  std::unique_ptr<Platform::Form> form;
  std::unique_ptr<TVantor3D_Engine> engine;
};

TEST_F(GlowTest, OffTheFrameShowsThePatchesAsDrawn) {
  Start(800, 600);
  const auto levels = PatchLevels(ZindarTest::PresentedFrame(*engine));
  EXPECT_NEAR(levels[0], 128, 1);
  EXPECT_NEAR(levels[1], 204, 1);
  EXPECT_NEAR(levels[2], 230, 1);
  // With the glow off the screen copy is not even created.
  EXPECT_EQ(engine->Textures->FindTexture("@System\\$SCREEN_TEXTURE"), -1);
}

TEST_F(GlowTest, TheGamesSettingsBrightenOnlyTheBrightParts) {
  Start(800, 600);
  GlowOn(8, 2);
  EXPECT_EQ(engine->GetOption(eoScreenTexture), 1) << "the glow switches the screen copy on";
  const auto levels = PatchLevels(ZindarTest::PresentedFrame(*engine));
  EXPECT_NEAR(levels[0], 128, 2) << "grey 128 to the tenth power is nothing";
  // 0.8 to the tenth power, laid ten times over itself by its own color: about 18 more.
  EXPECT_GT(levels[1], 214);
  // 204 plus about 18 is 222, near the middle of the allowed range.
  EXPECT_LT(levels[1], 232);
  EXPECT_GE(levels[2], 250) << "0.9 to the tenth is a third of full: the patch turns white";
  const Platform::GfxPixels black = ZindarTest::PresentedFrame(*engine);
  EXPECT_LT(PixelAt(black, 400, 550).g, 3) << "the black below the patches stays black";
  const TVantor3D_RenderTarget* copy = Target("@System\\$SCREEN_TEXTURE");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->D3DTexture->Width(), 800u);
  // The blur targets measure 512 while the copy takes the screen's 800.
  EXPECT_EQ(Target(kVantor3D_GlowTarget1)->D3DTexture->Width(), 512u);
  EXPECT_EQ(Target(kVantor3D_GlowTarget2)->D3DTexture->Height(), 512u);
}

TEST_F(GlowTest, BrightenZeroKeepsTheCopyTimesItself) {
  Start(800, 600);
  GlowOn(0, 2);
  // Drawn for its side effect: the frame fills the target read next.
  ZindarTest::PresentedFrame(*engine);
  // The copy drawn once plainly and once multiplied by itself: 0.8 becomes 0.64.
  const Platform::GfxPixels bright = TargetPicture(kVantor3D_GlowTarget2);
  const auto levels = PatchLevels(bright);
  // 128 x 128 / 255 is 64, 204 x 204 / 255 is 163 and 230 x 230 / 255 is 207.
  EXPECT_NEAR(levels[0], 64, 3);
  EXPECT_NEAR(levels[1], 163, 3);
  EXPECT_NEAR(levels[2], 207, 3);
}

TEST_F(GlowTest, BlurZeroLeavesTheSpreadClearedAndAddsNothing) {
  Start(800, 600);
  GlowOn(8, 0);
  const auto levels = PatchLevels(ZindarTest::PresentedFrame(*engine));
  EXPECT_NEAR(levels[1], 204, 1);
  EXPECT_NEAR(levels[2], 230, 1);
  const Platform::GfxPixels spread = TargetPicture(kVantor3D_GlowTarget1);
  // In the 512 x 512 target the first two points fall inside the second and third patches, the
  // last in the black below. Alpha is summed too, so the clear must leave transparent black.
  for (const auto& [x, y] : {std::pair{256, 160}, std::pair{420, 160}, std::pair{10, 500}}) {
    const Rgba texel = PixelAt(spread, x, y);
    EXPECT_EQ(texel.r + texel.g + texel.b + texel.a, 0) << x << "," << y;
  }
}

TEST_F(GlowTest, ScreensOf512OrLessInEitherDirectionGetNone) {
  // 640 x 480 is ruled out by its height alone; 512 x 512 shows that exactly 512 is still too
  // small.
  for (const auto& [width, height] : {std::pair{640, 480}, std::pair{512, 512}}) {
    Start(width, height);
    GlowOn(8, 2);
    const auto levels = PatchLevels(ZindarTest::PresentedFrame(*engine));
    EXPECT_NEAR(levels[1], 204, 1) << width << "x" << height;
    EXPECT_NEAR(levels[2], 230, 1) << width << "x" << height;
    // The engine must go before the next Start replaces the form it points to.
    engine.reset();
  }
}

TEST_F(GlowTest, CountsChangedAfterSwitchingOnTakeEffectWithoutNewTargets) {
  Start(800, 600);
  GlowOn(8, 2);
  const TVantor3D_RenderTarget* first = Target(kVantor3D_GlowTarget1);
  // Kept to show by its address that changing a count does not recreate the texture.
  const Platform::GfxRenderTargetTexture* texture = first->D3DTexture.get();
  engine->SetOption(eoGlowBlurSteps, 0);
  EXPECT_EQ(engine->GetOption(eoGlowBlurSteps), 0);
  const auto levels = PatchLevels(ZindarTest::PresentedFrame(*engine));
  EXPECT_NEAR(levels[2], 230, 1) << "no spread, nothing added";
  EXPECT_EQ(Target(kVantor3D_GlowTarget1)->D3DTexture.get(), texture);
}

TEST_F(GlowTest, TheTargetsComeBackAfterASceneClearAndADeviceReset) {
  Start(800, 600);
  GlowOn(8, 2);
  engine->ClearScene();
  ASSERT_NE(Target("@System\\$SCREEN_TEXTURE"), nullptr);
  ASSERT_NE(Target(kVantor3D_GlowTarget1), nullptr);
  // The glow holds its target as a handle, which must still match the name after the scene clear,
  // or it would draw into the wrong texture.
  EXPECT_EQ(engine->PostEffects->Glow->FirstBlurTarget,
            engine->Textures->FindTexture(kVantor3D_GlowTarget1));
  engine->ResetDevice();
  EXPECT_NE(Target(kVantor3D_GlowTarget2)->D3DTexture, nullptr);
  // The third patch turning white again shows that the targets are drawn and added, not merely
  // allocated.
  EXPECT_GE(PatchLevels(ZindarTest::PresentedFrame(*engine))[2], 250);
}

// The brighten and the spread in one pass each give the picture of their quads drawn one by one:
// both targets and the screen within 2 per channel at every pixel, with fewer draws. A white band
// along the top edge over the black bottom edge shows whether the edges are sampled alike.
TEST_F(GlowTest, OnePassStepsGiveThePictureOfTheQuadsDrawnOneByOne) {
  // The pairs cover no brightening, no spread and counts away from the game's 8 and 2, so both
  // ways must agree for different numbers of steps.
  for (const auto& [brighten, blur] : {std::pair{8, 2}, {0, 2}, {2, 5}, {8, 0}, {1, 1}, {20, 1}}) {
    Start(800, 600);
    // Replaces the handler that Start set, so the patches have to be drawn here as well.
    engine->Render->OnPass = [this](TVantor3D_Render::TPass pass) {
      if (pass != TVantor3D_Render::rpOverlays) return;
      DrawPatches(800, 600);
      Platform::GfxDevice& device = *engine->Screen->Device();
      device.SetRenderState(Platform::GfxRenderState::ScissorTestEnable, 1);
      device.SetScissorRect({0, 0, 800, 6});
      device.Clear(Platform::kGfxClearTarget, Platform::GfxPackColor(255, 255, 255, 255), 1, 0);
      device.SetRenderState(Platform::GfxRenderState::ScissorTestEnable, 0);
    };
    GlowOn(brighten, blur);
    Platform::GfxDevice& device = *engine->Screen->Device();
    // Indexed by onePass: 1 is the one-pass run, 0 the quads drawn one by one. Each holds the
    // screen, the first target and the second target, in that order.
    std::array<Platform::GfxPixels, 3> pictures[2];
    std::uint64_t draws[2] = {};
    for (const bool onePass : {true, false}) {
      engine->PostEffects->Glow->OnePassSteps = onePass;
      // The counter runs on across frames, so a frame's draws are the difference, taken before the
      // targets are read back.
      const std::uint64_t before = device.Counters().draws;
      pictures[onePass][0] = ZindarTest::PresentedFrame(*engine);
      draws[onePass] = device.Counters().draws - before;
      pictures[onePass][1] = TargetPicture(kVantor3D_GlowTarget1);
      pictures[onePass][2] = TargetPicture(kVantor3D_GlowTarget2);
    }
    const std::string what = std::to_string(brighten) + " " + std::to_string(blur);
    EXPECT_LE(ZindarTest::LargestRgbDifference(pictures[1][0], pictures[0][0]), 2) << what;
    EXPECT_LE(ZindarTest::LargestRgbDifference(pictures[1][1], pictures[0][1]), 2) << what;
    EXPECT_LE(ZindarTest::LargestRgbDifference(pictures[1][2], pictures[0][2]), 2) << what;
    EXPECT_LT(draws[1], draws[0]) << what;
    engine.reset();
  }
}

}  // namespace
