// The graphics device on the headless driver: creation, clear and read-back, present, reset,
// loss, state defaults and the filtering of redundant state changes.
#include "Platform/Gfx/GfxDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxGl.h"
#include "Platform/Gfx/GfxGlState.h"
#include "Platform/Gfx/GfxSystem.h"
#include "Support/GfxWindowFixture.h"
#include "Support/PixelProbe.h"

namespace Platform {
namespace {

// These have to match the size of the fixture's window: a back buffer asked for as 0 by 0 is
// expected to come out as 64 by 48, and only a back buffer of this size can be the window itself.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

using ZindarTest::ExpectRgbaNear;
using ZindarTest::Rgba;

// The depth format is filled in even when depthBuffer is false; enableAutoDepthStencil alone then
// says that the device gets no depth buffer.
GfxPresentParameters WindowedParameters(std::uint32_t width, std::uint32_t height,
                                        bool depthBuffer = true) {
  GfxPresentParameters parameters;
  parameters.backBufferWidth = width;
  parameters.backBufferHeight = height;
  parameters.backBufferFormat = GfxFormat::X8R8G8B8;
  parameters.windowed = true;
  parameters.enableAutoDepthStencil = depthBuffer;
  parameters.autoDepthStencilFormat = GfxFormat::D24S8;
  parameters.flags = kGfxPresentFlagDiscardDepthStencil;
  return parameters;
}

// Adds the making of a device to the window fixture, which supplies system_, window_ and device_.
// Each test makes its own device, so no state carries over from one test to the next through it.
class GfxDeviceTest : public ZindarTest::GfxWindowTest {
 protected:
  // The parameters are copied into a member first because CreateDevice writes to them, and a test
  // may want to read what it filled in. The reference returned stays good as long as device_ holds
  // the device.
  GfxDevice& MakeDevice(GfxPresentParameters parameters = WindowedParameters(kWidth, kHeight)) {
    GfxResult result = GfxResult::Ok;
    parameters_ = parameters;
    device_ = system_->CreateDevice(GfxDeviceType::Hardware, GfxVertexProcessing::Software,
                                    Platform::WindowHandleOf(window_), parameters_, result);
    EXPECT_EQ(result, GfxResult::Ok);
    // The ASSERT macros return without a value and cannot be used in a function that returns a
    // reference, so an exception ends the test before a null device is dereferenced.
    if (!device_) throw std::runtime_error("no device");
    return *device_;
  }

  // After MakeDevice this holds the values in use and not those asked for, such as a width of 64
  // where 0 was passed.
  GfxPresentParameters parameters_;
};

TEST_F(GfxDeviceTest, CreatesOnHiddenWindowAndDescribesTheAdapter) {
  GfxDevice& device = MakeDevice();
  EXPECT_FALSE(device.AdapterDescription().empty());
  std::string description;
  ASSERT_TRUE(system_->AdapterDescription(description));
  EXPECT_EQ(description, device.AdapterDescription());

  const GfxSurfaceDesc desc = device.BackBufferDesc();
  EXPECT_EQ(desc.width, static_cast<std::uint32_t>(kWidth));
  EXPECT_EQ(desc.height, static_cast<std::uint32_t>(kHeight));
  EXPECT_EQ(desc.format, GfxFormat::X8R8G8B8);
  GfxCaps caps;
  ASSERT_EQ(device.GetDeviceCaps(caps), GfxResult::Ok);
  // The largest texture depends on the driver, so only a lower bound is checked, while the number
  // of blend stages has to be exactly 8.
  EXPECT_GE(caps.maxTextureWidth, 1024u);
  EXPECT_EQ(caps.maxTextureBlendStages, 8u);
  EXPECT_EQ(device.TestCooperativeLevel(), GfxResult::Ok);
}

// The engine examines the adapter before it makes its device.
TEST_F(GfxDeviceTest, AdapterDescriptionIsKnownBeforeTheFirstDevice) {
  // This system is separate from the fixture's and has made no device when it is asked. MakeDevice
  // goes through system_, so the last check compares the answer of one system with the device of
  // another.
  auto system = GfxSystem::Create();
  ASSERT_NE(system, nullptr);
  std::string before;
  ASSERT_TRUE(system->AdapterDescription(before));
  EXPECT_FALSE(before.empty());
  GfxDevice& device = MakeDevice(WindowedParameters(0, 0));
  EXPECT_EQ(before, device.AdapterDescription());
}

TEST_F(GfxDeviceTest, WindowedZeroSizeTakesTheWindowSize) {
  GfxDevice& device = MakeDevice(WindowedParameters(0, 0));
  EXPECT_EQ(device.BackBufferDesc().width, static_cast<std::uint32_t>(kWidth));
  EXPECT_EQ(device.BackBufferDesc().height, static_cast<std::uint32_t>(kHeight));
  // The size found is written back into the caller's parameters as well as into the description of
  // the back buffer.
  EXPECT_EQ(parameters_.backBufferWidth, static_cast<std::uint32_t>(kWidth));
}

TEST_F(GfxDeviceTest, ClearFillsTheBackBufferWithTheColor) {
  GfxDevice& device = MakeDevice();
  // The color holds alpha, red, green and blue from its top byte down, while Rgba puts alpha last:
  // 0x8000FF00 reads back as {0, 255, 0, 128}. The alpha of a clear is thus kept and read back
  // although the format is X8R8G8B8.
  const struct {
    GfxColor color;
    Rgba expected;
  } cases[] = {
      {0xFF000000, {0, 0, 0, 255}},
      {0xFFFF0000, {255, 0, 0, 255}},
      {0x8000FF00, {0, 255, 0, 128}},
      {0xFF102030, {16, 32, 48, 255}},
  };
  for (const auto& test : cases) {
    ASSERT_EQ(device.Clear(kGfxClearTarget | kGfxClearZBuffer, test.color, 1.0f, 0), GfxResult::Ok);
    const GfxPixels pixels = device.ReadBackBuffer();
    ASSERT_EQ(pixels.width, kWidth);
    ASSERT_EQ(pixels.height, kHeight);
    // The first pixel, the last one at (63, 47) and the middle one at (32, 24) together show a
    // clear that stops short of an edge.
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, kHeight - 1}, {kWidth / 2, kHeight / 2}}) {
      ExpectRgbaNear(pixels, x, y, test.expected, 1);
    }
  }
}

