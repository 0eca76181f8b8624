// Fifty smoke emitters of 200 sprite particles each, updated and drawn frame after frame through
// the engine's particle list and renderer at 800x600. Two cases:
// - BM_ParticleUpdateAndFill: the engine's own work per frame, apart from the GL driver's: the
//   update and the fill of the sprites' quads (the renderer's sprite writer, into memory of the
//   particle stream's size), with the median main-thread CPU time of each and of their sum. Each
//   frame is then drawn, untimed, as the game draws it.
// - BM_ParticleFrame: the update alone and the update with the scene draw (whose only content is
//   the particle pass: the fill, its draws and the GL driver's work on the calling thread; with a
//   software rasterizer that is most of it), and per frame the draw calls and GL calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DParticleQuads.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DRender.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxDevice.h"

namespace {

constexpr int kEmitters = 50;
constexpr int kParticlesEach = 200;
constexpr float kFrameTime = 1.0f / 60;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double>& values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Emitters on a 10 x 5 grid before the camera; each keeps its 200 particles alive.
void AddSmoke(TVantor3D_Engine& engine) {
  for (int i = 0; i < kEmitters; ++i) {
    TVantor3D_ParticleEmitter& emitter =
        *engine.Particles->Emitter(engine.Particles->AddEmitter("Smoke" + std::to_string(i)));
    emitter.LoadFromString(
        "Emitter=Smoke;Offset=(500000,0,500000);MaxlifeTime=400000;MinlifeTime=300000;"
        "MinScale=(2000000,2000000,100000);MaxScale=(3000000,3000000,100000);"
        "MaxVelocity=(300000,3000000,300000);MinVelocity=(-300000,1000000,-300000);"
        "MaxRotVelocity=(0,0,50000);MinRotVelocity=(0,0,-50000);"
        "MinScaleVelocity=(500000,500000,0);MaxScaleVelocity=(900000,900000,0);"
        "br=250;bg=250;bb=250;er=200;eg=200;eb=200;MaxParticles=200;"
        "TextureName=Textures\\Smoke.jpg;BlendMode=3;SpawnInterval=500;PT=0;");
    emitter.Position = {static_cast<float>(i % 10) * 120 - 540, static_cast<float>(i / 10) * 80,
                        600};
  }
}

int AliveParticles(const TVantor3D_Engine& engine) {
  int alive = 0;
  for (int i = 0; i < kEmitters; ++i) alive += engine.Particles->Emitter(i)->AliveCount();
  return alive;
}

// The engine with the emitters before its camera, every emitter full after two seconds of
// frames drawn as the game draws them.
class TSmokeScene {
 public:
  TSmokeScene() : form_((CreateLogForm(), "bench"), 800, 600) {
    form_.Show();
    engine_ = std::make_unique<TVantor3D_Engine>(&form_, ZINDAR_RUN_DIR);
    engine_->Init(form_.Handle(), 800, 600, 32);
    AddSmoke(*engine_);
    engine_->Camera->Position = {0, 150, -200};
    engine_->Camera->Rotation = {0, 0, 0};
    for (int warmUp = 0; warmUp < 120; ++warmUp) {
      engine_->BeginFrame();
      engine_->Particles->UpdateEmitters(kFrameTime);
      engine_->Render->RenderScene(engine_->Camera.get());
      engine_->EndFrame();
    }
  }
  TVantor3D_Engine& Engine() { return *engine_; }

 private:
  Platform::Form form_;
  std::unique_ptr<TVantor3D_Engine> engine_;
};

void BM_ParticleUpdateAndFill(benchmark::State& state) {
  TSmokeScene scene;
  TVantor3D_Engine& engine = scene.Engine();
  const int alive = AliveParticles(engine);
  std::vector<TNormalVertex> stream(kEmitters * kParticlesEach * 4);
  std::vector<double> updateMs, fillMs, sumMs;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    engine.Particles->UpdateEmitters(kFrameTime);
    const double updated = ThreadCpuSeconds();
    TVantor3D_SpriteQuads sprites(*engine.Particles, 0, kEmitters, engine.Camera->Rotation);
    const std::uint32_t written =
        sprites.Write(stream.data(), static_cast<std::uint32_t>(stream.size() / 4));
    const double filled = ThreadCpuSeconds();
    benchmark::DoNotOptimize(written);
    benchmark::ClobberMemory();
    // The frame's draw, untimed, leaves the caches as the next frame's update finds them in the
    // game.
    engine.BeginFrame();
    engine.Render->RenderScene(engine.Camera.get());
    engine.EndFrame();
    updateMs.push_back((updated - start) * 1000);
    fillMs.push_back((filled - updated) * 1000);
    sumMs.push_back((filled - start) * 1000);
  }
  state.counters["alive_particles"] = alive;
  state.counters["median_cpu_ms_update"] = Median(updateMs);
  state.counters["median_cpu_ms_fill"] = Median(fillMs);
  state.counters["median_cpu_ms_update_and_fill"] = Median(sumMs);
}

void BM_ParticleFrame(benchmark::State& state) {
  TSmokeScene scene;
  TVantor3D_Engine& engine = scene.Engine();
  Platform::GfxDevice& device = *engine.Screen->Device();
  const int alive = AliveParticles(engine);
  std::vector<double> updateMs, particleMs;
  const Platform::GfxDeviceCounters before = device.Counters();
  for (auto _ : state) {
    engine.BeginFrame();
    const double start = ThreadCpuSeconds();
    engine.Particles->UpdateEmitters(kFrameTime);
    updateMs.push_back((ThreadCpuSeconds() - start) * 1000);
    engine.Render->RenderScene(engine.Camera.get());
    particleMs.push_back((ThreadCpuSeconds() - start) * 1000);
    engine.EndFrame();
  }
  device.ReadBackBuffer();
  const auto frames = static_cast<double>(state.iterations());
  const Platform::GfxDeviceCounters& after = device.Counters();
  state.counters["alive_particles"] = alive;
  state.counters["median_cpu_ms_update"] = Median(updateMs);
  state.counters["median_cpu_ms_update_and_draw"] = Median(particleMs);
  state.counters["draws_per_frame"] = static_cast<double>(after.draws - before.draws) / frames;
  state.counters["gl_calls_per_frame"] =
      static_cast<double>(after.glCalls - before.glCalls) / frames;
}

}  // namespace

BENCHMARK(BM_ParticleUpdateAndFill)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParticleFrame)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
