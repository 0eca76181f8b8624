// The GUI drawn frame after frame at 800x600: the in-game console open over an empty scene with a
// full page of log lines, and the game's menu over the menu map as the program starts it. Reports
// the draw calls of the GUI's part of a frame (from the device's counters), the draw calls of the
// whole frame and the main thread's CPU time per frame.
#include <benchmark/benchmark.h>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DGUIConsole.h"
#include "Engine/Vantor3DLog.h"
#include "Framework/SarvoScreen.h"
#include "Framework/SarvoTimer.h"
#include "Game/Main.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Support/ThreadCpuTime.h"

namespace {

using ZindarBench::ThreadCpuSeconds;

// Runs the frames, then reports the GUI's draws of one frame, the draws of a whole frame and the
// CPU time per frame.
template <typename Frame>
void MeasureFrames(benchmark::State& state, Platform::GfxDevice& device, std::uint64_t guiDraws,
                   Frame&& frame) {
  const std::uint64_t framesStart = device.Counters().draws;
  const double cpuStart = ThreadCpuSeconds();
  for (auto _ : state) frame();
  device.ReadBackBuffer();
  const auto frames = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["gui_draw_calls"] = static_cast<double>(guiDraws);
  state.counters["frame_draw_calls"] =
      static_cast<double>(device.Counters().draws - framesStart) / frames;
  state.counters["cpu_ms_per_frame"] = (ThreadCpuSeconds() - cpuStart) * 1000 / frames;
}

void BM_OpenConsoleFrame(benchmark::State& state) {
  CreateLogForm();
  Platform::Form form("bench", 800, 600);
  TVantor3D_Engine engine(&form, ZINDAR_RUN_DIR);
  engine.Init(form.Handle(), 800, 600, 32);
  for (int i = 0; i < TVantor3D_GUIConsole::kLineCount; ++i)
    WriteLog("A log line of some length, number " + std::to_string(i) +
             ", as the console shows it");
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

  MeasureFrames(state, device, consoleDraws, [&engine] {
    engine.BeginFrame();
    engine.Frame(1.0f / 60);
    engine.EndFrame();
  });
}

// The real start-up into the menu, then the main window's frames.
void BM_MenuFrame(benchmark::State& state) {
  Platform::Application::Instance().SetExeDir(ZINDAR_RUN_DIR);
  auto form = std::make_unique<TMainForm>();
  MainForm = form.get();
  form->Show();
  if (!Engine || !Engine->GUI->FindWindow("CreditsWindow")) {
    state.SkipWithError("the menu did not start");
    return;
  }
  Platform::GfxDevice& device = *Engine->Screen->Device();
  Engine->BeginFrame();
  const std::uint64_t before = device.Counters().draws;
  Engine->GUI->Render();
  const std::uint64_t guiDraws = device.Counters().draws - before;
  Engine->EndFrame();

  MeasureFrames(state, device, guiDraws, [&form] { form->FrameTick(); });
  form.reset();
}

}  // namespace

BENCHMARK(BM_MenuFrame)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenConsoleFrame)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
