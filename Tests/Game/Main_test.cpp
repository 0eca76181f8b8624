/*
 * Starts the main form on a small data tree and checks what its start-up, timer, console commands
 * and resize handler leave on the form, in the engine and in the log. The fixture has the form and
 * the global Engine running before a test body begins. Console lines go in through
 * ExecuteConsoleLine, and their effect is read back from the log or from engine state. Steps
 * inside a test build on one another, so their order matters.
 */
#include "Game/Main.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DPhysics.h"
#include "Framework/SarvoScreen.h"
#include "Framework/SarvoTimer.h"
#include "GameFixture.h"
#include "Platform/App/SdlWindow.h"

namespace {

// The main form started as the program starts it, on a data tree that holds only a console
// script: no maps and no aircraft.
class MainFormTest : public GameTest::GameFixture {
 protected:
  void WriteData() override { folder.WriteFile("Config.cfg", "; start-up\nadd pilot Tester\n"); }
};

TEST_F(MainFormTest, StartUpMakesTheEngineWithTheGamesOptions) {
  ASSERT_NE(Engine, nullptr);
  EXPECT_TRUE(form->Shown);
  EXPECT_EQ(form->ExeDir, folder.Path().string());
  EXPECT_TRUE(Engine->Initialized());
  EXPECT_EQ(Engine->GetOption(eoSkyPass), 1);
  EXPECT_EQ(Engine->GetOption(eoMapMusic), 1);
  EXPECT_EQ(Engine->GetOption(eoGlowBrightness), 8);
  EXPECT_EQ(Engine->GetOption(eoGlowBlurSteps), 2);
  EXPECT_EQ(Engine->GetOption(eoGlow), 1);
  EXPECT_EQ(Engine->GetOption(eoPhysicsSetup), 1);
  EXPECT_EQ(Engine->GetOption(eoFullScreen), 1);
  EXPECT_EQ(Engine->Camera->FarPlane, 100000);
  EXPECT_EQ(Engine->Screen->Width, 800);
  EXPECT_EQ(Engine->Screen->Height, 600);
  ASSERT_NE(form->Timer, nullptr);
  EXPECT_TRUE(form->Timer->Enabled());
  EXPECT_EQ(form->Timer->MaxFPS(), 999);
  EXPECT_TRUE(Logged("LOG> Initializing Vantor3D v0.9 (DX9.2006)"));
}

TEST_F(MainFormTest, ConfigScriptRunsAtStartUp) {
  // The log already holds the start-up lines, so the count is taken first: a query without a value
  // must add exactly one line.
  const std::size_t before = Vantor3DLogForm->LineCount();
  ExecuteConsoleLine("set pilot");
  EXPECT_EQ(Vantor3DLogForm->LineCount(), before + 1);
  EXPECT_TRUE(Logged("LOG>    pilot = Tester"));
}

TEST_F(MainFormTest, TheCaptionShowsTheFrameRateAfterFrames) {
  // A fixed clock makes the measured rate independent of the machine: 120 ticks at 50 per second
  // stand for 2.4 seconds.
  form->Timer->SetClock(TSarvoClock::FixedStep(50));
  for (int frame = 0; frame < 120; ++frame) form->Timer->Tick();
  EXPECT_EQ(form->Caption(), std::to_string(form->Timer->FPS()));
  EXPECT_NEAR(form->Timer->FPS(), 50, 1);
  EXPECT_EQ(SDL_GetWindowTitle(Platform::SdlWindowOf(form->Handle())),
            std::string(kZindarTitle) + " - " + form->Caption());
}

TEST_F(MainFormTest, ShowForcesNeedsExactlyTheArgumentOne) {
  const std::pair<std::string, bool> cases[] = {
      {"showforces 1", true},  {"showforces", false},    {"SHOWFORCES 1", true},
      {"showforces 0", false}, {"showforces on", false}, {"showforces 1 ", true},
  };
  for (const auto& [line, visible] : cases) {
    // Starting from the opposite value makes a command that changes nothing fail, for the hiding
    // lines as well as the showing ones.
    form->ForcesVisible = !visible;
    ExecuteConsoleLine(line);
    EXPECT_EQ(form->ForcesVisible, visible) << line;
  }
}

TEST_F(MainFormTest, TheMapCommandLoadsTheTestMapWhateverItsArguments) {
  // No map exists yet, so the error names the path that was really tried, which is not the one
  // given as the argument.
  ExecuteConsoleLine("MAP Maps\\Other.map");
  EXPECT_TRUE(Logged("ERROR> Unable to find file Maps\\TestMap.map"));
  folder.WriteFile("Maps/TestMap.map", "Vantor3D v0.9 (DX9.2006)\r\n");
  ExecuteConsoleLine("map");
  EXPECT_TRUE(Logged("LOG> Map file loaded: Maps\\TestMap.map"));
  EXPECT_EQ(Engine->MapProperties->MapFile, "Maps\\TestMap.map");
  EXPECT_EQ(Engine->Camera->Position.z, -100);
  EXPECT_FLOAT_EQ(Engine->Physics->GetGravity(), -98)
      << "the clear resets -9.8, the load scales it";
  // A second load must not build on the first: scaling -98 again without the reset would give -980
  // instead of -9.8 * 10 = -98.
  ExecuteConsoleLine("map");
  EXPECT_FLOAT_EQ(Engine->Physics->GetGravity(), -98);
  EXPECT_TRUE(Engine->Camera->LookAtMode);
}

TEST_F(MainFormTest, AResizeInAWindowResetsTheDeviceToTheClientSize) {
  Engine->SetOption(eoFullScreen, 0);
  ASSERT_FALSE(Engine->Screen->FullScreen);
  form->SetClientSize(640, 480);
  form->FormResize();
  EXPECT_EQ(Engine->Screen->Width, 640);
  EXPECT_EQ(Engine->Screen->Height, 480);
  Engine->SetOption(eoFullScreen, 1);
  // The client area shrinks to 320 here while the screen must keep the 640 set in windowed mode.
  form->SetClientSize(320, 200);
  form->FormResize();
  EXPECT_EQ(Engine->Screen->Width, 640) << "a resize in full screen changes nothing";
}

}  // namespace