TEST_F(GfxDeviceTest, ClearKeepsToTheViewportCountedFromTheTop) {
  GfxDevice& device = MakeDevice();
  device.Clear(kGfxClearTarget, 0xFF0000FF, 1.0f, 0);
  // A quarter of 48 rows is 12, so the second clear may touch rows 0 to 11 only. Row 11 has to be
  // red and row 12 still blue; were the viewport counted from the bottom as GL does, row 0 would
  // stay blue.
  ASSERT_EQ(device.SetViewport({0, 0, kWidth, kHeight / 4, 0, 1}), GfxResult::Ok);
  device.Clear(kGfxClearTarget, 0xFFFF0000, 1.0f, 0);
  const GfxPixels pixels = device.ReadBackBuffer();
  ExpectRgbaNear(pixels, 5, 0, {255, 0, 0, 255}, 1);
  ExpectRgbaNear(pixels, 5, kHeight / 4 - 1, {255, 0, 0, 255}, 1);
  ExpectRgbaNear(pixels, 5, kHeight / 4, {0, 0, 255, 255}, 1);
  ExpectRgbaNear(pixels, 5, kHeight - 1, {0, 0, 255, 255}, 1);
}

// A depth clear may take the stencil along only while no draw can have tested it: once the
// stencil test has been on, clearing depth leaves the stencil values as they were.
TEST_F(GfxDeviceTest, ClearingDepthKeepsTheStencilOnceTheStencilTestWasOn) {
  GfxDevice& device = MakeDevice();
  // The stencil is filled with 7 so that any later clear to 0 can be told from one that left it
  // alone.
  ASSERT_EQ(device.Clear(kGfxClearZBuffer | kGfxClearStencil, 0, 1.0f, 7), GfxResult::Ok);
  // Nothing is drawn between switching the test on and off again. Having been on is enough, even
  // though the test is off by the time the depth is cleared.
  ASSERT_EQ(device.SetRenderState(GfxRenderState::StencilEnable, 1), GfxResult::Ok);
  ASSERT_EQ(device.SetRenderState(GfxRenderState::StencilEnable, 0), GfxResult::Ok);
  // Only the depth flag is given, so the stencil value 0 passed here must have no effect: the
  // depth becomes 0.5 and the stencil stays 7.
  ASSERT_EQ(device.Clear(kGfxClearZBuffer, 0, 0.5f, 0), GfxResult::Ok);
  GLubyte stencil = 0;
  GLfloat depth = 0;
  // Depth and stencil are read straight from GL, from the framebuffer bound for reading at this
  // moment. The test therefore relies on the clear having left the back buffer bound there.
  glReadPixels(3, 3, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
  glReadPixels(3, 3, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_EQ(stencil, 7);
  EXPECT_NEAR(depth, 0.5f, 1e-3f);
}

TEST_F(GfxDeviceTest, ClearKeepsToTheScissorRectOnlyWhileTheTestIsOn) {
  GfxDevice& device = MakeDevice();
  device.Clear(kGfxClearTarget, 0xFF000000, 1.0f, 0);
  // Setting the rectangle does not switch the test on, so the next clear still reaches pixel (0,
  // 0), which lies outside it.
  device.SetScissorRect({10, 10, 20, 20});
  device.Clear(kGfxClearTarget, 0xFF00FF00, 1.0f, 0);
  ExpectRgbaNear(device.ReadBackBuffer(), 0, 0, {0, 255, 0, 255}, 1);

  // Back to black first, so that any green found afterwards comes from the clear made with the
  // scissor test on.
  device.Clear(kGfxClearTarget, 0xFF000000, 1.0f, 0);
  device.SetRenderState(GfxRenderState::ScissorTestEnable, 1);
  device.Clear(kGfxClearTarget, 0xFF00FF00, 1.0f, 0);
  const GfxPixels pixels = device.ReadBackBuffer();
  // The rectangle is given by its edges and not by a size, with the right and bottom edges left
  // out: columns 10 to 19 are inside, so 15 turns green while 9 and 20 stay black.
  ExpectRgbaNear(pixels, 15, 15, {0, 255, 0, 255}, 1);
  ExpectRgbaNear(pixels, 9, 15, {0, 0, 0, 255}, 1);
  ExpectRgbaNear(pixels, 20, 15, {0, 0, 0, 255}, 1);
}

TEST_F(GfxDeviceTest, ClearIgnoresTheWriteMasksOfTheRenderStates) {
  GfxDevice& device = MakeDevice();
  // glClear obeys GL's color mask, so with all channels masked off the clear would write nothing
  // unless the device opens the mask for it.
  device.SetRenderState(GfxRenderState::ColorWriteEnable, 0);
  device.Clear(kGfxClearTarget, 0xFF406080, 1.0f, 0);
  ExpectRgbaNear(device.ReadBackBuffer(), 3, 3, {0x40, 0x60, 0x80, 255}, 1);
}

TEST_F(GfxDeviceTest, ClearRefusesBadFlags) {
  // The device has no depth buffer here, which is why a clear of target and depth together is
  // refused as a whole, while the same clear of the target alone succeeds.
  GfxDevice& device = MakeDevice(WindowedParameters(kWidth, kHeight, false));
  EXPECT_EQ(device.Clear(0, 0, 1.0f, 0), GfxResult::InvalidCall);
  EXPECT_EQ(device.Clear(0x10, 0, 1.0f, 0), GfxResult::InvalidCall);
  EXPECT_EQ(device.Clear(kGfxClearTarget | kGfxClearZBuffer, 0, 1.0f, 0), GfxResult::InvalidCall);
  EXPECT_EQ(device.Clear(kGfxClearTarget, 0, 1.0f, 0), GfxResult::Ok);
}

TEST_F(GfxDeviceTest, ScenesPairAndPresentKeepsTheBackBuffer) {
  GfxDevice& device = MakeDevice();
  EXPECT_EQ(device.EndScene(), GfxResult::InvalidCall);
  ASSERT_EQ(device.BeginScene(), GfxResult::Ok);
  EXPECT_TRUE(device.InScene());
  // The refused second BeginScene leaves the first scene open, as the EndScene below still
  // succeeds.
  EXPECT_EQ(device.BeginScene(), GfxResult::InvalidCall);
  device.Clear(kGfxClearTarget, 0xFF203040, 1.0f, 0);
  ASSERT_EQ(device.EndScene(), GfxResult::Ok);
  EXPECT_EQ(device.Present(), GfxResult::Ok);
  // The color is read after the present, so a back buffer whose content is given up in the swap
  // would fail here.
  ExpectRgbaNear(device.ReadBackBuffer(), 1, 1, {0x20, 0x30, 0x40, 255}, 1);
}

TEST_F(GfxDeviceTest, ResetChangesTheBackBufferAndRestoresDefaults) {
  GfxDevice& device = MakeDevice();
  // Each of the four settings made here differs from its default; otherwise the checks after the
  // reset could not tell a restored state from one never touched.
  device.SetRenderState(GfxRenderState::ZEnable, 0);
  device.SetTextureStageState(1, GfxTextureStageState::ColorOp,
                              static_cast<std::uint32_t>(GfxTextureOp::Add));
  device.SetViewport({1, 1, 8, 8, 0, 1});
  device.LightEnable(0, true);

  GfxPresentParameters resized = WindowedParameters(100, 30);
  ASSERT_EQ(device.Reset(resized), GfxResult::Ok);
  EXPECT_EQ(device.BackBufferDesc().width, 100u);
  EXPECT_EQ(device.BackBufferDesc().height, 30u);
  EXPECT_EQ(device.GetRenderState(GfxRenderState::ZEnable), 1u);
  EXPECT_EQ(device.GetTextureStageState(1, GfxTextureStageState::ColorOp),
            static_cast<std::uint32_t>(GfxTextureOp::Disable));
  // The default viewport covers the new back buffer of 100 by 30, not the one the device was made
  // with.
  EXPECT_EQ(device.GetViewport(), (GfxViewport{0, 0, 100, 30, 0, 1}));
  EXPECT_FALSE(device.GetLightEnable(0));

  ASSERT_EQ(device.Clear(kGfxClearTarget | kGfxClearZBuffer, 0xFF00FFFF, 1.0f, 0), GfxResult::Ok);
  const GfxPixels pixels = device.ReadBackBuffer();
  ASSERT_EQ(pixels.width, 100);
  ASSERT_EQ(pixels.height, 30);
  // Column 99 lies beyond the old width of 64, so this pixel exists only if the buffer itself has
  // changed and not just its description.
  ExpectRgbaNear(pixels, 99, 29, {0, 255, 255, 255}, 1);
  EXPECT_EQ(device.Present(), GfxResult::Ok);
}

TEST_F(GfxDeviceTest, ResetWithoutDepthBufferTurnsTheDepthTestOff) {
  GfxDevice& device = MakeDevice();
  GfxPresentParameters noDepth = WindowedParameters(kWidth, kHeight, false);
  ASSERT_EQ(device.Reset(noDepth), GfxResult::Ok);
  // The default of ZEnable follows the depth buffer: 1 for a device that has one, 0 for a device
  // reset without.
  EXPECT_EQ(device.GetRenderState(GfxRenderState::ZEnable), 0u);
  EXPECT_EQ(device.Clear(kGfxClearZBuffer, 0, 1.0f, 0), GfxResult::InvalidCall);
}

TEST_F(GfxDeviceTest, FailedResetLeavesTheDeviceWaitingForAReset) {
  GfxDevice& device = MakeDevice();
  // A width of 1 << 30 is 1073741824 pixels, far more than a framebuffer can have, so the reset
  // fails while building the new buffer.
  GfxPresentParameters huge = WindowedParameters(1u << 30, 16);
  EXPECT_NE(device.Reset(huge), GfxResult::Ok);
  // After the failure the two calls answer differently: TestCooperativeLevel asks for a reset,
  // while Present reports the device as lost. Reading back gives an empty picture instead of an
  // error code.
  EXPECT_EQ(device.TestCooperativeLevel(), GfxResult::DeviceNotReset);
  EXPECT_EQ(device.Present(), GfxResult::DeviceLost);
  EXPECT_TRUE(device.ReadBackBuffer().rgba.empty());
  GfxPresentParameters good = WindowedParameters(kWidth, kHeight);
  // The same device object is used again; a reset with a size that can be met is all it needs to
  // work.
  ASSERT_EQ(device.Reset(good), GfxResult::Ok);
  EXPECT_EQ(device.TestCooperativeLevel(), GfxResult::Ok);
}

TEST_F(GfxDeviceTest, LostDeviceRecoversThroughReset) {
  GfxDevice& device = MakeDevice();
  // The scene is left open on purpose: losing the device has to close it, or the device would
  // still count as inside a scene after the reset.
  device.BeginScene();
  device.MarkLost();
  EXPECT_FALSE(device.InScene());
  EXPECT_EQ(device.TestCooperativeLevel(), GfxResult::DeviceNotReset);
  EXPECT_EQ(device.Present(), GfxResult::DeviceLost);
  GfxPresentParameters parameters = WindowedParameters(kWidth, kHeight);
  ASSERT_EQ(device.Reset(parameters), GfxResult::Ok);
  EXPECT_EQ(device.TestCooperativeLevel(), GfxResult::Ok);
  EXPECT_EQ(device.Present(), GfxResult::Ok);
}

TEST_F(GfxDeviceTest, FullScreenWithoutMatchingDisplayModeStaysWindowed) {
  GfxDevice& device = MakeDevice();
  // 67 by 48 is a size no display mode is expected to have, so the request for full screen cannot
  // be met. The reset still succeeds with the window left as it is.
  GfxPresentParameters fullScreen = WindowedParameters(kWidth + 3, kHeight);
  fullScreen.windowed = false;
  ASSERT_EQ(device.Reset(fullScreen), GfxResult::Ok);
  EXPECT_EQ(fullScreen.backBufferCount, 1u);
  // SDL's desktop full-screen flag contains this bit too, so the check rules out both kinds of
  // full screen.
  EXPECT_EQ(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN, 0u);
  // The back buffer keeps the width of 67 asked for although the window stays 64 wide, so
  // presenting has to work with two different sizes.
  EXPECT_EQ(device.BackBufferDesc().width, static_cast<std::uint32_t>(kWidth + 3));
  EXPECT_EQ(device.Clear(kGfxClearTarget, 0xFFFFFFFF, 1.0f, 0), GfxResult::Ok);
  EXPECT_EQ(device.Present(), GfxResult::Ok);
}

TEST_F(GfxDeviceTest, RenderStatesStartWithTheirDefaults) {
  GfxDevice& device = MakeDevice();
  // States are stored as 32-bit numbers whatever they mean. The float ones are compared by their
  // bits, so 1.0f is expected as 0x3F800000 and not as 1. ZEnable is 1 because this device has a
  // depth buffer.
  const struct {
    GfxRenderState state;
    std::uint32_t value;
  } cases[] = {
      {GfxRenderState::ZEnable, 1},
      {GfxRenderState::ZWriteEnable, 1},
      {GfxRenderState::ZFunc, static_cast<std::uint32_t>(GfxCompare::LessEqual)},
      {GfxRenderState::FillMode, static_cast<std::uint32_t>(GfxFillMode::Solid)},
      {GfxRenderState::CullMode, static_cast<std::uint32_t>(GfxCull::CounterClockwise)},
      {GfxRenderState::SrcBlend, static_cast<std::uint32_t>(GfxBlend::One)},
      {GfxRenderState::DestBlend, static_cast<std::uint32_t>(GfxBlend::Zero)},
      {GfxRenderState::AlphaBlendEnable, 0},
      {GfxRenderState::AlphaFunc, static_cast<std::uint32_t>(GfxCompare::Always)},
      {GfxRenderState::Lighting, 1},
      {GfxRenderState::Ambient, 0},
      {GfxRenderState::LastPixel, 1},
      {GfxRenderState::DitherEnable, 0},
      {GfxRenderState::FogEnd, GfxFloatBits(1.0f)},
      {GfxRenderState::FogDensity, GfxFloatBits(1.0f)},
      {GfxRenderState::ColorVertex, 1},
      {GfxRenderState::DiffuseMaterialSource,
       static_cast<std::uint32_t>(GfxMaterialSource::Color1)},
      {GfxRenderState::AmbientMaterialSource,
       static_cast<std::uint32_t>(GfxMaterialSource::Material)},
      {GfxRenderState::TextureFactor, 0xFFFFFFFF},
      {GfxRenderState::ColorWriteEnable, 0xF},
      {GfxRenderState::StencilMask, 0xFFFFFFFF},
      {GfxRenderState::PointSizeMax, GfxFloatBits(64.0f)},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(device.GetRenderState(test.state), test.value)
        << "state " << static_cast<std::uint32_t>(test.state);
  }
}

TEST_F(GfxDeviceTest, StageAndSamplerStatesStartWithTheirDefaults) {
  GfxDevice& device = MakeDevice();
  auto op = [](GfxTextureOp value) { return static_cast<std::uint32_t>(value); };
  EXPECT_EQ(device.GetTextureStageState(0, GfxTextureStageState::ColorOp),
            op(GfxTextureOp::Modulate));
  EXPECT_EQ(device.GetTextureStageState(0, GfxTextureStageState::AlphaOp),
            op(GfxTextureOp::SelectArg1));
  for (std::uint32_t stage = 0; stage < kGfxTextureStages; ++stage) {
    // Stage 0 alone starts with working operations; the others start disabled. The arguments, the
    // coordinate index and the sampler states follow one rule for all stages, and so are checked
    // outside this branch.
    if (stage > 0) {
      EXPECT_EQ(device.GetTextureStageState(stage, GfxTextureStageState::ColorOp),
                op(GfxTextureOp::Disable));
      EXPECT_EQ(device.GetTextureStageState(stage, GfxTextureStageState::AlphaOp),
                op(GfxTextureOp::Disable));
    }
    EXPECT_EQ(device.GetTextureStageState(stage, GfxTextureStageState::ColorArg1), kGfxArgTexture);
    EXPECT_EQ(device.GetTextureStageState(stage, GfxTextureStageState::ColorArg2), kGfxArgCurrent);
    // Each stage starts with its own number as coordinate index, so stage 3 answers 3.
    EXPECT_EQ(device.GetTextureStageState(stage, GfxTextureStageState::TexCoordIndex), stage);
    EXPECT_EQ(device.GetSamplerState(stage, GfxSamplerState::AddressU),
              static_cast<std::uint32_t>(GfxTextureAddress::Wrap));
    EXPECT_EQ(device.GetSamplerState(stage, GfxSamplerState::MinFilter),
              static_cast<std::uint32_t>(GfxTextureFilter::Point));
    EXPECT_EQ(device.GetSamplerState(stage, GfxSamplerState::MipFilter),
              static_cast<std::uint32_t>(GfxTextureFilter::None));
    EXPECT_EQ(device.GetTexture(stage), nullptr);
  }
  // The stages run from 0 to 7, so 8 is the first index past the end. Both setters have to refuse
  // it instead of writing beyond their tables.
  EXPECT_EQ(device.SetTextureStageState(8, GfxTextureStageState::ColorOp, 1),
            GfxResult::InvalidCall);
  EXPECT_EQ(device.SetSamplerState(8, GfxSamplerState::MinFilter, 1), GfxResult::InvalidCall);
}

TEST_F(GfxDeviceTest, RedundantStateChangesAreFiltered) {
  GfxDevice& device = MakeDevice();
  // Making the device may already have moved the counters, so the test looks at differences only.
  const GfxDeviceCounters before = device.Counters();
  // All three calls set a value the device already has by default. Each one counts as filtered,
  // and the number of state changes stays where it was.
  device.SetRenderState(GfxRenderState::CullMode,
                        static_cast<std::uint32_t>(GfxCull::CounterClockwise));
  device.SetTextureStageState(0, GfxTextureStageState::ColorArg1, kGfxArgTexture);
  device.SetSamplerState(0, GfxSamplerState::MagFilter,
                         static_cast<std::uint32_t>(GfxTextureFilter::Point));
  const GfxDeviceCounters same = device.Counters();
  EXPECT_EQ(same.statesFiltered - before.statesFiltered, 3u);
  EXPECT_EQ(same.stateChanges, before.stateChanges);

  device.SetRenderState(GfxRenderState::CullMode, static_cast<std::uint32_t>(GfxCull::None));
  EXPECT_EQ(device.Counters().stateChanges - same.stateChanges, 1u);
  EXPECT_EQ(device.GetRenderState(GfxRenderState::CullMode),
            static_cast<std::uint32_t>(GfxCull::None));
}

TEST_F(GfxDeviceTest, OnlyChangedStatesReachGl) {
  GfxDevice& device = MakeDevice();
  // The first clear brings GL to the state the device wants. How many calls that takes is not
  // checked; it only gives the later counts a settled starting point.
  device.Clear(kGfxClearTarget, 0xFF000000, 1.0f, 0);
  const std::uint64_t afterFirst = device.Counters().gl.issued;

  device.Clear(kGfxClearTarget, 0xFF000000, 1.0f, 0);
  const GfxDeviceCounters second = device.Counters();
  EXPECT_EQ(second.gl.issued, afterFirst) << "an identical clear needs no GL state call";
  EXPECT_GT(second.gl.avoided, 0u);

  device.SetRenderState(GfxRenderState::AlphaBlendEnable, 1);
  device.Clear(kGfxClearTarget, 0xFF000000, 1.0f, 0);
  // The count runs from before the state was set, so setting it and clearing again may cost one GL
  // call together: the blend switch, and nothing repeated.
  EXPECT_EQ(device.Counters().gl.issued - second.gl.issued, 1u) << "one state, one GL call";

  // A state that goes there and back before GL is next touched costs nothing.
  const std::uint64_t settled = device.Counters().gl.issued;
  // Both calls change the device's own table, but GL is compared with it only at the next clear.
  // By then the value is LessEqual again, which GL already has, so no call is made.
  device.SetRenderState(GfxRenderState::ZFunc, static_cast<std::uint32_t>(GfxCompare::Greater));
  device.SetRenderState(GfxRenderState::ZFunc, static_cast<std::uint32_t>(GfxCompare::LessEqual));
  device.Clear(kGfxClearTarget, 0xFF000000, 1.0f, 0);
  EXPECT_EQ(device.Counters().gl.issued, settled);
}

TEST_F(GfxDeviceTest, TransformsLightsAndMaterialAreKept) {
  GfxDevice& device = MakeDevice();
  GfxMatrix world;
  // One changed element makes the matrix differ from a newly made one, so a GetTransform that
  // wrote nothing into read would fail the comparison.
  world.At(3, 0) = 5;
  ASSERT_EQ(device.SetTransform(GfxTransformState::World, world), GfxResult::Ok);
  GfxMatrix read;
  ASSERT_EQ(device.GetTransform(GfxTransformState::World, read), GfxResult::Ok);
  EXPECT_EQ(read, world);
  // The cast lets any number through as a state, so the device has to check the number itself: 23
  // is still accepted, 24 is not.
  EXPECT_EQ(device.SetTransform(static_cast<GfxTransformState>(24), world), GfxResult::InvalidCall);
  EXPECT_EQ(device.SetTransform(static_cast<GfxTransformState>(23), world), GfxResult::Ok);

  GfxLight light;
  // Light 3 does not exist yet, so reading it is refused. Enabling it makes it with default
  // values, a directional white light, and the same read then succeeds.
  EXPECT_EQ(device.GetLight(3, light), GfxResult::InvalidCall);
  ASSERT_EQ(device.LightEnable(3, true), GfxResult::Ok);
  ASSERT_EQ(device.GetLight(3, light), GfxResult::Ok);
  EXPECT_EQ(light.type, GfxLightType::Directional);
  EXPECT_FLOAT_EQ(light.diffuse.r, 1.0f);
  EXPECT_TRUE(device.GetLightEnable(3));
  // Enabling light 3 leaves light 2 off.
  EXPECT_FALSE(device.GetLightEnable(2));
  // Enabling a light creates it when it is missing, so the index needs a limit; 1048576 is
  // refused.
  EXPECT_EQ(device.LightEnable(1u << 20, true), GfxResult::InvalidCall);

  GfxMaterial material;
  material.power = 7;
  device.SetMaterial(material);
  EXPECT_FLOAT_EQ(device.GetMaterial().power, 7.0f);
}

TEST_F(GfxDeviceTest, ViewportMustLieInsideTheBackBuffer) {
  GfxDevice& device = MakeDevice();
  // One refusal for each rule: 65 columns do not fit into 64, a depth range may not run from 0.5
  // down to 0.25, and a width of 0 is not allowed.
  EXPECT_EQ(device.SetViewport({0, 0, kWidth + 1, kHeight, 0, 1}), GfxResult::InvalidCall);
  EXPECT_EQ(device.SetViewport({0, 0, kWidth, kHeight, 0.5f, 0.25f}), GfxResult::InvalidCall);
  EXPECT_EQ(device.SetViewport({0, 0, 0, kHeight, 0, 1}), GfxResult::InvalidCall);
  // Touching the far edges is fine: 4 + 60 = 64 and 4 + 44 = 48.
  EXPECT_EQ(device.SetViewport({4, 4, kWidth - 4, kHeight - 4, 0, 1}), GfxResult::Ok);
}

TEST_F(GfxDeviceTest, VertexBufferLocksAndForgetsItsBinding) {
  GfxDevice& device = MakeDevice();
  // Starting from a failure code means that an Ok below can only have been written by the call.
  GfxResult result = GfxResult::InvalidCall;
  auto buffer = device.CreateVertexBuffer(64, kGfxUsageWriteOnly, 0x144, GfxPool::Managed, result);
  ASSERT_EQ(result, GfxResult::Ok);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->Length(), 64u);

  void* data = nullptr;
  // The pointer answered stands at byte 16 of the buffer, not at its start. The byte written here
  // is found again by the later lock of one byte at the same offset.
  ASSERT_EQ(buffer->Lock(16, 0, &data, 0), GfxResult::Ok);
  static_cast<std::uint8_t*>(data)[0] = 0xAB;
  // A refused lock leaves the first one in force, which is why the next Unlock succeeds and the
  // one after it does not.
  EXPECT_EQ(buffer->Lock(0, 4, &data, 0), GfxResult::InvalidCall) << "one lock at a time";
  ASSERT_EQ(buffer->Unlock(), GfxResult::Ok);
  EXPECT_EQ(buffer->Unlock(), GfxResult::InvalidCall);
  ASSERT_EQ(buffer->Lock(16, 1, &data, kGfxLockReadOnly), GfxResult::Ok);
  EXPECT_EQ(static_cast<std::uint8_t*>(data)[0], 0xAB);
  buffer->Unlock();
  // 60 + 8 = 68 runs past the 64 bytes although the offset lies inside. In the next call the
  // offset 65 is refused by itself, with a size of 0.
  EXPECT_EQ(buffer->Lock(60, 8, &data, 0), GfxResult::InvalidCall) << "past the end";
  EXPECT_EQ(buffer->Lock(65, 0, &data, 0), GfxResult::InvalidCall);

  device.SetStreamSource(0, buffer.get(), 0, 28);
  device.SetFVF(0x144);
  EXPECT_EQ(device.StreamSource(), buffer.get());
  // The binding does not keep the buffer alive. Once the test lets go of it the device has to
  // answer null, or a later draw would read freed memory. The vertex format is a state of its own
  // and stays.
  buffer.reset();
  EXPECT_EQ(device.StreamSource(), nullptr);
  EXPECT_EQ(device.GetFVF(), 0x144u);
  // A length of 0 gives no buffer, and the reason is reported through result.
  EXPECT_EQ(device.CreateVertexBuffer(0, 0, 0, GfxPool::Managed, result), nullptr);
  EXPECT_EQ(result, GfxResult::InvalidCall);
}

// The window's framebuffer is the back buffer when it has the back buffer's size and holds what
// the back buffer needs; otherwise the device draws offscreen and copies at present.
TEST_F(GfxDeviceTest, TheWindowIsTheBackBufferWhenItsSizeAndDepthFit) {
  // A request for 0 by 0 takes the window's size and so ends up as the window itself. A single row
  // more than the window has, 49 instead of 48, is enough to move the drawing offscreen.
  const struct {
    GfxPresentParameters parameters;
    bool window;
  } cases[] = {
      {WindowedParameters(kWidth, kHeight), true},
      {WindowedParameters(0, 0), true},
      {WindowedParameters(kWidth, kHeight, false), false},  // the window has a depth buffer
      {WindowedParameters(100, 30), false},
      {WindowedParameters(kWidth, kHeight + 1), false},
  };
  GfxDevice& device = MakeDevice();
  for (const auto& test : cases) {
    // The first and the third case share the label 64x48; they differ in the depth buffer only.
    SCOPED_TRACE(std::to_string(test.parameters.backBufferWidth) + "x" +
                 std::to_string(test.parameters.backBufferHeight));
    // Reset writes to the parameters it is given, and the table is const, so each case passes a
    // copy.
    GfxPresentParameters parameters = test.parameters;
    ASSERT_EQ(device.Reset(parameters), GfxResult::Ok);
    EXPECT_EQ(device.BackBufferIsWindow(), test.window);
  }
}

// A window resized without a reset moves the back buffer off it at the next scene, and back
// onto it once the sizes match again; the states stay and the picture keeps its top line on top.
TEST_F(GfxDeviceTest, AResizedWindowMovesTheBackBufferAtTheNextScene) {
  GfxDevice& device = MakeDevice();
  // 0 is not the default here. If the back buffer moved by way of a full reset, the state would be
  // back at 1 and the check in the loop would fail.
  device.SetRenderState(GfxRenderState::ZEnable, 0);
  for (const auto& [width, height, window] :
       {std::tuple{kWidth + 8, kHeight, false}, {kWidth, kHeight, true}}) {
    SCOPED_TRACE(width);
    // The resize alone moves nothing; the back buffer is looked at again in BeginScene, so the
    // question where it lies is asked after that call. The first round makes the window 72 wide,
    // the second 64 again.
    SDL_SetWindowSize(window_, width, height);
    ASSERT_EQ(device.BeginScene(), GfxResult::Ok);
    EXPECT_EQ(device.BackBufferIsWindow(), window);
    EXPECT_EQ(device.GetRenderState(GfxRenderState::ZEnable), 0u);
    // The viewport is set to the whole buffer in each round because the narrow one of 4 rows set
    // below outlives the round, and a clear keeps to the viewport.
    device.SetViewport({0, 0, kWidth, kHeight, 0, 1});
    device.Clear(kGfxClearTarget, 0xFF0000FF, 1.0f, 0);
    device.SetViewport({0, 0, kWidth, 4, 0, 1});
    device.Clear(kGfxClearTarget, 0xFFFF0000, 1.0f, 0);
    const GfxPixels pixels = device.ReadBackBuffer();
    ExpectRgbaNear(pixels, 1, 0, {255, 0, 0, 255}, 1);
    ExpectRgbaNear(pixels, 1, kHeight - 1, {0, 0, 255, 255}, 1);
    ASSERT_EQ(device.EndScene(), GfxResult::Ok);
    EXPECT_EQ(device.Present(), GfxResult::Ok);
  }
}

// GL counts the window's rows from the bottom, the back buffer's from the top; both ways to the
// window, drawn into it and copied (scaled) into it, show the top line on top.
TEST_F(GfxDeviceTest, PresentShowsTheTopLineAtTheTopOfTheWindow) {
  GfxDevice& device = MakeDevice();
  // The first size equals the window's, so the device draws into it directly. The second has to be
  // copied and stretched: its top 8 of 32 rows become the top 12 of 48.
  for (const auto& size : {std::pair{kWidth, kHeight}, {100, 32}}) {
    SCOPED_TRACE(size.first);
    GfxPresentParameters parameters = WindowedParameters(size.first, size.second);
    ASSERT_EQ(device.Reset(parameters), GfxResult::Ok);
    device.Clear(kGfxClearTarget, 0xFF0000FF, 1.0f, 0);
    device.SetViewport({0, 0, static_cast<std::uint32_t>(size.first),
                        static_cast<std::uint32_t>(size.second / 4), 0, 1});
    device.Clear(kGfxClearTarget, 0xFFFF0000, 1.0f, 0);
    ASSERT_EQ(device.Present(), GfxResult::Ok);
    // A driver that keeps nothing of a presented image after the swap cannot answer.
    std::uint8_t top[4] = {};
    std::uint8_t bottom[4] = {};
    // Framebuffer 0 is the window itself, so these reads see what was presented and not a separate
    // back buffer. GL's row 47 is the top line there and row 0 the bottom one.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(1, kHeight - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, top);
    glReadPixels(1, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottom);
    // Both clears wrote an alpha of 255, so 0 at both ends means that there is no image to judge.
    // A read that fails leaves the arrays at their zeros and ends here too. The skip leaves the
    // whole test, not just this size.
    if (top[3] == 0 && bottom[3] == 0) GTEST_SKIP() << "the window keeps no presented image";
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[2], 0);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(bottom[2], 255);
  }
}

