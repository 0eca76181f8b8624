/*
 * Drives a whole engine, built on a small form and a temporary folder, and checks the option
 * table, the log and its commands, frames, map parsing, the scene clear and the framework hooks.
 * SetUp only constructs the engine; the device comes with Init, so tests that draw or poll call
 * that first. The log form is global and holds the command console, so results are often read from
 * there and not from the engine.
 */
#include "Engine/Vantor3DEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DConsole.h"
#include "Engine/Vantor3DFog.h"
#include "Engine/Vantor3DInput.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DNetwork.h"
#include "Engine/Vantor3DPhysics.h"
#include "Framework/SarvoHooks.h"
#include "Framework/SarvoInputCodes.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Input/InjectedInput.h"
#include "Support/PixelProbe.h"
#include "Support/TestEnvironment.h"
#include "Support/WindowFocus.h"

namespace {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log form has to exist before the engine, which registers commands in its console while
    // it is being created.
    CreateLogForm();
    engine = std::make_unique<TVantor3D_Engine>(&form, folder.Path().string());
    ZindarTest::GiveInputFocus(form.Handle());
  }
  void Init() { engine->Init(form.Handle(), 800, 600, 32); }
  // "Fire" bound to Space; SpaceKey puts the key's events into SDL's queue as the headless
  // runner does.
  void BindFireToSpace() {
    constexpr std::int32_t kSpaceScanCode = 0x39;
    engine->Input->Bind("Fire", kSpaceScanCode);
  }
  void SpaceKey(bool down) {
    Platform::Input::PushKey(ScanCodeOfKeyName("Space"), down, form.Handle());
  }

  ZindarTest::TempFolder folder;
  Platform::Form form{"test", 320, 240};
  // Declared last so that it is destroyed first: the engine was given a pointer to the form and
  // the path of the folder.
  std::unique_ptr<TVantor3D_Engine> engine;
};

TEST_F(EngineTest, OptionsAtCreation) {
  // The position in this array is the option number, so an option added in the middle shifts every
  // value after it.
  const int expected[kVantor3D_OptionCount] = {0, 1, 1, 0, 0, 0, 0, 2, 2, 2, 0,
                                               0, 0, 0, 0, 0, 1, 2, 2, 0, 0, 0};
  for (int option = 0; option < kVantor3D_OptionCount; ++option)
    EXPECT_EQ(engine->GetOption(option), expected[option]) << "option " << option;
}

TEST_F(EngineTest, OnlyTheValueOneSwitchesAnOptionOn) {
  // These options hold only on or off. Others, such as the filters and the glow brightness checked
  // further down, keep the number they are given.
  const int switches[] = {eoWireframe,       eoLighting, eoSkyPass,
                          eoRunLevelScripts, eoMapMusic, eoPhysicsSetup,
                          eoPhysicsStep,     eoGlow,     eoSpare};
  for (int option : switches) {
    engine->SetOption(option, 1);
    EXPECT_EQ(engine->GetOption(option), 1) << option;
    // The 2 comes straight after a 1, so the 0 read back shows the option being switched off, not
    // merely left off.
    engine->SetOption(option, 2);
    EXPECT_EQ(engine->GetOption(option), 0) << option;
    engine->SetOption(option, -1);
    EXPECT_EQ(engine->GetOption(option), 0) << option;
  }
  engine->SetOption(eoMinFilter, 3);
  engine->SetOption(eoGlowBrightness, 8);
  EXPECT_EQ(engine->GetOption(eoMinFilter), 3);
  EXPECT_EQ(engine->GetOption(eoGlowBrightness), 8);
  std::vector<int> before;
  for (int option = 0; option < kVantor3D_OptionCount; ++option)
    before.push_back(engine->GetOption(option));
  // The count is the first number past the table and -1 the last before it. Comparing the whole
  // table with the copy taken above would show a write that landed on some other option.
  engine->SetOption(kVantor3D_OptionCount, 1);
  engine->SetOption(-1, 1);
  for (int option = 0; option < kVantor3D_OptionCount; ++option)
    EXPECT_EQ(engine->GetOption(option), before[option]) << "numbers outside the table: " << option;
}

