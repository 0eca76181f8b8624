// The test map drawn at 800x600 frame after frame through the engine, as the game draws it, in
// both ways a back buffer reaches the window: drawn straight into a window of its size, and
// drawn into an offscreen back buffer that each present copies, scaled, into a larger window
// (870x607). Reports frames per second, the main thread's CPU time per frame (engine code and
// the GL driver's work on the calling thread; perf attributes the part inside the driver), and
// per frame the draw calls and the GL calls of every kind the device made.
#include <benchmark/benchmark.h>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Support/EngineFrames.h"

namespace {

constexpr int kBackBufferWidth = 800;
constexpr int kBackBufferHeight = 600;

// Argument 0: a window of the back buffer's size; 1: a larger window, so an offscreen back buffer.
void BM_TestMapFrame(benchmark::State& state) {
  const bool offscreen = state.range(0) != 0;
  state.SetLabel(offscreen ? "offscreen back buffer, scaled copy" : "back buffer is the window");
  CreateLogForm();
  Platform::Form form("bench", offscreen ? 870 : kBackBufferWidth,
                      offscreen ? 607 : kBackBufferHeight);
  form.Show();  // a window system may skip presenting into a window nobody sees
  TVantor3D_Engine engine(&form, ZINDAR_RUN_DIR);
  engine.Init(form.Handle(), kBackBufferWidth, kBackBufferHeight, 32);
  Platform::GfxDevice& device = *engine.Screen->Device();
  if (device.BackBufferIsWindow() == offscreen) {
    state.SkipWithError("the device did not take the back buffer this run measures");
    return;
  }
  if (!engine.LoadMap("Maps\\TestMap.map")) {
    state.SkipWithError("the test map did not load");
    return;
  }
  engine.Camera->Position = {0, 600, -3500};
  engine.Camera->Rotation = {0, 0.15f, 0};
  engine.Camera->FarPlane = 100000;
  ZindarBench::RunEngineFrames(state, engine);
}

}  // namespace

BENCHMARK(BM_TestMapFrame)
    ->ArgName("offscreen")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
