// Reading a map of 200,000 item lines through the engine's map reader, whose item section reader
// turns every line into an actor, beside only reading the same file and splitting it into lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Engine/Vantor3DDefaultActor.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMapSection.h"
#include "Platform/App/Application.h"
#include "Platform/Files/FileText.h"
#include "Platform/Files/TextLines.h"
#include "Support/TestEnvironment.h"

namespace {

// Also the number of actors that a complete read must yield.
constexpr int kItemLines = 200000;

// An item with only the shared keys, standing for the dummies of a real map.
class BenchActor : public TVantor3D_DefaultActor {
 public:
  // Each key and value of the line goes straight to the shared handler; no key is treated
  // specially here.
  void LoadFromString(std::string_view line) override {
    ForEachItemPair(line, [this](std::string_view key, std::string_view value) {
      ApplyCommonPair("dummy", key, value);
    });
  }
};

// Builds one section with a uniquely named item on each line. The remainders repeat x and y while
// z keeps falling: item 5001 gets Pos=(100000,150000,-15003). The largest x, 4999 * 100000, still
// fits an int.
std::string GeneratedMap() {
  std::string text = "Vantor3D v0.9 (DX9.2006)\r\n{?DUMMYS\r\n";
  for (int i = 0; i < kItemLines; ++i) {
    text += "Dummy=Pad" + std::to_string(i) + ";Pos=(" + std::to_string(i % 5000 * 100000) + "," +
            std::to_string(i % 7 * 50000) + "," + std::to_string(-i * 3) +
            ");Rot=(0,157080,0);Scale=(100000,100000,100000);\r\n";
  }
  return text + "END}\r\n";
}

// Both benchmarks share one map file and one engine through static members, as each registered
// benchmark has its own fixture object.
class MapFileBench : public benchmark::Fixture {
 public:
  // The library calls this before every run, including those that only find the iteration count,
  // so the engine test lets just the first call do the work.
  void SetUp(benchmark::State&) override {
    if (engine_) return;
    folder_ = std::make_unique<ZindarTest::TempFolder>();
    text_ = GeneratedMap();
    folder_->WriteFile("Maps/Bench.map", text_);
    CreateLogForm();
    form_ = std::make_unique<Platform::Form>("bench", 64, 64);
    engine_ = std::make_unique<TVantor3D_Engine>(form_.get(), folder_->Path().string());
    // The reader stays registered for all later runs. It fills the static actors_, so it does not
    // matter which fixture object registered it.
    engine_->SetMapSectionReader("{?DUMMYS", [this](const TVantor3D_MapSection& section) {
      ReadItemSection(section.Lines(), "{?DUMMYS", "$DummyCreateFromFile",
                      [this](const std::string& name, std::string_view line) {
                        actors_.push_back(std::make_unique<BenchActor>());
                        actors_.back()->Name = name;
                        actors_.back()->LoadFromString(line);
                      });
    });
  }

 protected:
  // Statics are destroyed in reverse order, so the engine goes before the form it was given, and
  // the folder goes last.
  static inline std::unique_ptr<ZindarTest::TempFolder> folder_;
  static inline std::string text_;
  static inline std::unique_ptr<Platform::Form> form_;
  static inline std::unique_ptr<TVantor3D_Engine> engine_;
  static inline std::vector<std::unique_ptr<BenchActor>> actors_;
};

BENCHMARK_DEFINE_F(MapFileBench, ReadMap)(benchmark::State& state) {
  for (auto _ : state) {
    // Without this the actors of earlier reads would add up and the count check below would fail
    // from the second iteration on. Freeing them is part of the measured time.
    actors_.clear();
    if (!engine_->LoadMap("Maps\\Bench.map") || actors_.size() != kItemLines)
      state.SkipWithError("the map was not read");
  }
  // Counts the generated text once per iteration, as the other case does, so the two throughputs
  // can be compared directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text_.size()));
}

// The baseline: no engine, sections or actors, so its distance from ReadMap is the cost of
// interpreting the lines.
BENCHMARK_DEFINE_F(MapFileBench, ReadAndSplitOnly)(benchmark::State& state) {
  for (auto _ : state) {
    const auto text = Platform::ReadWholeFile(folder_->Path() / "Maps" / "Bench.map");
    const std::vector<std::string> lines = Platform::SplitTextLines(text.value_or(""));
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text_.size()));
}

}  // namespace

BENCHMARK_REGISTER_F(MapFileBench, ReadMap)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(MapFileBench, ReadAndSplitOnly)->Unit(benchmark::kMillisecond);