// The mapping of render states to GL's fixed state needs no context.
TEST(GfxFixedStateTest, DefaultsMapToGlDefaults) {
  // The argument true stands for a device with a depth buffer; the last check passes false and
  // finds the depth test off.
  const GfxGlFixedState fixed =
      GfxFixedStateFromRenderStates(GfxDefaultRenderStates(true), GfxRect{0, 0, 8, 8});
  EXPECT_TRUE(fixed.depthTest);
  EXPECT_TRUE(fixed.depthWrite);
  EXPECT_EQ(fixed.depthFunc, static_cast<GLenum>(GL_LEQUAL));
  EXPECT_FALSE(fixed.blend);
  EXPECT_EQ(fixed.blendSourceColor, static_cast<GLenum>(GL_ONE));
  EXPECT_EQ(fixed.blendDestColor, static_cast<GLenum>(GL_ZERO));
  EXPECT_TRUE(fixed.cullFace);
  EXPECT_EQ(fixed.cullFaceMode, static_cast<GLenum>(GL_BACK));
  EXPECT_EQ(fixed.polygonMode, static_cast<GLenum>(GL_FILL));
  EXPECT_EQ(fixed.colorWriteMask, 0xFu);
  EXPECT_FALSE(fixed.stencilTest);
  EXPECT_FALSE(GfxFixedStateFromRenderStates(GfxDefaultRenderStates(false), {}).depthTest);
}