TEST_F(EngineTest, InitLogsAndRegistersTheVariableCommands) {
  Init();
  EXPECT_TRUE(engine->Initialized());
  // The lines are stored with their "LOG> " prefix, so an exact match has to include it. Asking
  // for many lines leaves room for whatever is logged after the greeting.
  const std::vector<std::string> log = Vantor3DLogForm->LastLines(1000);
  EXPECT_NE(std::find(log.begin(), log.end(), "LOG> Initializing Vantor3D v0.9 (DX9.2006)"),
            log.end());
  TVantor3D_Console& console = *Vantor3DLogForm->GetConsole();
  EXPECT_GE(console.IndexOfCommand("set"), 0);
  EXPECT_GE(console.IndexOfCommand("add"), 0);
  EXPECT_GE(console.IndexOfCommand("dump"), 0);
}

TEST_F(EngineTest, TheNetworkRegistersItsCommandsAtCreationAndStartsIdle) {
  TVantor3D_Console& console = *Vantor3DLogForm->GetConsole();
  const int netstat = console.IndexOfCommand("netstat");
  // Command indexes follow the order of registration. netstat and disconnect are added together
  // when the engine is created, and set comes with Init, so it lands two places after netstat.
  EXPECT_EQ(netstat, console.IndexOfCommand("dump") + 1);
  EXPECT_EQ(console.IndexOfCommand("disconnect"), netstat + 1);
  Init();
  EXPECT_EQ(console.IndexOfCommand("set"), netstat + 2);
  ASSERT_NE(engine->Network, nullptr);
  EXPECT_FALSE(engine->Network->IsConnected());
  // With the count taken first, the difference afterwards covers just the lines that the command
  // logged. The exact comparison also shows that the command itself is not echoed to the log.
  const std::size_t before = Vantor3DLogForm->LineCount();
  console.ExecuteLine("netstat");
  EXPECT_EQ(Vantor3DLogForm->LastLines(Vantor3DLogForm->LineCount() - before),
            std::vector<std::string>{"LOG> Not connected to a server"});
}

TEST_F(EngineTest, AFrameClearsToOpaqueBlack) {
  Init();
  // The target is filled with opaque red first, so the black found later can only come from the
  // frame's own clear.
  engine->Screen->Device()->Clear(Platform::kGfxClearTarget, 0xFFFF0000u, 1.0f, 0);
  ASSERT_TRUE(engine->BeginFrame());
  EXPECT_FALSE(engine->BeginFrame()) << "a scene is already open";
  engine->Frame(1.0f / 60);
  Platform::GfxPixels picture;
  // The capture must be requested before EndFrame, which presents the picture. The callback fills
  // the local variable during that call, so it is empty until then.
  engine->Screen->CaptureNextPresent(
      [&](Platform::GfxPixels frame) { picture = std::move(frame); });
  engine->EndFrame();
  ASSERT_FALSE(picture.rgba.empty());
  // Probes a coarse grid instead of every pixel; at 800 by 600 that is 17 rows of 16 points. Each
  // channel may be off by 2.
  for (int y = 0; y < picture.height; y += 37) {
    for (int x = 0; x < picture.width; x += 53) {
      ZindarTest::ExpectRgbaNear(picture, x, y, {0, 0, 0, 255}, 2);
    }
  }
}

TEST_F(EngineTest, FullScreenTogglesOnlyWhenTheWantedStateDiffers) {
  Init();
  // Switching works as a toggle underneath. Without the comparison to the current state, the
  // second request for 1 would throw the engine back into the window.
  engine->SetOption(eoFullScreen, 1);
  EXPECT_EQ(engine->GetOption(eoFullScreen), 1);
  engine->SetOption(eoFullScreen, 1);
  EXPECT_EQ(engine->GetOption(eoFullScreen), 1) << "a second switch-on toggles nothing";
  // As with the plain switches, 2 means off here.
  engine->SetOption(eoFullScreen, 2);
  EXPECT_EQ(engine->GetOption(eoFullScreen), 0);
  EXPECT_TRUE(engine->BeginFrame()) << "the device works after the switches";
  engine->EndFrame();
}

// Key events put into SDL's queue reach the named actions through the frame's own poll.
TEST_F(EngineTest, AFramePollsTheInputForTheNamedActions) {
  Init();
  BindFireToSpace();
  // The event only waits in the queue until a frame polls it, so it has to be pushed before the
  // Frame that should see it. No scene needs to be open for that.
  SpaceKey(true);
  engine->Frame(1.0f / 60);
  std::int32_t axis = 0;
  bool justPressed = false;
  ASSERT_TRUE(engine->Input->GetAction("Fire", axis, justPressed));
  EXPECT_TRUE(justPressed);
  engine->Frame(1.0f / 60);
  // No new event arrives between these frames, yet the action still reports as held; just the
  // pressed flag falls back.
  ASSERT_TRUE(engine->Input->GetAction("Fire", axis, justPressed));
  EXPECT_FALSE(justPressed) << "only the first poll after the press";
  SpaceKey(false);
  engine->Frame(1.0f / 60);
  EXPECT_FALSE(engine->Input->GetAction("Fire", axis, justPressed)) << "released";
  EXPECT_FALSE(justPressed);
}

