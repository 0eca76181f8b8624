// The screen component on the headless driver: creation defaults, device creation and its
// fallback, frames, resets with their hooks, full-screen switches, lost devices, sibling
// components and the error boxes.
#include "Framework/SarvoScreen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/SarvoHooks.h"
#include "Platform/App/SdlWindow.h"
#include "Support/PixelProbe.h"

namespace {

using Platform::GfxDeviceType;
using Platform::GfxVertexProcessing;

// A graphics system that refuses some device kinds and notes every attempt on standard error
// (where death tests can read the order of attempts).
class RefusingSystem : public Platform::GfxSystem {
 public:
  // The defaulted comparison also supplies ==, so one declaration serves both the ordering that
  // std::set needs and the vector comparison of attempts.
  struct Kind {
    GfxDeviceType type;
    GfxVertexProcessing processing;
    auto operator<=>(const Kind&) const = default;
  };
  explicit RefusingSystem(std::set<Kind> refused) : refused_(std::move(refused)) {}
  std::vector<Kind> attempts;

 protected:
  // Each request is noted before the refusal is decided, so refused kinds appear in the attempts
  // too. Kinds that are not refused go on to the base class and give a real device.
  std::unique_ptr<Platform::GfxDevice> MakeDevice(GfxDeviceType type,
                                                  GfxVertexProcessing processing,
                                                  Platform::WindowHandle focusWindow,
                                                  Platform::GfxPresentParameters& parameters,
                                                  Platform::GfxResult& result) override {
    attempts.push_back({type, processing});
    // A death test runs its statement in a child process, whose changes to the attempts vector
    // never reach the parent. The text on standard error does, and the expected patterns match it
    // word for word.
    std::fprintf(stderr, "attempt %s %s\n", type == GfxDeviceType::Reference ? "reference" : "hal",
                 processing == GfxVertexProcessing::Hardware ? "hardware" : "software");
    if (refused_.count({type, processing}) != 0) {
      result = Platform::GfxResult::NotAvailable;
      return nullptr;
    }
    return GfxSystem::MakeDevice(type, processing, focusWindow, parameters, result);
  }

 private:
  std::set<Kind> refused_;
};

constexpr RefusingSystem::Kind kHalHardware{GfxDeviceType::Hardware, GfxVertexProcessing::Hardware};
constexpr RefusingSystem::Kind kHalSoftware{GfxDeviceType::Hardware, GfxVertexProcessing::Software};
// The reference device is asked for with software vertex processing, so a refusal set must name
// exactly this pair to stop it.
constexpr RefusingSystem::Kind kReference{GfxDeviceType::Reference, GfxVertexProcessing::Software};

// A sibling component that records what the screen tells it.
class RecordingComponent : public TSarvoComponent {
 public:
  RecordingComponent(Platform::Form* owner, TSarvoComponentKind kind, std::string name,
                     std::vector<std::string>& events)
      : TSarvoComponent(owner, kind), name_(std::move(name)), events_(events) {}
  void ScreenDeviceReady() override { events_.push_back(name_ + " ready"); }
  void ScreenDeviceReleasing() override { events_.push_back(name_ + " releasing"); }

 private:
  std::string name_;
  // The list is held by reference and written to whenever the screen's device comes or goes, so it
  // has to outlive the component. The tests declare it before the components for that reason.
  std::vector<std::string>& events_;
};

// Hooks, screen callbacks and, in one test, a sibling component write into the same events_ list,
// so a test can check the order between them and not just that each was called.
class SarvoScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The hooks are shared state outside the fixture, so each test starts from empty ones and sets
    // what it needs.
    SarvoHooks() = TSarvoHooks{};
    // A log line goes to two places: log_ for tests that stay in this process, and standard error
    // for death tests, where it must appear in order with the "attempt" lines.
    SarvoHooks().WriteLog = [this](const std::string& line) {
      log_.push_back(line);
      std::fprintf(stderr, "log %s\n", line.c_str());
    };
    SarvoHooks().ReleaseDeviceTextures = [this] { events_.push_back("release textures"); };
    SarvoHooks().RestoreDeviceTextures = [this] { events_.push_back("restore textures"); };
    form_ = std::make_unique<Platform::Form>("Screen test", 64, 48);
  }
  // The order matters. The screen uses the form and its window and can still report to the
  // callbacks while it is destroyed, so it goes first. The hooks go last: their lambdas hold this
  // fixture's address and must not remain after the test.
  void TearDown() override {
    screen_.reset();
    form_.reset();
    SarvoHooks() = TSarvoHooks{};
  }

  // The new screen is built before the assignment frees an old one. A test that makes several
  // screens in a row therefore resets screen_ first, or two of them would share the form for a
  // moment. The callbacks are attached after construction, so events_ starts with what Initialize
  // causes.
  TSarvoScreen& MakeScreen(std::unique_ptr<Platform::GfxSystem> system) {
    screen_ = std::make_unique<TSarvoScreen>(form_.get(), std::move(system));
    screen_->OnInit = [this](TSarvoScreen*) { events_.push_back("init"); };
    screen_->OnUnInit = [this](TSarvoScreen*) { events_.push_back("uninit"); };
    return *screen_;
  }
  TSarvoScreen& MakeScreen() { return MakeScreen(Platform::GfxSystem::Create()); }

  // Without this a screen keeps its 800 x 600 default. The size is read by Initialize, so setting
  // it afterwards takes effect only with a later reset.
  static void SetTestSize(TSarvoScreen& screen) {
    screen.Width = 64;
    screen.Height = 48;
  }
  static void InitializeAtTestSize(TSarvoScreen& screen) {
    SetTestSize(screen);
    screen.Initialize();
  }
  // As the engine brings the screen up, at the test window's size.
  TSarvoScreen& InitializedScreen() {
    TSarvoScreen& screen = MakeScreen();
    screen.RenderMode = rmHardware;
    screen.Width = 64;
    screen.Height = 48;
    screen.Initialize();
    // Drops the "init" of the first start, so a test sees only the events that its own steps
    // cause.
    events_.clear();
    return screen;
  }

  // Asks the current screen for its parameters, so MakeScreen must have run before; screen_ is
  // null until then.
  Platform::GfxPresentParameters Parameters() const {
    Platform::GfxPresentParameters parameters;
    screen_->GetDeviceParam(parameters);
    return parameters;
  }

  std::vector<std::string> log_;
  std::vector<std::string> events_;
  std::unique_ptr<Platform::Form> form_;
  std::unique_ptr<TSarvoScreen> screen_;
};