TEST(GfxFixedStateTest, RenderStatesMapToGlState) {
  auto value = [](auto number) { return static_cast<std::uint32_t>(number); };
  // Each case sets one render state and names the condition the GL state must then meet. The
  // lambdas capture nothing, so they fit the plain function pointer in holds. Increment has to
  // become GL_INCR_WRAP and IncrementSaturate GL_INCR, since GL's plain increment stops at the
  // largest value.
  const struct {
    GfxRenderState state;
    std::uint32_t value;
    bool (*holds)(const GfxGlFixedState&);
  } cases[] = {
      // Clockwise on screen is counter-clockwise to GL, whose front faces are the latter.
      {GfxRenderState::CullMode, value(GfxCull::Clockwise),
       [](const GfxGlFixedState& f) { return f.cullFace && f.cullFaceMode == GL_FRONT; }},
      {GfxRenderState::CullMode, value(GfxCull::None),
       [](const GfxGlFixedState& f) { return !f.cullFace; }},
      {GfxRenderState::FillMode, value(GfxFillMode::Wireframe),
       [](const GfxGlFixedState& f) { return f.polygonMode == GL_LINE; }},
      {GfxRenderState::FillMode, value(GfxFillMode::Point),
       [](const GfxGlFixedState& f) { return f.polygonMode == GL_POINT; }},
      {GfxRenderState::ZFunc, value(GfxCompare::Greater),
       [](const GfxGlFixedState& f) { return f.depthFunc == GL_GREATER; }},
      {GfxRenderState::ZWriteEnable, 0, [](const GfxGlFixedState& f) { return !f.depthWrite; }},
      {GfxRenderState::SrcBlend, value(GfxBlend::InvDestColor),
       [](const GfxGlFixedState& f) {
         return f.blendSourceColor == GL_ONE_MINUS_DST_COLOR &&
                f.blendSourceAlpha == GL_ONE_MINUS_DST_COLOR;  // alpha follows color
       }},
      {GfxRenderState::DestBlend, value(GfxBlend::SrcColor),
       [](const GfxGlFixedState& f) { return f.blendDestColor == GL_SRC_COLOR; }},
      {GfxRenderState::BlendOp, value(GfxBlendOp::ReverseSubtract),
       [](const GfxGlFixedState& f) {
         // Separate alpha blending is off by default, so the one operation has to reach both the
         // color and the alpha equation.
         return f.blendEquationColor == GL_FUNC_REVERSE_SUBTRACT &&
                f.blendEquationAlpha == GL_FUNC_REVERSE_SUBTRACT;
       }},
      {GfxRenderState::ColorWriteEnable, kGfxColorWriteRed | kGfxColorWriteAlpha,
       [](const GfxGlFixedState& f) { return f.colorWriteMask == 0x9; }},
      {GfxRenderState::StencilPass, value(GfxStencilOp::Increment),
       [](const GfxGlFixedState& f) { return f.stencilPass == GL_INCR_WRAP; }},
      {GfxRenderState::StencilFail, value(GfxStencilOp::IncrementSaturate),
       [](const GfxGlFixedState& f) { return f.stencilFail == GL_INCR; }},
      {GfxRenderState::BlendFactor, 0x11223344,
       [](const GfxGlFixedState& f) { return f.blendColor == 0x11223344; }},
  };
  for (const auto& test : cases) {
    // Every case starts from a new table of defaults, so a state set by one case cannot hide a
    // wrong mapping in the next.
    GfxRenderStateTable states = GfxDefaultRenderStates(true);
    states[static_cast<std::uint32_t>(test.state)] = test.value;
    EXPECT_TRUE(test.holds(GfxFixedStateFromRenderStates(states, {})))
        << "state " << static_cast<std::uint32_t>(test.state) << " = " << test.value;
  }
}

