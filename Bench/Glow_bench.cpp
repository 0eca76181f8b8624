// The race map drawn at 800x600 frame after frame through the engine, with the glow off and with
// the game's glow (brighten passes 8, blur passes 2), seen from the start towards the runway's
// screens, so that the billboard's scripts and the race camera draw in both. Reports frames per
// second, the main thread's CPU time per frame and the draw calls per frame.
#include <benchmark/benchmark.h>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Support/ThreadCpuTime.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Argument 0: the glow off; 1: on with the game's settings.
void BM_RaceMapFrame(benchmark::State& state) {
  const bool glow = state.range(0) != 0;
  state.SetLabel(glow ? "glow on (brighten 8, blur 2)" : "glow off");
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
  Platform::GfxDevice& device = *engine.Screen->Device();
  const Platform::GfxDeviceCounters before = device.Counters();
  const double cpuStart = ZindarBench::ThreadCpuSeconds();
  for (auto _ : state) {
    engine.BeginFrame();
    engine.Frame(1.0f / 60);
    engine.EndFrame();
  }
  // The last frame must have reached the screen before the clock stops.
  device.ReadBackBuffer();
  const auto frames = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["cpu_ms_per_frame"] = (ZindarBench::ThreadCpuSeconds() - cpuStart) * 1000 / frames;
  state.counters["draws_per_frame"] =
      static_cast<double>(device.Counters().draws - before.draws) / frames;
}

}  // namespace

BENCHMARK(BM_RaceMapFrame)
    ->ArgName("glow")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
