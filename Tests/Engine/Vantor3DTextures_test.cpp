// The texture manager on a real device: one load per name, handles of failed loads, binding
// with its blend and stage states, lightmaps, animated descriptions, the shader lookup.
#include "Engine/Vantor3DTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Vantor3DCubeTexture.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMultiTexture.h"
#include "Engine/Vantor3DShader.h"
#include "Engine/Vantor3DVertexDefs.h"
#include "Framework/SarvoHooks.h"
#include "Framework/SarvoPrimitives.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxTextureLoad.h"
#include "Platform/Gfx/Image.h"
#include "Platform/Gfx/ImageEncode.h"
#include "Support/BrokenImageFiles.h"
#include "Support/PixelProbe.h"
#include "Support/TestEnvironment.h"
#include "TextureManagerFixture.h"

namespace {

using Platform::GfxBlend;
using Platform::GfxRenderState;
using Platform::GfxTextureOp;
using Platform::GfxTextureStageState;

// Adds shorthands for reading device states, writing image files and reaching a texture by its
// handle. The tests compare the manager's own fields with what the device reports, because the two
// can differ: the manager skips work for what it believes is already set.
class TexturesTest : public TextureManagerFixture {
 protected:
  Platform::GfxDevice& Device() { return *screen.Device(); }
  // The device hands every stage state back as a raw 32-bit number, so operations go through Op()
  // before a comparison and float states go through GfxBitsFloat.
  std::uint32_t Stage(std::uint32_t stage, GfxTextureStageState state) {
    return Device().GetTextureStageState(stage, state);
  }
  std::uint32_t Render(GfxRenderState state) { return Device().GetRenderState(state); }
  static std::uint32_t Op(GfxTextureOp op) { return static_cast<std::uint32_t>(op); }
  // A PNG file of one color (packed ARGB).
  void WriteImage(const std::string& name, int width, int height, Platform::GfxColor color) {
    Platform::GfxPixels pixels = Platform::MakeBlankImage(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) Platform::SetImageTexel(pixels, x, y, color);
    }
    const std::vector<std::uint8_t> bytes = Platform::EncodeImageFile(name, pixels);
    // Building the string from a pair of iterators keeps zero bytes inside the image data; a
    // construction from a C string would stop at the first one.
    folder.WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }
  // The cast is to a reference, so a handle of another texture class throws std::bad_cast and
  // fails the test. The slot must hold a texture, since the pointer is dereferenced first. Cube
  // and Multi work the same way.
  TVantor3D_StaticTexture& Static(std::int32_t handle) {
    return dynamic_cast<TVantor3D_StaticTexture&>(*textures.TextureOf(handle));
  }
  TVantor3D_CubeTexture& Cube(std::int32_t handle) {
    return dynamic_cast<TVantor3D_CubeTexture&>(*textures.TextureOf(handle));
  }
  static Platform::GfxColor Texel(Platform::GfxTexture* texture, int x, int y) {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    GetTexturePixel(texture, x, y, red, green, blue, alpha);
    // GetTexturePixel fills red, green, blue, alpha, while GfxPackColor takes alpha first, so the
    // order changes here.
    return Platform::GfxPackColor(alpha, red, green, blue);
  }
  TVantor3D_MultiTexture& Multi(std::int32_t handle) {
    return dynamic_cast<TVantor3D_MultiTexture&>(*textures.TextureOf(handle));
  }
};

// The body calls nothing on the manager, so these are the values a freshly set up manager starts
// from. A blend mode of -1 stands for blending switched off, which is why AlphaBlendEnable is 0.
TEST_F(TexturesTest, InitSwitchesBlendingOffAndSetsTheDefaultStages) {
  EXPECT_EQ(textures.CurrentBlendMode, -1);
  EXPECT_TRUE(textures.StageDefaultsSet);
  EXPECT_EQ(Render(GfxRenderState::AlphaBlendEnable), 0u);
  EXPECT_EQ(Stage(0, GfxTextureStageState::AlphaOp), Op(GfxTextureOp::SelectArg1));
  EXPECT_EQ(Stage(3, GfxTextureStageState::ColorOp), Op(GfxTextureOp::Disable));
}

// Names use backslashes while the files are written with slashes. notes.txt is reported as an
// unsupported format and not as a missing file, so the backslash name did reach it. The logged
// path keeps the spelling of the request after the base path.
TEST_F(TexturesTest, NamesThatLoadNothingAnswerMinusOneAndAddNothing) {
  const std::string base = folder.BasePath();
  folder.WriteFile("Textures/notes.txt", "x");
  folder.WriteFile("Sounds/intro.wav", "x");
  struct Case {
    std::string name;
    std::string line;  // empty: nothing logged
  };
  const Case cases[] = {
      {"", ""},
      {"Textures\\missing.png",
       "LOG> Error loading texture " + base + "Textures\\missing.png, No such file or directory"},
      {"Textures\\notes.txt",
       "LOG> Unable to load texture " + base + "Textures\\notes.txt, unsupported file format!"},
      {"Sounds\\intro.wav",
       "LOG> Unable to load texture " + base + "Sounds\\intro.wav, unsupported file format!"},
  };
  for (const Case& c : cases) {
    // Clearing per case makes the empty-log check meaningful and keeps a line of an earlier case
    // from satisfying a later one.
    Vantor3DLogForm->ClearLog();
    EXPECT_EQ(textures.LoadTexture(c.name), -1) << c.name;
    if (c.line.empty()) {
      EXPECT_TRUE(Log().empty()) << c.name;
    } else {
      EXPECT_TRUE(Logged(c.line)) << c.line;
    }
  }
  // A missing file or an unknown extension takes no slot, unlike an image file or description that
  // exists but cannot be read, which does.
  EXPECT_EQ(textures.Count(), 0);
}

