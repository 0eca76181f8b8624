// Adding many lights and dummies to their lists, each add drawing an ID the list does not hold,
// and filling a whole ID range of a thousand numbers (the last draws find few free ones).
#include <benchmark/benchmark.h>

#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DUniqueIds.h"

namespace {

void AddLights(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TVantor3D_Lights lights;
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(lights.AddLight("Lamp", false));
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void AddDummies(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TVantor3D_DummyActorList dummies;
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(dummies.AddDummy("Pad", 0));
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void FillARange(benchmark::State& state) {
  constexpr std::int32_t kLimit = 1000;
  for (auto _ : state) {
    TVantor3D_UniqueIds ids("Bench", kLimit);
    for (int i = 0; i < kLimit; ++i) benchmark::DoNotOptimize(ids.Draw());
  }
  state.SetItemsProcessed(state.iterations() * kLimit);
}

}  // namespace

BENCHMARK(AddLights)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(AddDummies)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(FillARange)->Unit(benchmark::kMicrosecond);
