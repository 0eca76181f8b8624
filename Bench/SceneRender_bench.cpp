// The test map drawn at 800x600 frame after frame through the engine, as the game draws it:
// frames per second, and the main thread's CPU time per frame (engine code and the GL driver's
// work on the calling thread; perf attributes the part inside the driver).
#include <benchmark/benchmark.h>

#include <ctime>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxDevice.h"

namespace {

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_TestMapFrame(benchmark::State& state) {
  CreateLogForm();
  Platform::Form form("bench", 800, 600);
  TVantor3D_Engine engine(&form, ZINDAR_RUN_DIR);
  engine.Init(form.Handle(), 800, 600, 32);
  if (!engine.LoadMap("Maps\\TestMap.map")) {
    state.SkipWithError("the test map did not load");
    return;
  }
  engine.Camera->Position = {0, 600, -3500};
  engine.Camera->Rotation = {0, 0.15f, 0};
  engine.Camera->FarPlane = 100000;
  const double cpuStart = ThreadCpuSeconds();
  for (auto _ : state) {
    engine.BeginFrame();
    engine.Frame(1.0f / 60);
    engine.EndFrame();
  }
  // The last frame must have reached the screen before the clock stops.
  engine.Screen->Device()->ReadBackBuffer();
  state.SetItemsProcessed(state.iterations());
  state.counters["cpu_ms_per_frame"] =
      (ThreadCpuSeconds() - cpuStart) * 1000 / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_TestMapFrame)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
