// The in-game console open over an empty scene at 800x600, a full page of log lines in it, drawn
// frame after frame through the engine: the draw calls of the GUI's part of a frame (from the
// device's counters) and the main thread's CPU time per frame.
#include <benchmark/benchmark.h>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DGUIConsole.h"
#include "Engine/Vantor3DLog.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Support/ThreadCpuTime.h"

namespace {

using ZindarBench::ThreadCpuSeconds;

void BM_OpenConsoleFrame(benchmark::State& state) {
  CreateLogForm();
  Platform::Form form("bench", 800, 600);
  TVantor3D_Engine engine(&form, ZINDAR_RUN_DIR);
  engine.Init(form.Handle(), 800, 600, 32);
  for (int i = 0; i < TVantor3D_GUIConsole::kLineCount; ++i)
    WriteLog("A log line of some length, number " + std::to_string(i) + ", as the console shows it");
  engine.SetOption(eoConsole, 1);
  engine.Console->EditLine->Text = "set pilot";
  Platform::GfxDevice& device = *engine.Screen->Device();

  // One frame measured alone: the draws of the GUI and the console.
  engine.BeginFrame();
  const std::uint64_t before = device.Counters().draws;
  engine.GUI->Render();
  engine.GUI->RenderOver(*engine.Console);
  const std::uint64_t consoleDraws = device.Counters().draws - before;
  engine.EndFrame();

  const std::uint64_t framesStart = device.Counters().draws;
  const double cpuStart = ThreadCpuSeconds();
  for (auto _ : state) {
    engine.BeginFrame();
    engine.Frame(1.0f / 60);
    engine.EndFrame();
  }
  device.ReadBackBuffer();
  const auto frames = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["gui_draw_calls"] = static_cast<double>(consoleDraws);
  state.counters["frame_draw_calls"] =
      static_cast<double>(device.Counters().draws - framesStart) / frames;
  state.counters["cpu_ms_per_frame"] = (ThreadCpuSeconds() - cpuStart) * 1000 / frames;
}

}  // namespace

BENCHMARK(BM_OpenConsoleFrame)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