TEST_F(SarvoScreenTest, CreationSetsTheDefaults) {
  TSarvoScreen& screen = MakeScreen();
  EXPECT_EQ(screen.Pool, plManaged);
  EXPECT_EQ(screen.RenderMode, rmSoftware);
  EXPECT_EQ(screen.Width, 800);
  EXPECT_EQ(screen.Height, 600);
  EXPECT_EQ(screen.bpp(), 16);
  EXPECT_TRUE(screen.ZBuffer);
  EXPECT_FALSE(screen.FullScreen);
  EXPECT_FALSE(screen.VSYNC);
  EXPECT_EQ(screen.BBCount, 0);
  EXPECT_TRUE(screen.ShowMouseCursor);
  EXPECT_EQ(screen.Color(), 0xFFFFFFFFu);
  EXPECT_EQ(screen.Red(), 255);
  EXPECT_EQ(screen.Alpha(), 255);
  EXPECT_FLOAT_EQ(screen.ScaleX, 1.0f);
  EXPECT_EQ(screen.WindowHandle(), form_->Handle());
  // The graphics system is there from construction on, but the device is null until Initialize.
  // IsReady and InScene stay false in between.
  EXPECT_NE(screen.System(), nullptr);
  EXPECT_EQ(screen.Device(), nullptr);
  EXPECT_FALSE(screen.IsReady());
  EXPECT_FALSE(screen.InScene());
}

// Only an exact 32 is kept. There is no rounding to the nearest depth: 24 and 64 become 16, as do
// 0 and the negative -32.
TEST_F(SarvoScreenTest, BitsPerPixelKeeps32AndMakesEverythingElse16) {
  TSarvoScreen& screen = MakeScreen();
  const struct {
    int set, read;
  } cases[] = {{24, 16}, {32, 32}, {16, 16}, {8, 16}, {0, 16}, {-32, 16}, {64, 16}};
  for (const auto& test : cases) {
    screen.Setbpp(test.set);
    EXPECT_EQ(screen.bpp(), test.read) << "set " << test.set;
  }
}

TEST_F(SarvoScreenTest, ColorSettersRepackTheColor) {
  TSarvoScreen& screen = MakeScreen();
  screen.SetRed(0x12);
  // The start color is opaque white, so replacing the red byte alone gives 0xFF12FFFF. The other
  // setters each change their own byte, and SetColor works the other way, splitting a packed color
  // into the four channels.
  EXPECT_EQ(screen.Color(), 0xFF12FFFFu);
  screen.SetGreen(0x34);
  screen.SetBlue(0x56);
  screen.SetAlpha(0x78);
  EXPECT_EQ(screen.Color(), 0x78123456u);
  screen.SetColor(0x80112233);
  EXPECT_EQ(screen.Alpha(), 0x80);
  EXPECT_EQ(screen.Red(), 0x11);
  EXPECT_EQ(screen.Green(), 0x22);
  EXPECT_EQ(screen.Blue(), 0x33);
}

