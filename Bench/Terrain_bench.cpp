// A 256 x 256 terrain with three splat layers under four lights, on a real device at 800x600:
// the time to read its "{?TERRAIN" section (66049 heights, the bake and the vertex buffer) and
// the time of the bake and buffer build alone. Reports wall and thread CPU milliseconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DTerrain.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Support/ThreadCpuTime.h"

namespace {

using ZindarBench::ThreadCpuSeconds;

// The section text writes this count out again as totalx and totaly, so the three change together.
constexpr int kCells = 256;

std::string TerrainSection() {
  // Reals are written as the value times 100000: the location's -2048000000 stands for -20480,
  // half the length and width to within a unit.
  std::string text =
      "{?TERRAIN\r\nname=Bench\r\ntotalx=256\r\ntotaly=256\r\nlength=" + FixedToStr(40959) +
      "\r\nwidth=" + FixedToStr(40959) +
      "\r\nlocation=(-2048000000,0,-2048000000)\r\nusesplat=1\r\n"
      "tex0=Textures\\Ground.png\r\ntex1=Textures\\Rock.png\r\n"
      "tex2=Textures\\Checker.png\r\nheightmap=";
  for (int k = 0; k < (kCells + 1) * (kCells + 1); ++k) {
    const float x = static_cast<float>(k % kCells), z = static_cast<float>(k / kCells);
    // Rolling ground between -100 and 700; the first height, with x and z at 0, is 300 and is
    // written as 30000000.
    const float height = 400 * std::sin(x * 0.07f) * std::cos(z * 0.05f) + 300;
    text += (k == 0 ? "(" : ",") + FixedToStr(height);
  }
  return text + ";\r\nEND}\r\n";
}

void AddLights(TVantor3D_Lights& lights) {
  const TVector3 places[] = {
      {-10000, 2000, -10000}, {10000, 2000, -10000}, {-10000, 2000, 10000}, {0, 30000, 0}};
  for (const TVector3& place : places) {
    TVantor3D_Light& light = *lights.Light(lights.AddLight("Lamp", false));
    light.Position = place;
    light.Radius = 25000;
  }
}

// What both benchmarks set up before their clocks start. The engine takes the form's address, so
// the form is declared first and outlives it.
class TerrainBench {
 public:
  TerrainBench() {
    CreateLogForm();
    engine.Init(form.Handle(), 800, 600, 32);
    AddLights(*engine.Lights);
  }
  Platform::Form form{"bench", 800, 600};
  TVantor3D_Engine engine{&form, ZINDAR_RUN_DIR};
  // Built once here, so that composing the text is not part of any measured time.
  const std::string section = TerrainSection();
};

// Called after the loop, when the iteration count is final: 3 CPU seconds over 20 iterations give
// 150 ms.
void Report(benchmark::State& state, double cpuSeconds) {
  state.counters["cpu_ms"] =
      benchmark::Counter(cpuSeconds * 1000 / static_cast<double>(state.iterations()));
}

void BM_TerrainLoad(benchmark::State& state) {
  TerrainBench bench;
  const double start = ThreadCpuSeconds();
  for (auto _ : state) {
    // Emptying the list first makes each pass load the same single terrain, found at index 0
    // afterwards; the clearing is timed too.
    bench.engine.Terrain->ClearTerrains();
    bench.engine.Terrain->ReadMapSection(bench.section);
  }
  Report(state, ThreadCpuSeconds() - start);
  // Looks at the terrain of the last pass, outside the timing, so that a load that built nothing
  // is reported as an error and not as a fast result.
  if (!bench.engine.Terrain->Terrain(0)->IsTerrainBuilt()) state.SkipWithError("not built");
}
BENCHMARK(BM_TerrainLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TerrainBake(benchmark::State& state) {
  TerrainBench bench;
  // Read once, untimed; the loop then rebuilds this same terrain, and the reference to it is kept
  // because nothing clears the list.
  bench.engine.Terrain->ReadMapSection(bench.section);
  TVantor3D_Terrain& terrain = *bench.engine.Terrain->Terrain(0);
  const double start = ThreadCpuSeconds();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        terrain.BuildTerrain(bench.engine.Screen.get(), bench.engine.Lights.get()));
  }
  Report(state, ThreadCpuSeconds() - start);
}
BENCHMARK(BM_TerrainBake)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
