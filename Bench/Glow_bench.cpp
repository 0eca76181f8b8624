// The race map drawn at 800x600 frame after frame through the engine, with the glow off and with
// the game's glow (brighten passes 8, blur passes 2), seen from the start towards the runway's
// screens, so that the billboard's scripts and the race camera draw in both. Reports frames per
// second, the main thread's CPU time, the draw calls and the GL calls per frame; the profiled runs
// also report each pass's milliseconds (their frames are slower: the device is finished at every
// pass).
#include <benchmark/benchmark.h>

#include <string>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DPostEffects.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Support/EngineFrames.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Argument glow 0: the glow off; 1: on with the game's settings; 2: on, its quads drawn one by
// one. Argument profile 1: the frame profile on.
void BM_RaceMapFrame(benchmark::State& state) {
  const bool glow = state.range(0) != 0;
  const bool profile = state.range(1) != 0;
  const char* labels[] = {"glow off", "glow on (brighten 8, blur 2)", "glow quad by quad"};
  state.SetLabel(std::string(labels[state.range(0)]) + (profile ? ", profiled" : ""));
  CreateLogForm();
  Platform::Form form("bench", kWidth, kHeight);
  form.Show();  // a window system may skip presenting into a window nobody sees
  TVantor3D_Engine engine(&form, ZINDAR_RUN_DIR);
  engine.Init(form.Handle(), kWidth, kHeight, 32);
  engine.SetOption(eoSkyPass, 1);
  engine.SetOption(eoGlowBrightness, 8);
  engine.SetOption(eoGlowBlurSteps, 2);
  engine.SetOption(eoGlow, glow ? 1 : 0);
  if (!engine.LoadMap("Maps\\TestMap.map")) {
    state.SkipWithError("the race map did not load");
    return;
  }
  engine.Camera->Position = {-300, 40, 0};
  engine.Camera->Rotation = {1.5708f, 0.05f, 0};
  engine.Camera->FarPlane = 100000;
  engine.PostEffects->Glow->OnePassSteps = state.range(0) != 2;
  if (profile) engine.Profile.SetDevice(engine.Screen->Device());
  ZindarBench::RunEngineFrames(state, engine);
}

}  // namespace

BENCHMARK(BM_RaceMapFrame)
    ->ArgNames({"glow", "profile"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
