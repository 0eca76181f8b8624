// Whole engine frames as the main window runs them (begin, frame, end), one per benchmark
// iteration, and per frame: the main thread's CPU time, the draw calls and the GL calls of the
// device; where the engine's frame profile is on, also the milliseconds of each pass.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "Engine/Vantor3DEngine.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Gfx/GfxDevice.h"
#include "ThreadCpuTime.h"  // beside this header

namespace ZindarBench {

inline void RunEngineFrames(benchmark::State& state, TVantor3D_Engine& engine) {
  Platform::GfxDevice& device = *engine.Screen->Device();
  const Platform::GfxDeviceCounters before = device.Counters();
  engine.Profile.Reset();
  const double cpuStart = ThreadCpuSeconds();
  for (auto _ : state) {
    engine.BeginFrame();
    engine.Frame(1.0f / 60);
    engine.EndFrame();
  }
  // The last frame must have reached the screen before the clock stops.
  device.ReadBackBuffer();
  const auto frames = static_cast<double>(state.iterations());
  const Platform::GfxDeviceCounters& after = device.Counters();
  state.SetItemsProcessed(state.iterations());
  state.counters["cpu_ms_per_frame"] = (ThreadCpuSeconds() - cpuStart) * 1000 / frames;
  state.counters["draws_per_frame"] = static_cast<double>(after.draws - before.draws) / frames;
  state.counters["gl_calls_per_frame"] =
      static_cast<double>(after.glCalls - before.glCalls) / frames;
  const TVantor3D_FrameProfile& profile = engine.Profile;
  if (!profile.On() || profile.Frames() == 0) return;
  for (std::size_t pass = 0; pass < kVantor3D_FramePassCount; ++pass) {
    const char* name = TVantor3D_FrameProfile::Name(static_cast<TVantor3D_FramePass>(pass));
    state.counters[std::string("ms_") + name] =
        profile.Seconds()[pass] * 1000 / static_cast<double>(profile.Frames());
  }
}

}  // namespace ZindarBench