TEST_F(TexturesTest, OneLoadPerNameWhateverItsLetterCase) {
  folder.WriteFile("Textures/Fx.ntx", "[Global]\nBlendMode=3\n");
  const std::int32_t handle = textures.LoadTexture("Textures\\Fx.ntx");
  ASSERT_EQ(handle, 0);
  EXPECT_TRUE(Logged("DEBUG> Multi texture loaded Textures\\Fx.ntx"));
  // With the file gone, a second read from disk could only give -1, so getting the same handle
  // proves that the name was found in the list.
  std::filesystem::remove(folder.Path() / "Textures/Fx.ntx");
  EXPECT_EQ(textures.LoadTexture("TEXTURES\\fx.NTX"), handle) << "answered from the list";
  EXPECT_EQ(textures.FindTexture("textures\\FX.ntx"), handle);
  EXPECT_EQ(textures.Count(), 1);
}

// Loading A also loads the textures it names. An unresolved stage and an unresolved frame end
// differently: the stage holds 0, which is also the handle of the first texture in the list, while
// the frame holds -1, which is no handle at all.
TEST_F(TexturesTest, DescriptionPartsResolveToHandles) {
  folder.WriteFile("A.ntx",
                   "[Stage0]\nEnabled=1\nTexture=B.ntx\n[Stage1]\nEnabled=1\nTexture=gone.png\n"
                   "[Animation0]\nTexture=B.ntx\n[Animation1]\nTexture=gone.png\n");
  folder.WriteFile("B.ntx", "");
  const std::int32_t a = textures.LoadTexture("A.ntx");
  const TVantor3D_MultiTexture& multi = Multi(a);
  EXPECT_EQ(multi.Stages[0].TextureIndex, textures.FindTexture("B.ntx"));
  EXPECT_EQ(multi.Stages[1].TextureIndex, 0) << "a stage whose texture is missing holds 0";
  EXPECT_EQ(multi.Stages[2].TextureIndex, 0) << "so does a stage without a name";
  EXPECT_EQ(multi.Frames[0].TextureIndex, textures.FindTexture("B.ntx"));
  EXPECT_EQ(multi.Frames[1].TextureIndex, -1) << "a missing frame stays -1";
}

// The bad Power value ends the load before Other.ntx is touched, so the count stays at 1. Because
// the slot has no name, asking again reads the file again and takes slot 1; each retry makes the
// list longer by one.
TEST_F(TexturesTest, ABadNumberIsReportedForThatDescriptionOnly) {
  folder.WriteFile("Bad.ntx", "[Material]\nPower=strong\n[Stage0]\nTexture=Other.ntx\n");
  folder.WriteFile("Other.ntx", "");
  const std::int32_t handle = textures.LoadTexture("Bad.ntx");
  ASSERT_EQ(handle, 0) << "the failed description keeps its slot";
  EXPECT_FALSE(textures.TextureOf(handle)->Loaded);
  EXPECT_EQ(textures.TextureOf(handle)->Name, "");
  EXPECT_EQ(textures.Count(), 1) << "its textures are not loaded";
  EXPECT_TRUE(
      Logged("LOG> Error in texture description Bad.ntx: 'strong' is not a valid integer "
             "value"));
  EXPECT_EQ(textures.LoadTexture("Bad.ntx"), 1) << "a nameless slot is not found again";
}

TEST_F(TexturesTest, BindingTheBoundHandleAgainMakesNoDeviceCall) {
  folder.WriteFile("Fx.ntx", "[Global]\nBlendMode=1\n[Stage0]\nEnabled=1\nBlendMode=4\n");
  const std::int32_t handle = textures.LoadTexture("Fx.ntx");
  textures.SetTexture(handle);
  EXPECT_EQ(Stage(0, GfxTextureStageState::ColorOp), Op(GfxTextureOp::Add));
  // Lerp is written straight to the device, behind the manager's back. A rebind that set its
  // stages would put Add back, so Lerp surviving shows that SetTexture returned early. Code that
  // changes states directly must therefore not count on a rebind of the same handle to repair
  // them.
  Device().SetTextureStageState(0, GfxTextureStageState::ColorOp, Op(GfxTextureOp::Lerp));
  const Platform::GfxDeviceCounters before = Device().Counters();
  textures.SetTexture(handle);
  EXPECT_EQ(Device().Counters().stateChanges, before.stateChanges);
  EXPECT_EQ(Device().Counters().statesFiltered, before.statesFiltered);
  EXPECT_EQ(Stage(0, GfxTextureStageState::ColorOp), Op(GfxTextureOp::Lerp));
}