// A frame that returns at once steps nothing: not the physics clock, not the camera's shake,
// not the named actions, which only the frame's poll brings up to date.
TEST_F(EngineTest, FramesDoNothingWhileLoadingOrBeforeInit) {
  engine->Frame(0.01f);
  EXPECT_FALSE(engine->InFrame);
  EXPECT_EQ(engine->Physics->Accumulator(), 0) << "before Init";
  EXPECT_EQ(engine->Camera->ShakeClock.x, 0) << "before Init";

  Init();
  BindFireToSpace();
  // The press is queued before the frame that loading cuts short. That frame does not poll, so the
  // event stays in the queue and the first full frame reports it as just pressed.
  SpaceKey(true);
  std::int32_t axis = 0;
  bool justPressed = false;
  engine->Loading = true;
  engine->Frame(0.01f);
  EXPECT_FALSE(engine->InFrame);
  EXPECT_EQ(engine->Physics->Accumulator(), 0) << "while loading";
  EXPECT_EQ(engine->Camera->ShakeClock.x, 0) << "while loading";
  EXPECT_FALSE(engine->Input->GetAction("Fire", axis, justPressed)) << "while loading";

  engine->Loading = false;
  engine->Frame(0.01f);
  EXPECT_FLOAT_EQ(engine->Physics->Accumulator(), 0.01f) << "the load is over";
  // Had one of the two earlier frames been counted, the shake clock would stand at 0.02, and with
  // both at 0.03.
  EXPECT_FLOAT_EQ(engine->Camera->ShakeClock.x, 0.01f);
  EXPECT_TRUE(engine->Input->GetAction("Fire", axis, justPressed));
  EXPECT_TRUE(justPressed);
}

TEST_F(EngineTest, TheFogSectionSetsFogAndAmbientAndTheClearResetsOnlyTheFog) {
  Init();
  // The ambient colour is read from the fog section, scaled by 100000: ar=50000 gives a red of
  // 0.5. It is kept by the engine and not by the fog, which is why it survives the clear below.
  ASSERT_TRUE(
      engine->ParseMap("Vantor3D v0.9 (DX9.2006)\r\n{?FOG\r\nenabled=true\r\nar=50000\r\n"
                       "END}\r\n",
                       "fog"));
  EXPECT_TRUE(engine->Fog->Enabled());
  EXPECT_FLOAT_EQ(engine->AmbientColor.r, 0.5f);
  engine->ClearScene();
  EXPECT_FALSE(engine->Fog->Enabled());
  EXPECT_FLOAT_EQ(engine->AmbientColor.r, 0.5f);
}

TEST_F(EngineTest, ABrokenMeshOrTextureFileCostsItselfAndABrokenMapLineEndsTheLoad) {
  Init();
  // Both files are well formed up to a word where a number belongs. The map names the mesh with a
  // backslash; the logged 'near' shows that the file was still found and read as far as its bad
  // value.
  folder.WriteFile("Meshes/Bad.mesh", "distance=near\r\n");
  folder.WriteFile("Bad.ntx", "[Material]\nPower=strong\n");
  const std::string header = "Vantor3D v0.9 (DX9.2006)\r\n";
  // Three separate errors go into one load: a mesh file, the material file of that mesh and a
  // texture section. The colour is converted two digits at a time as hexadecimal text with a
  // leading $, so the log names $XX.
  ASSERT_TRUE(engine->ParseMap(header +
                                   "{?MESHLIST\r\nMesh=M;MeshFile=Meshes\\Bad.mesh;Texture=Bad.ntx;"
                                   "Pos=(0,0,0);\r\nEND}\r\n"
                                   "{?TEXTURE\r\nname=T\r\nwidth=1\r\nheight=1\r\ndata=\r\n"
                                   "col=XX0000\r\nEND}\r\n",
                               "files"));
  // This has to be asked before the second ParseMap below, which does raise the critical error.
  EXPECT_FALSE(Vantor3DLogForm->CriticalErrorRaised());
  const std::vector<std::string> lines = Vantor3DLogForm->LastLines(20);
  const auto logged = [&lines](const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&start](const std::string& line) { return line.starts_with(start); });
  };
  EXPECT_TRUE(logged("LOG> Mesh Meshes\\Bad.mesh could not be read: 'near'"));
  EXPECT_TRUE(logged("LOG> Error in texture description Bad.ntx: 'strong'"));
  EXPECT_TRUE(logged("LOG> Error in texture section T: '$XX'"));
  EXPECT_TRUE(logged("LOG> Map file loaded: files"));

  // Here the bad number stands in the map text itself, in a section whose error is not caught on
  // the way, so the whole parse returns false.
  EXPECT_FALSE(engine->ParseMap(header + "{?FOG\r\nar=strong\r\nEND}\r\n", "map"));
  EXPECT_TRUE(Vantor3DLogForm->CriticalErrorRaised());
}

