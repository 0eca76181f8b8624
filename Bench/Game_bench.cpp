// One frame of the race without rendering: the game update (17 aircraft: pilots, position lines,
// checkpoints) and one fixed physics step with the aircraft's force and transform callbacks, on
// the game's own data tree, after the race has flown for eight seconds with the player holding
// "Forward". Reports CPU time per frame; the median of the repetitions is the figure to read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DInput.h"
#include "Engine/Vantor3DPhysics.h"
#include "Framework/SarvoInputCodes.h"
#include "Game/Game.h"
#include "Game/Main.h"
#include "Game/Menu.h"
#include "Platform/App/Application.h"
#include "Platform/Input/InjectedInput.h"
#include "Platform/Physics/PhysicsWorld.h"

namespace {

constexpr float kFrame = TVantor3D_Physics::kFixedStep;
constexpr int kWarmUpFrames = 480;  // the player has taken off by then

void RaceFrame(TZindar& game) {
  game.Update(kFrame);
  Engine->Physics->World().Update(kFrame);
}

void BM_RaceFrame(benchmark::State& state) {
  if (!std::filesystem::exists(std::string(ZINDAR_RUN_DIR) + "Vehicles/F16/Vehicle.txt")) {
    state.SkipWithError("the game's data tree has no aircraft");
    return;
  }
  Platform::Application& application = Platform::Application::Instance();
  application.SetExeDir(ZINDAR_RUN_DIR);
  auto form = std::make_unique<TMainForm>();
  MainForm = form.get();
  form->Show();
  form->Menu->ButtonClick("GAME");
  Platform::Input::PushKey(ScanCodeOfKeyName("W"), true, form->Handle());
  Engine->Input->Poll();
  TZindar& game = *form->Game;
  for (int i = 0; i < kWarmUpFrames; ++i) RaceFrame(game);
  // The race as set up: an aircraft whose health runs out while the race flies (hits, crashes)
  // leaves the list, so the count after the loop may be lower.
  const int aircraft = game.Vehicles->Count();
  if (aircraft != kComputerAircraft + 1) state.SkipWithError("not 17 aircraft");
  for (auto _ : state) RaceFrame(game);
  state.counters["aircraft"] = aircraft;
  state.counters["aircraft_left"] = game.Vehicles->Count();
  Platform::Input::PushKey(ScanCodeOfKeyName("W"), false, form->Handle());
  form.reset();
  MainForm = nullptr;
}

BENCHMARK(BM_RaceFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