TEST(GfxFixedStateTest, SeparateAlphaBlendingUsesItsOwnFactors) {
  GfxRenderStateTable states = GfxDefaultRenderStates(true);
  // The table is captured by reference, so each call changes the states used by the conversions
  // below.
  auto set = [&states](GfxRenderState state, auto value) {
    states[static_cast<std::uint32_t>(state)] = static_cast<std::uint32_t>(value);
  };
  set(GfxRenderState::SrcBlend, GfxBlend::SrcAlpha);
  set(GfxRenderState::SrcBlendAlpha, GfxBlend::Zero);
  set(GfxRenderState::BlendOpAlpha, GfxBlendOp::Max);
  // SrcBlendAlpha already says Zero, but it has no effect while the separate switch is off: alpha
  // takes the color's factor, SrcAlpha.
  EXPECT_EQ(GfxFixedStateFromRenderStates(states, {}).blendSourceAlpha,
            static_cast<GLenum>(GL_SRC_ALPHA));
  set(GfxRenderState::SeparateAlphaBlendEnable, 1);
  // With the switch on, alpha uses its own factor and operation, while the color factor remains
  // what it was.
  const GfxGlFixedState fixed = GfxFixedStateFromRenderStates(states, {});
  EXPECT_EQ(fixed.blendSourceColor, static_cast<GLenum>(GL_SRC_ALPHA));
  EXPECT_EQ(fixed.blendSourceAlpha, static_cast<GLenum>(GL_ZERO));
  EXPECT_EQ(fixed.blendEquationAlpha, static_cast<GLenum>(GL_MAX));
}

}  // namespace
}  // namespace Platform