TEST_F(EngineTest, TheSceneClearEmptiesTheMapInformation) {
  // The values are set by hand and Init is never called, so this also shows that ClearScene works
  // on an engine without a device.
  engine->MapProperties->MapName = "Old";
  engine->MapProperties->MapFile = "Maps\\Old.map";
  engine->AmbientColor = {0.5f, 0.5f, 0.5f, 0};
  engine->ClearScene();
  EXPECT_EQ(engine->MapProperties->MapName, "");
  EXPECT_EQ(engine->MapProperties->MapFile, "");
  EXPECT_EQ(engine->AmbientColor.r, 0.5f) << "the ambient color outlives the clear";
}

// Every call the framework makes into the engine is installed by the engine's creation, and
// each reaches the engine's own service.
TEST_F(EngineTest, CreationInstallsEveryFrameworkHook) {
  // The engine made in SetUp has already filled the hook table. Destroying it and blanking the
  // table means that whatever is found afterwards was installed by the second creation.
  engine.reset();
  SarvoHooks() = TSarvoHooks{};
  engine = std::make_unique<TVantor3D_Engine>(&form, folder.Path().string());
  const TSarvoHooks& hooks = SarvoHooks();
  // ASSERT stops the test at a hook that is not installed, before the calls below would use it.
  ASSERT_TRUE(hooks.WriteLog);
  ASSERT_TRUE(hooks.DisplayModeSupported);
  ASSERT_TRUE(hooks.ReleaseDeviceTextures);
  ASSERT_TRUE(hooks.RestoreDeviceTextures);

  const std::size_t before = Vantor3DLogForm->LineCount();
  hooks.WriteLog("from the framework");
  EXPECT_EQ(Vantor3DLogForm->LineCount(), before + 1);
  // The desktop's current mode must be among those offered, while a width one pixel larger stands
  // for a mode that is not. A hook that answered every query alike would fail one of the two
  // checks.
  const Platform::DisplayMode mode = Platform::CurrentDisplayMode();
  EXPECT_TRUE(hooks.DisplayModeSupported(mode.width, mode.height, mode.bitsPerPixel));
  EXPECT_FALSE(hooks.DisplayModeSupported(mode.width + 1, mode.height, mode.bitsPerPixel));
}

// A screen made in full screen asks the display-mode query for its size and gets it, instead of
// the fallback that a mode the display does not offer gets.
TEST_F(EngineTest, AFullScreenDeviceTakesTheDisplayModeItAsksFor) {
  const Platform::DisplayMode mode = Platform::CurrentDisplayMode();
  // When the display already runs at 800 by 600, the asked size equals the fallback and the result
  // would prove nothing. The depth has to match the 32 bits passed to Init.
  if (mode.bitsPerPixel != 32 || (mode.width == 800 && mode.height == 600)) {
    GTEST_SKIP() << "the display's mode cannot tell the asked size from the fallback";
  }
  // Set before Init, because that is where the device is created and the mode is chosen.
  engine->Screen->FullScreen = true;
  engine->Init(form.Handle(), mode.width, mode.height, 32);
  ASSERT_NE(engine->Screen->Device(), nullptr);
  EXPECT_EQ(engine->Screen->Device()->BackBufferDesc().width,
            static_cast<std::uint32_t>(mode.width));
  EXPECT_EQ(engine->Screen->Device()->BackBufferDesc().height,
            static_cast<std::uint32_t>(mode.height));
}

}  // namespace