// Two byte orders meet here. Class-library colors have red in the low byte and ARGB has blue
// there, so the conversion swaps the outer bytes and puts in the alpha: 0x00123456 becomes
// 0xFF563412. With an explicit alpha of 0, 0x00563412 becomes 0x00123456.
TEST_F(SarvoScreenTest, ColorRoutinesPackAlphaRedGreenBlue) {
  EXPECT_EQ(PackARGB(0x11, 0x22, 0x33, 0x44), 0x44112233u);
  const struct {
    std::uint32_t color, argb;
  } cases[] = {
      {0x000000FF, 0xFFFF0000},  // red sits in the low byte of a class-library color
      {0x00FF0000, 0xFF0000FF}, {0x00123456, 0xFF563412},
      {0x00FFFFFF, 0xFFFFFFFF}, {0x01000000, 0x01000000},  // above 0xFFFFFF: unchanged
      {0x80FF0000, 0x80FF0000},
  };
  for (const auto& test : cases) EXPECT_EQ(ColorToARGB(test.color), test.argb);
  EXPECT_EQ(ColorAlphaToARGB(0x0000FF00, 0x40), 0x4000FF00u);
  EXPECT_EQ(ColorAlphaToARGB(0x00563412, 0), 0x00123456u);
}

TEST_F(SarvoScreenTest, SetWindowKeepsThePreviousHandle) {
  TSarvoScreen& screen = MakeScreen();
  SDL_Window* other = SDL_CreateWindow("other", 0, 0, 8, 8, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  screen.SetWindow(Platform::WindowHandleOf(other));
  EXPECT_EQ(screen.WindowHandle(), Platform::WindowHandleOf(other));
  screen.SetWindow(nullptr);
  screen.SetWindow(form_->Handle());  // a null current handle does not become the previous one
  EXPECT_EQ(screen.WindowHandle(), form_->Handle());
  SDL_DestroyWindow(other);
}

TEST_F(SarvoScreenTest, InitializeBringsUpAWindowedDevice) {
  TSarvoScreen& screen = MakeScreen();
  screen.RenderMode = rmHardware;
  InitializeAtTestSize(screen);
  ASSERT_NE(screen.Device(), nullptr);
  EXPECT_TRUE(screen.IsReady());
  EXPECT_EQ(screen.RenderMode, rmHardware);
  // A fallback would leave a log line and change RenderMode, so these checks show that the first
  // hardware attempt succeeded.
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(events_, (std::vector<std::string>{"init"}));
  EXPECT_EQ(screen.BackBufferDesc().width, 64u);
  EXPECT_EQ(screen.BackBufferDesc().height, 48u);
  EXPECT_GT(screen.Caps().maxTextureWidth, 0u);

  const Platform::GfxPresentParameters parameters = Parameters();
  EXPECT_TRUE(parameters.windowed);
  EXPECT_EQ(parameters.backBufferCount, 0u);
  EXPECT_EQ(parameters.presentationInterval, Platform::GfxPresentInterval::Default);
  EXPECT_TRUE(parameters.enableAutoDepthStencil);
  EXPECT_EQ(parameters.autoDepthStencilFormat, Platform::GfxFormat::D24S8);

  Platform::GfxDevice& device = *screen.Device();
  ASSERT_NE(screen.VertexBuffer(), nullptr);
  // With the stride of 28 bytes checked below, this length holds exactly 32768 vertices: 32768 *
  // 28 = 917504.
  EXPECT_EQ(screen.VertexBuffer()->Length(), 917504u);
  EXPECT_EQ(screen.VertexBuffer()->Pool(), Platform::GfxPool::Managed);
  EXPECT_EQ(screen.VertexBuffer()->Usage(), Platform::kGfxUsageWriteOnly);
  EXPECT_EQ(device.GetFVF(), 0x144u);
  EXPECT_EQ(device.StreamSource(), screen.VertexBuffer());
  EXPECT_EQ(device.StreamStride(), 28u);
}

// The pool decides the usage flags as well: the managed buffer is write-only, while the
// default-pool buffer gets the dynamic flag in addition.
TEST_F(SarvoScreenTest, DefaultPoolMakesADynamicBuffer) {
  TSarvoScreen& screen = MakeScreen();
  screen.Pool = plDefault;
  InitializeAtTestSize(screen);
  ASSERT_NE(screen.VertexBuffer(), nullptr);
  EXPECT_EQ(screen.VertexBuffer()->Pool(), Platform::GfxPool::Default);
  EXPECT_EQ(screen.VertexBuffer()->Usage(),
            Platform::kGfxUsageDynamic | Platform::kGfxUsageWriteOnly);
}

// The seventeen are nine render states, six states of texture stage 0 and two sampler states. Both
// stage operations multiply the texture by the vertex color, and the blend factors weight the
// result by its alpha against what is already drawn.
TEST_F(SarvoScreenTest, DeviceStartsWithTheSeventeenTwoDStates) {
  TSarvoScreen& screen = InitializedScreen();
  using namespace Platform;
  const GfxDevice& device = *screen.Device();
  const struct {
    GfxRenderState state;
    std::uint32_t value;
  } renderCases[] = {
      {GfxRenderState::Lighting, 0},
      {GfxRenderState::LastPixel, 1},
      {GfxRenderState::CullMode, static_cast<std::uint32_t>(GfxCull::None)},
      {GfxRenderState::ZEnable, 1},
      {GfxRenderState::AlphaBlendEnable, 1},
      {GfxRenderState::SrcBlend, static_cast<std::uint32_t>(GfxBlend::SrcAlpha)},
      {GfxRenderState::DestBlend, static_cast<std::uint32_t>(GfxBlend::InvSrcAlpha)},
      {GfxRenderState::DitherEnable, 0},
      {GfxRenderState::FillMode, static_cast<std::uint32_t>(GfxFillMode::Solid)},
  };
  for (const auto& test : renderCases) {
    EXPECT_EQ(device.GetRenderState(test.state), test.value)
        << "render state " << static_cast<std::uint32_t>(test.state);
  }
  const auto modulate = static_cast<std::uint32_t>(GfxTextureOp::Modulate);
  EXPECT_EQ(device.GetTextureStageState(0, GfxTextureStageState::ColorOp), modulate);
  EXPECT_EQ(device.GetTextureStageState(0, GfxTextureStageState::ColorArg1), kGfxArgTexture);
  EXPECT_EQ(device.GetTextureStageState(0, GfxTextureStageState::ColorArg2), kGfxArgDiffuse);
  EXPECT_EQ(device.GetTextureStageState(0, GfxTextureStageState::AlphaOp), modulate);
  EXPECT_EQ(device.GetTextureStageState(0, GfxTextureStageState::AlphaArg1), kGfxArgTexture);
  EXPECT_EQ(device.GetTextureStageState(0, GfxTextureStageState::AlphaArg2), kGfxArgDiffuse);
  EXPECT_EQ(device.GetSamplerState(0, GfxSamplerState::MagFilter), 0u);
  EXPECT_EQ(device.GetSamplerState(0, GfxSamplerState::MinFilter), 0u);
}

TEST_F(SarvoScreenTest, AFrameClearsAndPresents) {
  TSarvoScreen& screen = InitializedScreen();
  screen.BeginScene();
  ASSERT_TRUE(screen.InScene());
  EXPECT_TRUE(screen.Device()->InScene());
  screen.Clear(0, 0, 255, 255);
  // The pixels are read while the scene is still open, before Present hands the frame over. The
  // tolerance of 0 demands the exact clear color.
  const Platform::GfxPixels pixels = screen.Device()->ReadBackBuffer();
  ASSERT_EQ(pixels.width, 64);
  ZindarTest::ExpectRgbaNear(pixels, 0, 0, {0, 0, 255, 255}, 0);
  screen.Present();
  EXPECT_FALSE(screen.InScene());
  EXPECT_FALSE(screen.Device()->InScene());
}

// The screen keeps its own scene flag beside the device's. Present looks at the screen's flag, so
// here it returns early and the device's scene stays open.
TEST_F(SarvoScreenTest, PresentWithoutASceneDoesNothing) {
  TSarvoScreen& screen = InitializedScreen();
  screen.Device()->BeginScene();  // a scene the screen did not open is not its to end
  screen.Present();
  EXPECT_TRUE(screen.Device()->InScene());
  EXPECT_FALSE(screen.InScene());
}

// In Direct3D a clear that names a depth buffer fails as a whole if there is none, so Clear must
// ask for depth only when ZBuffer is set. The red pixel shows that the color was still cleared.
TEST_F(SarvoScreenTest, WithoutZBufferClearStillClearsTheTarget) {
  TSarvoScreen& screen = MakeScreen();
  screen.ZBuffer = false;
  InitializeAtTestSize(screen);
  EXPECT_FALSE(Parameters().enableAutoDepthStencil);
  screen.BeginScene();
  screen.Clear(255, 0, 0, 255);
  const Platform::GfxPixels pixels = screen.Device()->ReadBackBuffer();
  ZindarTest::ExpectRgbNear(pixels, 0, 0, {255, 0, 0, 255}, 0);
}

TEST_F(SarvoScreenTest, HardwareFailureFallsBackToSoftwareVertexProcessing) {
  auto system = std::make_unique<RefusingSystem>(std::set{kHalHardware});
  // The screen takes ownership of the system, so a plain pointer is kept to read the attempts
  // later. It is valid as long as the screen holds the system.
  RefusingSystem* refusing = system.get();
  TSarvoScreen& screen = MakeScreen(std::move(system));
  screen.RenderMode = rmHardware;
  InitializeAtTestSize(screen);
  EXPECT_TRUE(screen.IsReady());
  // RenderMode is rewritten to the mode that worked, so after Initialize it tells what the device
  // is and not what was asked for.
  EXPECT_EQ(screen.RenderMode, rmSoftware);
  EXPECT_EQ(
      log_,
      (std::vector<std::string>{"Unable to initialize in hardware mode: trying software mode!"}));
  EXPECT_EQ(refusing->attempts, (std::vector<RefusingSystem::Kind>{kHalHardware, kHalSoftware}));
}

TEST_F(SarvoScreenTest, ReferenceFailureEndsTheProgramWithoutOtherTries) {
  TSarvoScreen& screen = MakeScreen(std::make_unique<RefusingSystem>(std::set{kReference}));
  screen.RenderMode = rmReference;
  SetTestSize(screen);
  // In the pattern the error box follows directly after the one attempt, with no log line or
  // second attempt between them. That is how the test shows that reference mode has no fallback.
  EXPECT_EXIT(screen.Initialize(), testing::ExitedWithCode(1),
              "attempt reference software\nError: Could not find any compatible Direct3D\n"
              "devices.\n\nOn Linux no OpenGL 3.3 core context(.|\n)*mesa-utils(.|\n)*\n"
              "Error: This application will now exit.");
}

// The pattern fixes the whole sequence: hardware attempt, its log line, software attempt, its log
// line, then the box and exit code 1. Both refusals are needed, since with either kind allowed
// Initialize would find a device.
TEST_F(SarvoScreenTest, SoftwareFailureAfterHardwareFailureEndsTheProgram) {
  TSarvoScreen& screen =
      MakeScreen(std::make_unique<RefusingSystem>(std::set{kHalHardware, kHalSoftware}));
  screen.RenderMode = rmHardware;
  SetTestSize(screen);
  EXPECT_EXIT(screen.Initialize(), testing::ExitedWithCode(1),
              "attempt hal hardware\nlog Unable to initialize in hardware mode: trying software "
              "mode!\nattempt hal software\nlog Unable to initialize software mode!\n"
              "Error: Could not find any compatible Direct3D\ndevices.\n\nOn Linux(.|\n)*\n"
              "Error: This application will now exit.");
}

TEST_F(SarvoScreenTest, NoGraphicsSystemEndsTheProgram) {
  // The constructor itself ends the program when it gets no system, so code that holds a
  // constructed screen never has to deal with that case.
  EXPECT_EXIT(TSarvoScreen(form_.get(), nullptr), testing::ExitedWithCode(1),
              "Error: Could not initialize Direct3D. You may(.|\n)*the installed DirectX DLLs.\n\n"
              "On Linux the video system \\(SDL2\\) could not(.|\n)*SDL_VIDEODRIVER(.|\n)*\n"
              "Error: This application will now exit.");
}

// ReleaseDevice gives up the graphics system along with the device, which makes it final. For a
// new device on the same screen, ResetDevice or a second Initialize is the way. The exit happens
// in the child process, so this one goes on to TearDown normally.
TEST_F(SarvoScreenTest, AReleasedScreenCannotBeInitializedAgain) {
  TSarvoScreen& screen = InitializedScreen();
  screen.ReleaseDevice();
  EXPECT_FALSE(screen.IsReady());
  EXPECT_EQ(screen.System(), nullptr);
  EXPECT_EQ(events_, (std::vector<std::string>{"uninit"}));
  EXPECT_EXIT(screen.Initialize(), testing::ExitedWithCode(1), "Could not initialize Direct3D");
}

TEST_F(SarvoScreenTest, InitializeTwiceMakesANewDeviceOnTheSameSystem) {
  TSarvoScreen& screen = InitializedScreen();
  Platform::GfxSystem* system = screen.System();
  screen.Initialize();
  EXPECT_TRUE(screen.IsReady());
  EXPECT_NE(screen.Device(), nullptr);
  EXPECT_EQ(screen.System(), system);
  // The new device may be placed at the old one's address, so comparing pointers would prove
  // nothing. The "uninit" and "init" pair shows that the old device was given up before the new
  // one was announced.
  EXPECT_EQ(events_, (std::vector<std::string>{"uninit", "init"}));
}

TEST_F(SarvoScreenTest, FullScreenCreationForAnOfferedMode) {
  // The hook accepts just one mode, 64 x 48 at 32 bits. The second case asks for the same size at
  // 16 bits, is turned down and gets 800 x 600 in the 16-bit format, while the Width property
  // still says 64.
  SarvoHooks().DisplayModeSupported = [](int width, int height, int bits) {
    return width == 64 && height == 48 && bits == 32;
  };
  const struct {
    int bpp;
    std::uint32_t width, height;
    Platform::GfxFormat format;
  } cases[] = {
      {32, 64, 48, Platform::GfxFormat::A8R8G8B8},
      {16, 800, 600, Platform::GfxFormat::R5G6B5},  // not offered: 800 x 600 after a beep
  };
  for (const auto& test : cases) {
    TSarvoScreen& screen = MakeScreen();
    screen.FullScreen = true;
    screen.Width = 64;
    screen.Height = 48;
    screen.Setbpp(test.bpp);
    screen.Initialize();
    const Platform::GfxPresentParameters parameters = Parameters();
    EXPECT_FALSE(parameters.windowed);
    EXPECT_EQ(parameters.backBufferWidth, test.width);
    EXPECT_EQ(parameters.backBufferHeight, test.height);
    EXPECT_EQ(parameters.backBufferFormat, test.format);
    EXPECT_EQ(parameters.backBufferCount, 1u);
    // BBCount started at 0; going full screen raises it to the one back buffer that is also in the
    // parameters.
    EXPECT_EQ(screen.BBCount, 1);
    EXPECT_EQ(parameters.presentationInterval, Platform::GfxPresentInterval::Immediate);
    EXPECT_EQ(screen.Width, 64) << "the properties keep their values";
    EXPECT_EQ(screen.BackBufferDesc().width, test.width);
    // Frees this screen before the next round builds its own on the same form.
    screen_.reset();
  }
}

// VSYNC has no effect on a windowed screen when it is created: the interval is Default with or
// without it. It counts from the first reset on, giving One when set and Immediate when not.
TEST_F(SarvoScreenTest, WindowedResetWithVsyncWaitsForTheDisplay) {
  TSarvoScreen& screen = MakeScreen();
  screen.VSYNC = true;
  InitializeAtTestSize(screen);
  EXPECT_EQ(Parameters().presentationInterval, Platform::GfxPresentInterval::Default);
  ASSERT_EQ(screen.ResetDevice(), 0);
  EXPECT_EQ(Parameters().presentationInterval, Platform::GfxPresentInterval::One);
  screen.VSYNC = false;
  ASSERT_EQ(screen.ResetDevice(), 0);
  EXPECT_EQ(Parameters().presentationInterval, Platform::GfxPresentInterval::Immediate);
}

TEST_F(SarvoScreenTest, ResetDeviceResizesAndKeepsTheTwoDStates) {
  TSarvoScreen& screen = InitializedScreen();
  std::vector<std::string>& events = events_;
  RecordingComponent video(form_.get(), TSarvoComponentKind::Video, "video", events);
  using Platform::GfxRenderState;
  // DestBlend is changed away from its start value. Finding SrcColor after the reset thus proves
  // that the current value was saved and put back, and not that the defaults were set again.
  // FogEnable is not saved and falls back to 0.
  screen.Device()->SetRenderState(GfxRenderState::DestBlend,
                                  static_cast<std::uint32_t>(Platform::GfxBlend::SrcColor));
  screen.Device()->SetRenderState(GfxRenderState::FogEnable, 1);  // not one of the seventeen
  screen.Width = 100;
  screen.Height = 40;
  ASSERT_EQ(screen.ResetDevice(), 0);
  // Components give up their device objects before the screen's own callback runs, and get the new
  // device before it again. The texture hooks do not run in a direct ResetDevice, unlike in the
  // reset that BeginScene makes.
  EXPECT_EQ(events_,
            (std::vector<std::string>{"video releasing", "uninit", "video ready", "init"}));
  EXPECT_EQ(screen.Device()->BackBufferDesc().width, 100u);
  EXPECT_EQ(screen.Device()->GetRenderState(GfxRenderState::DestBlend),
            static_cast<std::uint32_t>(Platform::GfxBlend::SrcColor));
  EXPECT_EQ(screen.Device()->GetRenderState(GfxRenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(screen.Device()->GetRenderState(GfxRenderState::FogEnable), 0u);
  ASSERT_NE(screen.VertexBuffer(), nullptr);
  EXPECT_EQ(screen.Device()->StreamSource(), nullptr) << "stream 0 is not set again";
  screen.BeginScene();
  screen.Clear(0, 255, 0, 255);
  const Platform::GfxPixels pixels = screen.Device()->ReadBackBuffer();
  ASSERT_EQ(pixels.width, 100);
  // (99, 39) is the last pixel of the 100 x 40 buffer, so the clear is shown to cover the new size
  // and not the old 64 x 48.
  EXPECT_EQ(ZindarTest::PixelAt(pixels, 99, 39).g, 255);
}

// Without a device the answer is 1 and not 0, and no callback runs, so a caller can tell this from
// a reset that worked.
TEST_F(SarvoScreenTest, ResetWithoutDeviceAnswersOne) {
  TSarvoScreen& screen = MakeScreen();
  EXPECT_EQ(screen.ResetDevice(), 1);
  EXPECT_TRUE(events_.empty());
}

TEST_F(SarvoScreenTest, FailedResetIsReturnedAndRetriedAtTheNextFrame) {
  TSarvoScreen& screen = InitializedScreen();
  // No back buffer can be 2^30 pixels wide, which makes the reset fail after the release half has
  // already run: "uninit" is reported and the vertex buffer is gone, but no "init" follows.
  screen.Width = 1 << 30;
  const int result = screen.ResetDevice();
  EXPECT_NE(result, 0);
  EXPECT_EQ(events_, (std::vector<std::string>{"uninit"})) << "nothing is rebuilt";
  EXPECT_EQ(screen.VertexBuffer(), nullptr);

  events_.clear();
  screen.Width = 64;
  // This call finds the device in need of a reset, makes it with the corrected width and opens no
  // scene, so one frame is skipped. The texture hooks enclose the reset: textures are released
  // before anything else and restored after "init".
  screen.BeginScene();
  EXPECT_FALSE(screen.InScene());
  EXPECT_EQ(events_,
            (std::vector<std::string>{"release textures", "uninit", "init", "restore textures"}));
  screen.BeginScene();
  EXPECT_TRUE(screen.InScene());
}

TEST_F(SarvoScreenTest, LostDeviceIsResetAtTheNextFrameStart) {
  TSarvoScreen& screen = InitializedScreen();
  screen.Device()->MarkLost();
  screen.BeginScene();
  EXPECT_FALSE(screen.InScene());
  EXPECT_EQ(events_,
            (std::vector<std::string>{"release textures", "uninit", "init", "restore textures"}));
  // BeginScene opened nothing, yet a frame loop calls Present all the same. With no open scene it
  // does nothing, and the next BeginScene starts a normal frame.
  screen.Present();
  EXPECT_FALSE(screen.InScene());
  screen.BeginScene();
  EXPECT_TRUE(screen.InScene());
  screen.Present();
}

TEST_F(SarvoScreenTest, ToggleFullScreenTwiceEndsWindowedOnTheSavedRectangle) {
  SDL_SetWindowPosition(Platform::SdlWindowOf(form_->Handle()), 10, 20);
  TSarvoScreen& screen = InitializedScreen();
  // The rectangle was saved while the screen was brought up, at (10, 20) with 64 x 48. This move
  // and resize come later and are not saved, so the return to a window gives the earlier values
  // and not (30, 40) with 100 x 50.
  SDL_SetWindowPosition(Platform::SdlWindowOf(form_->Handle()), 30, 40);
  SDL_SetWindowSize(Platform::SdlWindowOf(form_->Handle()), 100, 50);

  EXPECT_EQ(screen.ToggleFullScreen(), 0);
  EXPECT_TRUE(screen.FullScreen);
  EXPECT_TRUE(screen.IsReady());
  EXPECT_FALSE(Parameters().windowed);
  EXPECT_EQ(screen.BBCount, 1);
  // A switch restores the textures after "init" but does not call the release hook first, which
  // sets it apart from the recovery of a lost device.
  EXPECT_EQ(events_, (std::vector<std::string>{"uninit", "init", "restore textures"}));

  EXPECT_EQ(screen.ToggleFullScreen(), 0);
  EXPECT_FALSE(screen.FullScreen);
  EXPECT_TRUE(Parameters().windowed);
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(Platform::SdlWindowOf(form_->Handle()), &x, &y);
  SDL_GetWindowSize(Platform::SdlWindowOf(form_->Handle()), &width, &height);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  EXPECT_EQ(screen.WindowHandle(), form_->Handle());
}

// The switch answers 0 and flips FullScreen even without a device, but it does not create one. The
// frame calls that follow must all accept a null device.
TEST_F(SarvoScreenTest, ToggleFullScreenWithoutDeviceLeavesTheScreenNotReady) {
  TSarvoScreen& screen = MakeScreen();
  EXPECT_EQ(screen.ToggleFullScreen(), 0);
  EXPECT_TRUE(screen.FullScreen);
  EXPECT_FALSE(screen.IsReady());
  screen.BeginScene();
  EXPECT_FALSE(screen.InScene());
  screen.Clear(0, 0, 0, 255);
  screen.Present();
}

TEST_F(SarvoScreenTest, AScreenNeverInitializedLeavesTheWindowAlone) {
  MakeScreen();
  // This size differs from the form's 64 x 48, so a screen that wrote back a rectangle it had
  // never saved would be noticed here.
  SDL_SetWindowSize(Platform::SdlWindowOf(form_->Handle()), 90, 70);
  screen_.reset();
  int width = 0, height = 0;
  SDL_GetWindowSize(Platform::SdlWindowOf(form_->Handle()), &width, &height);
  EXPECT_EQ(width, 90);
  EXPECT_EQ(height, 70);
}

TEST_F(SarvoScreenTest, ReleasingTheDeviceEndsAnOpenScene) {
  TSarvoScreen& screen = InitializedScreen();
  screen.BeginScene();
  ASSERT_TRUE(screen.InScene());
  // The release happens in the middle of a frame. It has to clear the scene flag, or the Present
  // below would try to end a scene on a device that is gone.
  screen.ReleaseDevice();
  EXPECT_FALSE(screen.InScene());
  screen.Present();
  screen.Clear(0, 0, 0, 255);
  screen.BeginScene();
  EXPECT_FALSE(screen.InScene());
}

// Attachment and notification follow different rules. A screen attaches itself to video and
// primitives components that join its owner after it, but device news goes to each sibling in
// order of creation, including the earlier one and the input. The component of another form gets
// neither.
TEST_F(SarvoScreenTest, SiblingsOfTheOwnerAreAttachedAsTheyJoin) {
  std::vector<std::string> events;
  RecordingComponent earlyVideo(form_.get(), TSarvoComponentKind::Video, "early", events);
  TSarvoScreen& screen = MakeScreen();
  RecordingComponent video(form_.get(), TSarvoComponentKind::Video, "video", events);
  RecordingComponent primitives(form_.get(), TSarvoComponentKind::Primitives, "prims", events);
  RecordingComponent input(form_.get(), TSarvoComponentKind::Input, "input", events);
  Platform::Form otherForm("other", 8, 8);
  RecordingComponent stranger(&otherForm, TSarvoComponentKind::Video, "stranger", events);

  EXPECT_EQ(earlyVideo.SarvoScreen(), nullptr) << "only components that join later";
  EXPECT_EQ(video.SarvoScreen(), &screen);
  EXPECT_EQ(primitives.SarvoScreen(), &screen);
  EXPECT_EQ(input.SarvoScreen(), nullptr);
  EXPECT_EQ(stranger.SarvoScreen(), nullptr);

  InitializeAtTestSize(screen);
  EXPECT_EQ(events,
            (std::vector<std::string>{"early ready", "video ready", "prims ready", "input ready"}));
  events.clear();
  // The screen is destroyed while its siblings still exist, so each of them can be told to release
  // what it holds before the device goes away.
  screen_.reset();
  EXPECT_EQ(events, (std::vector<std::string>{"early releasing", "video releasing",
                                              "prims releasing", "input releasing"}));
}

TEST_F(SarvoScreenTest, ComponentsLeaveTheirOwnerWhenFreed) {
  std::vector<std::string> events;
  TSarvoScreen& screen = MakeScreen();
  {
    RecordingComponent video(form_.get(), TSarvoComponentKind::Video, "video", events);
    // The count is 2 because the screen is itself a component of the form. The destructor must
    // take the video component off the list, or the next notification would go to a dead object.
    EXPECT_EQ(TSarvoComponent::ComponentsOf(form_.get()).size(), 2u);
  }
  EXPECT_EQ(TSarvoComponent::ComponentsOf(form_.get()), (std::vector<TSarvoComponent*>{&screen}));
}

// The code is compared in its full 64 bits. 0x8007000E cast to 32 bits first is negative and finds
// "Not enough memory", while the same digits as a positive 64-bit number match nothing. Kind 0
// shows just the text, and kind 2 adds the notice about the reference rasterizer.
TEST_F(SarvoScreenTest, ErrorBoxShowsTheTextOfTheCode) {
  TSarvoScreen& screen = MakeScreen();
  const struct {
    int kind;
    std::int64_t code;
    std::string text;
  } cases[] = {
      {0, 0x8200000C, "Error: Could not reset the Direct3D device.\n"},
      {0, 0x82000005, "Error: No hardware-accelerated Direct3D devices\nwere found.\n"},
      {0, static_cast<std::int32_t>(0x8876017C), "Error: Not enough video memory.\n"},
      {0, static_cast<std::int32_t>(0x8007000E), "Error: Not enough memory.\n"},
      {0, 0x8007000E, "Error: Generic application error.\n"},  // not widened with the sign
      {0, 0x82000003, "Error: Generic application error.\n"},
      {0, 12345, "Error: Generic application error.\n"},
      {2, 0x8200003,
       "Error: Could not find any compatible Direct3D\ndevices.\n\nOn Linux no OpenGL 3.3 core "
       "context could\nbe made. Install an OpenGL driver: Mesa\n(Debian packages "
       "libgl1-mesa-dri, libgl1\nand libegl1) or your graphics card's own;\nglxinfo -B "
       "(package mesa-utils) shows\nwhich OpenGL version the driver offers.\n"
       "Error: Switching to the reference rasterizer,\na software device that implements the "
       "entire\nDirect3D feature set, but runs very slowly.\n"},
  };
  for (const auto& test : cases) {
    testing::internal::CaptureStderr();
    const std::int32_t result = screen.ShowError(test.kind, test.code);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), test.text) << std::hex << test.code;
    EXPECT_EQ(result, static_cast<std::int32_t>(test.code));
  }
  testing::internal::CaptureStderr();
  // The return value keeps the low 32 bits, here 0x8200000C. The text is still the generic one,
  // because the lookup sees the bit above them.
  EXPECT_EQ(screen.ShowError(0, 0x18200000CLL), static_cast<std::int32_t>(0x8200000C));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Generic application error.\n");
}

// Kind 1 is the one that does not return: it shows the text of the code, adds the exit notice and
// ends the program with exit code 1.
TEST_F(SarvoScreenTest, ErrorBoxOfKindOneEndsTheProgram) {
  TSarvoScreen& screen = MakeScreen();
  EXPECT_EXIT(screen.ShowError(1, 1), testing::ExitedWithCode(1),
              "Error: Generic application error.\nError: This application will now exit.");
}

}  // namespace
