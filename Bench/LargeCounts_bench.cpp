// Large counts cost what they ask for and grow linearly: each case runs at three sizes, doubling,
// and Google Benchmark fits the times to O(N) (read the "_BigO" and "_RMS" lines: a small RMS
// means the fit holds).
// - BM_RenderTargetScriptLayers: one frame of an ".rtx" script of N layers (a texture and a
//   "render" each) into a 64 x 64 target under the GUI's camera, as the frame runs it, finished
//   by reading the target back.
// - BM_EmitterSection: reading a map's "{?EMITTERS" section of N emitters, then clearing them.
// - BM_VehicleParts: one frame's placing of an aircraft's N moving parts (without meshes, so the
//   walk itself is measured).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DRenderTarget.h"
#include "Engine/Vantor3DTexture.h"
#include "Engine/Vantor3DTextures.h"
#include "Engine/Vantor3DUtils.h"
#include "Game/Vehicle.h"
#include "Game/VehicleLoader.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Support/TestEnvironment.h"

namespace {

// An engine on a small device whose base folder is a temporary folder.
class SmallEngine {
 public:
  SmallEngine() : form_((CreateLogForm(), "bench"), 320, 240) {
    engine_ = std::make_unique<TVantor3D_Engine>(&form_, folder_.Path().string());
    engine_->Init(form_.Handle(), 320, 240, 32);
  }
  TVantor3D_Engine& Engine() { return *engine_; }
  ZindarTest::TempFolder& Folder() { return folder_; }

 private:
  ZindarTest::TempFolder folder_;
  Platform::Form form_;
  std::unique_ptr<TVantor3D_Engine> engine_;
};

void BM_RenderTargetScriptLayers(benchmark::State& state) {
  SmallEngine scene;
  TVantor3D_Textures& textures = *scene.Engine().Textures;
  auto& picture =
      static_cast<TVantor3D_StaticTexture&>(*textures.TextureOf(textures.AddTexture(tkStatic)));
  picture.CreateBlankTexture(scene.Engine().Screen.get(), 4, 4, "Picture");
  std::string script = "width=64\r\nheight=64\r\nclear=a=100000;\r\nblend=1\r\n";
  for (int layer = 0; layer < state.range(0); ++layer) {
    script += "texture=Picture\r\nrender=True\r\n";
  }
  scene.Folder().WriteFile("Textures/Layers.rtx", script);
  TVantor3D_RenderTarget* target =
      textures.RenderTargetOf(textures.LoadTexture("Textures\\Layers.rtx"));
  if (target == nullptr || target->D3DTexture == nullptr) {
    state.SkipWithError("the script's target was not made");
    return;
  }
  scene.Engine().GUI->ApplyCamera();  // as in the frame: the quads fill the target
  for (auto _ : state) {
    target->UpdateTarget(1.0f / 60);
    benchmark::DoNotOptimize(target->D3DTexture->ReadBack());
  }
  state.SetComplexityN(state.range(0));
}

void BM_EmitterSection(benchmark::State& state) {
  SmallEngine scene;
  std::string section = "{?EMITTERS\r\n";
  for (int emitter = 0; emitter < state.range(0); ++emitter) {
    section += "Emitter=Spark;Pos=(0,0,0);MaxParticles=4;SpawnInterval=2000;BlendMode=2;\r\n";
  }
  section += "END}\r\n";
  TVantor3D_ParticleEngine& particles = *scene.Engine().Particles;
  for (auto _ : state) {
    benchmark::DoNotOptimize(particles.ReadMapSection(section));
    state.PauseTiming();
    particles.ClearEmitters();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

void BM_VehicleParts(benchmark::State& state) {
  std::string text = "{PART\r\n{UPGRADE\r\n";
  for (int part = 0; part < state.range(0); ++part) {
    text +=
        "{ATTATCHED\r\ntype=visual.tailflaps\r\noffset=(1035000,15000,0)\r\n"
        "maxrotation=(0,0,35000)\r\nEND_ATTACHED}\r\n";
  }
  text += "END_UPGRADE}\r\nEND_PART}\r\n";
  TVehicle vehicle;
  TVehicleLoader loader(vehicle, text);
  if (static_cast<std::int64_t>(vehicle.Parts.size()) != state.range(0)) {
    state.SkipWithError("the parts were not all read");
    return;
  }
  TMatrix matrix;
  MatrixIdentity(matrix);
  for (auto _ : state) {
    matrix.m[3][0] += 1;
    vehicle.PlaceParts(matrix);
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_RenderTargetScriptLayers)
    ->RangeMultiplier(2)
    ->Range(1250, 5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_EmitterSection)
    ->RangeMultiplier(2)
    ->Range(5000, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_VehicleParts)
    ->RangeMultiplier(2)
    ->Range(1250, 5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