TEST_F(TexturesTest, HandlesOutsideTheListUnbindLikeMinusOne) {
  folder.WriteFile("Fx.ntx", "[Stage0]\nEnabled=1\n");
  const std::int32_t handle = textures.LoadTexture("Fx.ntx");
  // Count() is one past the last handle, -1 the usual unbind value and -5 an arbitrary negative.
  // The valid handle is bound first in each round, so that there are states to undo.
  for (std::int32_t outside : {-1, textures.Count(), -5}) {
    textures.SetTexture(handle);
    EXPECT_EQ(textures.CurrentBlendMode, 0);
    EXPECT_EQ(textures.LastStage, 0);
    textures.SetTexture(outside);
    // The number is kept as it was passed and not turned into -1, so CurrentTexture() can return a
    // value that is no valid handle.
    EXPECT_EQ(textures.CurrentTexture(), outside);
    EXPECT_EQ(textures.LastStage, -1);
    EXPECT_EQ(textures.CurrentBlendMode, -1);
    EXPECT_EQ(Render(GfxRenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(Device().GetTexture(0), nullptr);
    EXPECT_TRUE(textures.StageDefaultsSet);
  }
}

// The ZWrite key works the other way round from its name: ZWrite=0 gives ZWriteEnable 1, and a
// description without the key gives 0. Blending is on in both cases, with mode 0 when no BlendMode
// is given, while mode 9 gives InvDestColor and Zero.
TEST_F(TexturesTest, DescriptionBlendSettingsAndDepthWrites) {
  folder.WriteFile("Default.ntx", "");
  folder.WriteFile("Written.ntx", "[Global]\nZWrite=0\nAlphaTest=1\nBlendMode=9\n");
  textures.SetTexture(textures.LoadTexture("Default.ntx"));
  EXPECT_EQ(Render(GfxRenderState::ZWriteEnable), 0u) << "no ZWrite key draws without depth";
  EXPECT_EQ(Render(GfxRenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(Render(GfxRenderState::SrcBlend), static_cast<std::uint32_t>(GfxBlend::SrcAlpha));
  textures.SetTexture(textures.LoadTexture("Written.ntx"));
  EXPECT_EQ(Render(GfxRenderState::ZWriteEnable), 1u);
  EXPECT_EQ(Render(GfxRenderState::AlphaTestEnable), 1u);
  EXPECT_EQ(Render(GfxRenderState::SrcBlend), static_cast<std::uint32_t>(GfxBlend::InvDestColor));
  EXPECT_EQ(Render(GfxRenderState::DestBlend), static_cast<std::uint32_t>(GfxBlend::Zero));
}

TEST_F(TexturesTest, BlendModesOutsideTheTableBlendAsModeZero) {
  textures.SetBlendMode(5);
  // Clearing the state directly reveals whether the next mode change writes it again. It does not:
  // blending is enabled when leaving mode -1, and a step from 5 to 14 changes the factors alone.
  Device().SetRenderState(GfxRenderState::AlphaBlendEnable, 0);
  textures.SetBlendMode(14);
  // The requested number is remembered even though the factors are those of mode 0, so 14 and 0
  // count as different modes here.
  EXPECT_EQ(textures.CurrentBlendMode, 14);
  EXPECT_EQ(Render(GfxRenderState::SrcBlend), static_cast<std::uint32_t>(GfxBlend::SrcAlpha));
  EXPECT_EQ(Render(GfxRenderState::DestBlend), static_cast<std::uint32_t>(GfxBlend::InvSrcAlpha));
  EXPECT_EQ(Render(GfxRenderState::AlphaBlendEnable), 0u)
      << "between two modes the enable state is not touched";
  EXPECT_EQ(Render(GfxRenderState::ZWriteEnable), 1u);
}

// Every blend mode over a target of 0.2, 0.4, 0.6 with an untextured source of 0.8, 0.5, 0.25 and
// alpha 0.5, drawn as the GUI draws its quads.
TEST_F(TexturesTest, EveryBlendModeCombinesSourceAndTargetWithItsFactors) {
  // Each result is source times first factor plus target times second, limited to 255. The source
  // is 204, 128, 64 and the target 51, 102, 153. For mode 0 red is 204 * 0.5 + 51 * 0.5 = 127.5,
  // expected as 128; for mode 1 it is 204 + 51 = 255; for mode 9 it is 204 * (1 - 0.2) = 163.
  struct Case {
    std::int32_t mode;
    ZindarTest::Rgba want;
  };
  const Case cases[] = {
      {0, {128, 115, 108, 0}},  // source alpha, inverse source alpha
      {1, {255, 230, 217, 0}},  // one, one
      {2, {153, 166, 185, 0}},  // source alpha, one
      {3, {173, 115, 131, 0}},  // source color, inverse source color
      {4, {214, 166, 169, 0}},  // source color, one
      {5, {41, 51, 38, 0}},     // zero, source color
      {6, {26, 51, 77, 0}},     // zero, source alpha
      {7, {10, 51, 115, 0}},    // zero, inverse source color
      {8, {25, 51, 76, 0}},     // zero, inverse source alpha
      {9, {163, 77, 26, 0}},    // inverse target color, zero
      {10, {204, 115, 54, 0}},  // source color, source color
      {11, {51, 92, 130, 0}},   // target color, target color
      {12, {51, 115, 163, 0}},  // inverse source color, inverse source color
      {13, {204, 138, 87, 0}},  // inverse target color, inverse target color
      {-1, {204, 128, 64, 0}},  // blending off: the source alone
  };
  std::array<TScreenVertex, 4> quad{};
  // The order is top left, top right, bottom left, bottom right, which a triangle strip turns into
  // two triangles covering 16 by 16 pixels. The probe at (8, 8) lies well inside.
  const float corners[4][2] = {{0, 0}, {16, 0}, {0, 16}, {16, 16}};
  for (std::size_t i = 0; i < quad.size(); ++i) {
    MakeScreenVertex(0x80CC8040, quad[i], corners[i][0], corners[i][1], 0, 0, 0);
  }
  // All quads lie at the same depth, so the depth test is switched off to leave the blend factors
  // alone in deciding the result.
  Device().SetRenderState(GfxRenderState::ZEnable, 0);
  ASSERT_EQ(Device().SetFVF(kScreenVertexFormat), Platform::GfxResult::Ok);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    textures.SetBlendMode(c.mode);
    // Every draw changes the target, so each mode starts again from 0xFF336699, which is 51, 102,
    // 153 or 0.2, 0.4, 0.6.
    Device().Clear(Platform::kGfxClearTarget, 0xFF336699, 1, 0);
    ASSERT_EQ(Device().DrawPrimitiveUP(Platform::GfxPrimitiveType::TriangleStrip, 2, quad.data(),
                                       sizeof(TScreenVertex)),
              Platform::GfxResult::Ok);
    ZindarTest::ExpectRgbNear(Device().ReadBackBuffer(), 8, 8, c.want, 2);
  }
}

// Stages are taken from 0 upwards until the first one that is not enabled. Off.ntx enables only
// stage 1, so its last stage is -1; Two.ntx skips stage 2, so its stage 3 is ignored and the last
// stage is 1. The lightmap goes on the stage after that: SelectArg1 on stage 0, where there is
// nothing to combine with, and Modulate2x further up.
TEST_F(TexturesTest, LightmapFollowsTheLastEnabledStage) {
  folder.WriteFile("Off.ntx", "[Stage1]\nEnabled=1\n");
  std::string all;
  for (int n = 0; n < 8; ++n) all += "[Stage" + std::to_string(n) + "]\nEnabled=1\n";
  folder.WriteFile("All.ntx", all);
  folder.WriteFile("Two.ntx", "[Stage0]\nEnabled=1\n[Stage1]\nEnabled=1\n[Stage3]\nEnabled=1\n");
  const std::int32_t lightmap = textures.LoadTexture("Off.ntx");
  struct Case {
    std::string name;
    int lastStage;
    std::uint32_t lightmapOp;
  };
  const Case cases[] = {
      {"Off.ntx", -1, Op(GfxTextureOp::SelectArg1)},
      {"Two.ntx", 1, Op(GfxTextureOp::Modulate2x)},
      {"All.ntx", 7, 0},
  };
  for (const Case& c : cases) {
    textures.SetTextureLightmap(textures.LoadTexture(c.name), lightmap);
    EXPECT_EQ(textures.LastStage, c.lastStage) << c.name;
    // With all eight stages in use there is no stage 8 for the lightmap. The 0 in the All.ntx case
    // is only a filler that is not compared.
    if (c.lastStage < 7) {
      const std::uint32_t stage = c.lastStage + 1;
      EXPECT_EQ(Stage(stage, GfxTextureStageState::ColorOp), c.lightmapOp) << c.name;
      EXPECT_EQ(Stage(stage, GfxTextureStageState::TexCoordIndex), 1u) << c.name;
    }
  }
  // Without a base texture the lightmap lands on stage 0 and switches it to coordinate set 1. That
  // departs from the defaults, so StageDefaultsSet turns false, and ResetStageStates has to bring
  // back coordinate set 0 and Modulate before ordinary drawing.
  textures.SetTextureLightmap(-1, lightmap);
  EXPECT_EQ(Stage(0, GfxTextureStageState::ColorOp), Op(GfxTextureOp::SelectArg1));
  EXPECT_EQ(Stage(0, GfxTextureStageState::TexCoordIndex), 1u);
  EXPECT_FALSE(textures.StageDefaultsSet);
  textures.ResetStageStates();
  EXPECT_EQ(Stage(0, GfxTextureStageState::TexCoordIndex), 0u);
  EXPECT_EQ(Stage(0, GfxTextureStageState::ColorOp), Op(GfxTextureOp::Modulate));
}

// Matrix entries are stored as integers, 100000 for 1.0, so Mat01=50000 becomes 0.5 and
// Offset=-100000 becomes -1.0. The device keeps these floats as their bit patterns, hence
// GfxBitsFloat. Stage 1 is enabled, yet its numbers 30 and 9 are both beyond their tables, so it
// keeps the values it had.
TEST_F(TexturesTest, BumpStagesCarryTheirMatrix) {
  folder.WriteFile("Bump.ntx",
                   "[Stage0]\nEnabled=1\nBlendMode=19\nMat01=50000\nOffset=-100000\n"
                   "TextureCoor=4\n[Stage1]\nEnabled=1\nBlendMode=30\nTextureCoor=9\n");
  textures.SetTexture(textures.LoadTexture("Bump.ntx"));
  EXPECT_EQ(Stage(0, GfxTextureStageState::ColorOp), Op(GfxTextureOp::BumpEnvMap));
  EXPECT_EQ(Platform::GfxBitsFloat(Stage(0, GfxTextureStageState::BumpEnvMat01)), 0.5f);
  EXPECT_EQ(Platform::GfxBitsFloat(Stage(0, GfxTextureStageState::BumpEnvLOffset)), -1.0f);
  EXPECT_EQ(Stage(0, GfxTextureStageState::TexCoordIndex), Platform::kGfxTexCoordSphereMap);
  EXPECT_EQ(Stage(1, GfxTextureStageState::ColorOp), Op(GfxTextureOp::Disable))
      << "an operation above 23 sets nothing";
  EXPECT_EQ(Stage(1, GfxTextureStageState::TexCoordIndex), 1u) << "nor does a source above 5";
}

// UpdateTextures takes seconds and the frames count milliseconds. F0 covers the time up to 250 and
// F1 the next 500. The steps reach 100, 200, 300 and 700, then 750, where the cycle ends and F0
// returns, and then 200 and 300 in the second round.
TEST_F(TexturesTest, AnimationShowsEachFrameForItsTime) {
  folder.WriteFile("Anim.ntx",
                   "[Global]\nUseAnimation=1\n[Animation0]\nTexture=F0.ntx\nTimeToShow=250\n"
                   "[Animation1]\nTexture=F1.ntx\nTimeToShow=500\n");
  folder.WriteFile("F0.ntx", "");
  folder.WriteFile("F1.ntx", "");
  const std::int32_t anim = textures.LoadTexture("Anim.ntx");
  const std::int32_t f0 = textures.FindTexture("F0.ntx");
  const std::int32_t f1 = textures.FindTexture("F1.ntx");
  const std::pair<float, std::int32_t> steps[] = {{0.1f, f0},  {0.1f, f0}, {0.1f, f1}, {0.4f, f1},
                                                  {0.05f, f0}, {0.2f, f0}, {0.1f, f1}};
  for (const auto& [dt, frame] : steps) {
    textures.UpdateTextures(dt);
    EXPECT_EQ(Multi(anim).CurrentFrameTexture, frame) << Multi(anim).ElapsedMs;
  }
  // CurrentTexture() gives the frame's handle and not the one passed in, so a caller cannot
  // compare it with the handle of an animated description.
  textures.SetTexture(anim);
  EXPECT_EQ(textures.CurrentTexture(), f1) << "the frame's texture is what is bound";
}

TEST_F(TexturesTest, AnimationWithoutFramesShowsTheFirstTexture) {
  folder.WriteFile("Empty.ntx", "[Global]\nUseAnimation=1\n");
  const std::int32_t handle = textures.LoadTexture("Empty.ntx");
  textures.UpdateTextures(1.0f);
  // A whole second goes by, but with no frame to time the clock stays at 0. The frame texture
  // stays 0 too, where a named but missing frame would give -1.
  EXPECT_EQ(Multi(handle).ElapsedMs, 0.0f);
  EXPECT_EQ(Multi(handle).CurrentFrameTexture, 0);
}

TEST_F(TexturesTest, DescriptionsNamingEachOtherEnd) {
  // Frames that show each other, and a stage naming its own file under another spelling.
  folder.WriteFile("A.ntx", "[Global]\nUseAnimation=1\n[Animation0]\nTexture=B.ntx\n");
  // Loading A loads B, which names A again. This ends because A is already in the list under its
  // name before its parts are loaded, so B gets the existing handle.
  folder.WriteFile("B.ntx", "[Global]\nUseAnimation=1\n[Animation0]\nTexture=A.ntx\n");
  // The stage spells the path with a slash and the load below uses a backslash. The list lookup
  // compares names and misses the match, so a separate check has to recognise the same file;
  // without it the description would keep loading itself.
  folder.WriteFile("Sub/C.ntx", "[Stage0]\nEnabled=1\nTexture=Sub/C.ntx\n");
  const std::int32_t a = textures.LoadTexture("A.ntx");
  const std::int32_t b = textures.FindTexture("B.ntx");
  ASSERT_NE(b, -1);
  textures.UpdateTextures(0.01f);
  EXPECT_EQ(Multi(a).CurrentFrameTexture, b);
  EXPECT_EQ(Multi(b).CurrentFrameTexture, a);
  // Binding follows a frame to the texture it shows, and here A leads to B and back to A. The
  // search has to give up at some point, and the result is the same as an unbind.
  textures.SetTexture(a);
  EXPECT_EQ(textures.LastStage, -1) << "a circle of frames binds nothing";
  EXPECT_EQ(Device().GetTexture(0), nullptr);

  const std::int32_t c = textures.LoadTexture("Sub\\C.ntx");
  EXPECT_TRUE(textures.TextureOf(c)->Loaded);
  EXPECT_EQ(Multi(c).Stages[0].TextureIndex, 0) << "its own file under another name is refused";
  EXPECT_TRUE(
      Logged("LOG> Unable to load texture " + folder.BasePath() + "Sub/C.ntx, it names itself"));
}

// A missing frame acts differently by where it is met. Inside a stage only the texture is absent:
// the stage still counts and gets its operation. Bound directly, the frame's -1 is the handle
// itself, so everything is unbound.
TEST_F(TexturesTest, AStageShowingAMissingFrameIsLeftEmpty) {
  folder.WriteFile("Anim.ntx", "[Global]\nUseAnimation=1\n[Animation0]\nTexture=gone.png\n");
  folder.WriteFile("Layer.ntx", "[Stage0]\nEnabled=1\nTexture=Anim.ntx\n");
  const std::int32_t layer = textures.LoadTexture("Layer.ntx");
  const std::int32_t anim = textures.FindTexture("Anim.ntx");
  textures.UpdateTextures(0.01f);
  ASSERT_EQ(Multi(anim).CurrentFrameTexture, -1);
  textures.SetTexture(layer);
  EXPECT_EQ(Device().GetTexture(0), nullptr);
  EXPECT_EQ(Stage(0, GfxTextureStageState::ColorOp), Op(GfxTextureOp::SelectArg1));
  textures.SetTexture(anim);
  EXPECT_EQ(textures.LastStage, -1) << "binding the missing frame itself unbinds";
}

TEST_F(TexturesTest, ClearingEmptiesTheList) {
  folder.WriteFile("Fx.ntx", "");
  textures.LoadTexture("Fx.ntx");
  textures.ClearTextures();
  EXPECT_EQ(textures.Count(), 0);
  EXPECT_EQ(textures.FindTexture("Fx.ntx"), -1);
  // Handles start again at 0 after clearing, so one kept from before may now stand for a different
  // texture.
  EXPECT_EQ(textures.AddTexture(1), 0);
  EXPECT_EQ(textures.AddTexture(4), 1) << "a kind without a class gets an empty slot";
  // An empty slot still uses up a handle and counts in Count(), so TextureOf can give null for a
  // handle within range and callers have to check it.
  EXPECT_EQ(textures.TextureOf(1), nullptr);
  textures.SetTexture(1);
  EXPECT_EQ(textures.LastStage, -1);
}

// Whether the file exists decides only the log line. ShaderIndex is -1 for the present Glow.nps as
// well as for the missing Gone.nvs, so the index cannot tell the two apart.
TEST_F(TexturesTest, ShaderNamesAreLookedUpButNeverFound) {
  folder.WriteFile("Shaders/Glow.nps", "x");
  folder.WriteFile("Fx.ntx", "[Global]\nShader=Shaders\\Glow.nps\n");
  folder.WriteFile("Gone.ntx", "[Global]\nShader=Shaders\\Gone.nvs\n");
  EXPECT_EQ(Multi(textures.LoadTexture("Fx.ntx")).ShaderIndex, -1);
  EXPECT_EQ(Multi(textures.LoadTexture("Gone.ntx")).ShaderIndex, -1);
  EXPECT_TRUE(Logged("LOG> Shader file not exists: Shaders\\Gone.nvs"));
  EXPECT_FALSE(Logged("LOG> Shader file not exists: Shaders\\Glow.nps"));
}

// The 3 x 2 image becomes 4 texels wide. The texture keeps the spelling of the first request as
// its name, and a plain image binds like a description with a single stage: last stage 0, blend
// mode 0, blending on.
TEST_F(TexturesTest, ImagesLoadOnceAndBindOnStageZero) {
  WriteImage("Textures/Red.png", 3, 2, 0xFFFF0000);
  const std::int32_t handle = textures.LoadTexture("Textures\\Red.png");
  ASSERT_EQ(handle, 0);
  TVantor3D_StaticTexture& red = Static(handle);
  ASSERT_TRUE(red.Loaded);
  EXPECT_EQ(red.Name, "Textures\\Red.png");
  EXPECT_EQ(red.D3DTexture->Width(), 4u) << "image sizes round up to powers of two";
  EXPECT_TRUE(Logged("DEBUG> Texture loaded Textures\\Red.png"));
  EXPECT_EQ(textures.LoadTexture("textures\\RED.PNG"), handle);
  textures.SetTexture(handle);
  EXPECT_EQ(Device().GetTexture(0), red.D3DTexture.get());
  EXPECT_EQ(textures.LastStage, 0);
  EXPECT_EQ(textures.CurrentBlendMode, 0);
  EXPECT_EQ(Render(GfxRenderState::AlphaBlendEnable), 1u);
}

// The file exists and has a known extension, so a slot is taken before decoding fails. The slot
// stays nameless, so each new request tries the file again and adds another slot.
TEST_F(TexturesTest, AFileThatIsNoImageStillGetsAHandle) {
  WriteImage("Good.png", 2, 2, 0xFF00FF00);
  folder.WriteFile("Broken.png", "no image at all");
  const std::int32_t good = textures.LoadTexture("Good.png");
  const std::int32_t broken = textures.LoadTexture("Broken.png");
  ASSERT_EQ(broken, 1);
  EXPECT_FALSE(textures.TextureOf(broken)->Loaded);
  EXPECT_EQ(textures.TextureOf(broken)->Name, "");
  EXPECT_TRUE(Logged("DEBUG> Unable to load texture Broken.png"));
  EXPECT_EQ(textures.LoadTexture("Broken.png"), 2) << "tried again in a new slot";
  textures.SetTexture(good);
  // Binding a texture that did not load records its handle but leaves the device alone, so
  // Good.png is still what gets drawn. This differs from -1, which clears the stage.
  textures.SetTexture(broken);
  EXPECT_EQ(Device().GetTexture(0), Static(good).D3DTexture.get()) << "the binding stays";
  EXPECT_EQ(textures.CurrentTexture(), broken);
}

TEST_F(TexturesTest, StagesBindTheirTextures) {
  WriteImage("Base.png", 2, 2, 0xFF0000FF);
  WriteImage("Detail.png", 2, 2, 0xFFFFFFFF);
  folder.WriteFile("Layer.ntx",
                   "[Stage0]\nEnabled=1\nTexture=Base.png\n"
                   "[Stage1]\nEnabled=1\nTexture=Detail.png\nBlendMode=1\n");
  const std::int32_t layer = textures.LoadTexture("Layer.ntx");
  textures.SetTexture(layer);
  EXPECT_EQ(Device().GetTexture(0), Static(textures.FindTexture("Base.png")).D3DTexture.get());
  EXPECT_EQ(Device().GetTexture(1), Static(textures.FindTexture("Detail.png")).D3DTexture.get());
  EXPECT_EQ(Stage(1, GfxTextureStageState::ColorOp), Op(GfxTextureOp::Modulate));
  // Stage 2 must be off, as texture stages are worked through in order up to the first disabled
  // one.
  EXPECT_EQ(Stage(2, GfxTextureStageState::ColorOp), Op(GfxTextureOp::Disable));
  EXPECT_EQ(textures.LastStage, 1);
}

// Each texel is eight hex digits with alpha last, so 00000080 is black with alpha 0x80 and reads
// back as 0x80000000. The section declares 2 x 2 texels, so the third token of the second row and
// the whole third row are ignored.
TEST_F(TexturesTest, AnInlineSectionBecomesATextureFoundByName) {
  textures.ReadTextureSection(
      "{?TEXTURE\r\nname=Checker\r\nalphachannel=True\r\nwidth=2\r\nheight=2\r\n"
      "data=\r\ncol=FFFFFFFF00000080\r\ncol=00000080FFFFFFFFFF0000FF\r\ncol=WW\r\nEND}\r\n");
  const std::int32_t handle = textures.LoadTexture("CHECKER");
  ASSERT_EQ(handle, 0);
  Platform::GfxTexture* texels = Static(handle).D3DTexture.get();
  ASSERT_NE(texels, nullptr);
  EXPECT_EQ(Texel(texels, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Texel(texels, 1, 0), 0x80000000u);
  EXPECT_EQ(Texel(texels, 0, 1), 0x80000000u);
  EXPECT_EQ(Texel(texels, 1, 1), 0xFFFFFFFFu) << "tokens and rows beyond the size are dropped";
  EXPECT_EQ(textures.Count(), 1);
}

// In the first row W stands for one opaque white texel, which is stored before XX fails as a hex
// number. Sign keeps its name and that texel. Wide fails earlier, at its size, so its name is not
// found, though the count of 2 shows that its slot remains.
TEST_F(TexturesTest, ABadNumberInAnInlineSectionIsReportedForThatTexture) {
  textures.ReadTextureSection(
      "{?TEXTURE\nname=Sign\nwidth=2\nheight=1\ndata=\ncol=WXX0000\ncol=ZZ\nEND}\n");
  EXPECT_TRUE(Logged("LOG> Error in texture section Sign: '$XX' is not a valid integer value"));
  const std::int32_t handle = textures.FindTexture("Sign");
  ASSERT_NE(handle, -1);
  EXPECT_EQ(Texel(Static(handle).D3DTexture.get(), 0, 0), 0xFFFFFFFFu) << "what was written stays";
  textures.ReadTextureSection("{?TEXTURE\nname=Wide\nwidth=huge\ndata=\nEND}\n");
  EXPECT_EQ(textures.FindTexture("Wide"), -1);
  EXPECT_EQ(textures.Count(), 2);
}

TEST_F(TexturesTest, ABrokenImageFileCostsOnlyItsTexture) {
  for (const ZindarTest::BrokenImageFile& file : ZindarTest::BrokenImageFiles()) {
    SCOPED_TRACE(file.name);
    const std::string name = "Broken\\" + file.name;
    folder.WriteFile("Broken/" + file.name, std::string(file.bytes.begin(), file.bytes.end()));
    const std::int32_t handle = textures.LoadTexture(name);
    // Checked as fatal because Static dereferences the pointer. Each broken file takes a slot of
    // its own with no device texture behind it.
    ASSERT_NE(textures.TextureOf(handle), nullptr);
    EXPECT_FALSE(Static(handle).Loaded);
    EXPECT_EQ(Static(handle).D3DTexture, nullptr);
    EXPECT_TRUE(Logged("DEBUG> Unable to load texture " + name));
  }
}

// The size is checked before any face is loaded, and the message gives it in decimal: 0X3CeE is
// read as hexadecimal in either letter case and reported as 15598. The same file name can serve
// all cases because a refused cube is not found by name, so the file is read anew.
TEST_F(TexturesTest, CubeSizesAboveTheCeilingAreRefused) {
  WriteImage("Face.png", 2, 2, 0xFF00FF00);
  const std::pair<const char*, const char*> cases[] = {
      {"8192", "8192"}, {"0X3CeE", "15598"}, {"-4", "-4"}};
  for (const auto& [size, value] : cases) {
    SCOPED_TRACE(size);
    folder.WriteFile("Big.ctx", std::string("[Cube]\nSize=") + size + "\nTexture0=Face.png\n");
    const std::int32_t handle = textures.LoadTexture("Big.ctx");
    EXPECT_FALSE(Cube(handle).Loaded);
    EXPECT_EQ(Cube(handle).Cube, nullptr);
    EXPECT_EQ(textures.FindTexture("Face.png"), -1) << "its faces are not loaded";
    EXPECT_TRUE(Logged(std::string("LOG> Unable to load texture Big.ctx, cube size ") + value +
                       " is outside 0 to 4096"));
  }
}

// Both refusals depend on the header and the number of rows alone: 16384 is over the limit of 4096
// a side, and Short declares 3 rows but has 1. The final loop holds whether or not a refused
// section leaves a slot behind.
TEST_F(TexturesTest, InlineSectionsAreMadeOnlyWhenTheirRowsAreThere) {
  textures.ReadTextureSection("{?TEXTURE\nname=Huge\nwidth=16384\nheight=16384\ndata=\nEND}\n");
  EXPECT_TRUE(
      Logged("LOG> Texture section Huge refused: 16384 x 16384 texels, more than 4096 a "
             "side"));
  textures.ReadTextureSection("{?TEXTURE\nname=Short\nwidth=2\nheight=3\ndata=\ncol=WW\nEND}\n");
  EXPECT_TRUE(Logged("LOG> Texture section Short refused: 3 rows declared, 1 given"));
  EXPECT_EQ(textures.FindTexture("Huge"), -1);
  EXPECT_EQ(textures.FindTexture("Short"), -1);
  for (std::int32_t handle = 0; handle < textures.Count(); ++handle)
    EXPECT_EQ(Static(handle).D3DTexture, nullptr);
}

TEST_F(TexturesTest, BlurAveragesInnerTexelsInPlace) {
  TVantor3D_StaticTexture texture;
  texture.CreateBlankTexture(&screen, 4, 3, "Blur");
  Platform::GfxTexture* texels = texture.D3DTexture.get();
  ASSERT_NE(texels, nullptr);
  SetTexturePixel(texels, 1, 1, 100, 200, 50, 255);
  SetTexturePixel(texels, 0, 0, 7, 7, 7, 7);
  texture.BlurTexture();
  // The result is the sum of the texel and its four direct neighbours divided by 5: red 100 / 5 =
  // 20, green 40, blue 10, alpha 51. The 7 at (0, 0) is a diagonal neighbour and adds nothing.
  EXPECT_EQ(Texel(texels, 1, 1), Platform::GfxPackColor(51, 20, 40, 10));
  // (2, 1) already sees the blurred (1, 1) on its left.
  EXPECT_EQ(Texel(texels, 2, 1), Platform::GfxPackColor(10, 4, 8, 2));
  EXPECT_EQ(Texel(texels, 0, 0), Platform::GfxPackColor(7, 7, 7, 7)) << "the border stays";

  // A 2 x 2 texture consists of border only, so the blur has no texel to change.
  TVantor3D_StaticTexture small;
  small.CreateBlankTexture(&screen, 2, 2, "Small");
  SetTexturePixel(small.D3DTexture.get(), 1, 1, 90, 90, 90, 90);
  small.BlurTexture();
  EXPECT_EQ(Texel(small.D3DTexture.get(), 1, 1), Platform::GfxPackColor(90, 90, 90, 90));
}

TEST_F(TexturesTest, CubesCopyTheirFacesAndComeBackAfterAReset) {
  WriteImage("Sky/Red.png", 4, 4, 0xFFFF0000);
  // Texture0 is the positive X face. Texture1 names a missing file, which leaves that face without
  // a copy but does not stop the cube from loading.
  folder.WriteFile("Sky.ctx", "[Cube]\nSize=4\nTexture0=Sky\\Red.png\nTexture1=Sky\\Gone.png\n");
  folder.WriteFile("Empty.ctx", "[Cube]\nTexture0=Sky\\Red.png\n");
  const std::int32_t sky = textures.LoadTexture("Sky.ctx");
  TVantor3D_CubeTexture& cube = Cube(sky);
  ASSERT_TRUE(cube.Loaded);
  ASSERT_NE(cube.Cube, nullptr);
  EXPECT_TRUE(Logged("LOG> Copied surface!!"));
  EXPECT_TRUE(Logged("DEBUG> Cube texture loaded Sky.ctx"));
  const auto faceTexel = [&cube](Platform::GfxCubeFace face) {
    return Platform::ImageTexel(cube.Cube->ReadLevel(face, 0), 2, 2);
  };
  EXPECT_EQ(faceTexel(Platform::GfxCubeFace::PositiveX), 0xFFFF0000u);
  textures.SetTexture(sky);
  EXPECT_EQ(Device().GetTexture(0), cube.Cube.get());

  // Release drops the device texture and keeps Loaded true, so restore can tell which cubes to
  // build again and copy the faces back in. Between the two calls cube.Cube is null.
  textures.ReleaseDeviceTextures();
  EXPECT_EQ(cube.Cube, nullptr);
  EXPECT_TRUE(cube.Loaded);
  EXPECT_TRUE(Logged("DEBUG> Cube Texture released: Sky.ctx"));
  textures.RestoreDeviceTextures();
  ASSERT_NE(cube.Cube, nullptr);
  EXPECT_TRUE(Logged("DEBUG> CUBE FOUND: Sky.ctx"));
  EXPECT_EQ(faceTexel(Platform::GfxCubeFace::PositiveX), 0xFFFF0000u);

  const std::int32_t empty = textures.LoadTexture("Empty.ctx");
  EXPECT_TRUE(Cube(empty).Loaded);
  EXPECT_EQ(Cube(empty).Cube, nullptr);
  textures.SetTexture(empty);
  EXPECT_EQ(Device().GetTexture(0), nullptr) << "a cube without a size binds no texture";
  textures.ClearTextures();
  EXPECT_EQ(textures.Count(), 0);
}

TEST_F(TexturesTest, TheScreensResetOfALostDeviceRebuildsCubes) {
  WriteImage("Face.png", 2, 2, 0xFF00FF00);
  folder.WriteFile("Sky.ctx", "[Cube]\nSize=2\nTexture3=Face.png\n");
  const std::int32_t sky = textures.LoadTexture("Sky.ctx");
  // The screen knows nothing of the texture manager and reaches it through these two hooks.
  // BeginScene finds the device marked lost, resets it and calls both.
  SarvoHooks().ReleaseDeviceTextures = [this] { textures.ReleaseDeviceTextures(); };
  SarvoHooks().RestoreDeviceTextures = [this] { textures.RestoreDeviceTextures(); };
  Vantor3DLogForm->ClearLog();
  Device().MarkLost();
  screen.BeginScene();
  // The hooks hold a pointer to this fixture, so they are cleared before the first ASSERT, which
  // would leave the test early on failure.
  SarvoHooks() = TSarvoHooks{};
  const std::vector<std::string> lines = Log();
  const auto position = [&lines](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line);
  };
  const auto released = position("DEBUG> Cube Texture released: Sky.ctx");
  const auto found = position("DEBUG> CUBE FOUND: Sky.ctx");
  ASSERT_NE(released, lines.end());
  ASSERT_NE(found, lines.end());
  // Both iterators come from the same copy of the log, so comparing them compares positions: the
  // release came before the rebuild.
  EXPECT_LT(released, found);
  ASSERT_NE(Cube(sky).Cube, nullptr);
  EXPECT_EQ(
      Platform::ImageTexel(Cube(sky).Cube->ReadLevel(Platform::GfxCubeFace::NegativeY, 0), 1, 1),
      0xFF00FF00u);
}

}  // namespace
