// The script host's per-frame cost: N running level scripts whose RUN moves a mesh item and a
// dummy of its own and reads a bound action through the host functions, walked once per frame by
// the script list; and the start of one such script as a map load does it (compile with the 42
// host functions registered, main block, start).
#include <benchmark/benchmark.h>

#include <string>

#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DScript.h"
#include "Platform/App/Application.h"
#include "Platform/Files/TextLines.h"

namespace {

std::string MoverSource(int index) {
  const std::string n = std::to_string(index);
  return "var item, marker, axis: Integer;\n"
         "function RUN(dt: Single): Integer;\n"
         "var x, y, z: Single;\n"
         "begin\n"
         "  MeshInfoGetPos(item, x, y, z);\n"
         "  MeshInfoSetPos(item, x + dt * 10, y, z);\n"
         "  DummyGetRot(marker, x, y, z);\n"
         "  DummySetRot(marker, x + dt, y, z);\n"
         "  if InputGetAction('Boost', axis) then Result := 2 else Result := 1;\n"
         "end;\n"
         "begin\n"
         "  item := MeshInfoGetIndex('Item" +
         n +
         "');\n"
         "  marker := DummyGetIndex('Marker" +
         n +
         "');\n"
         "  InputBind('Boost', 48);\n"
         "end.";
}

class ScriptScene {
 public:
  ScriptScene() : engine_(&form_, "/tmp/") {
    engine_.Init(form_.Handle(), 320, 240, 32);
    Engine = &engine_;
  }
  ~ScriptScene() { Engine = nullptr; }

  TVantor3D_Script& AddMover(int index) {
    engine_.Geometry->MeshList().AddMeshItemFromString("Mesh=Item" + std::to_string(index) + ";");
    engine_.Dummies->AddDummy("Marker" + std::to_string(index), 0);
    TVantor3D_ScriptList& scripts = *engine_.Scripts;
    TVantor3D_Script& script = *scripts.Script(scripts.AddScript("Mover" + std::to_string(index)));
    script.SetKind(skLevel);
    script.Source() = Platform::SplitTextLines(MoverSource(index));
    return script;
  }
  TVantor3D_ScriptList& Scripts() { return *engine_.Scripts; }

 private:
  Platform::Form form_{"bench", 320, 240};
  TVantor3D_Engine engine_;
};

void RunningScriptsFrame(benchmark::State& state) {
  CreateLogForm();
  ScriptScene scene;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) scene.AddMover(i);
  scene.Scripts().StartLevelScripts();
  for (auto _ : state) scene.Scripts().UpdateScripts(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["scripts"] = count;
}

void StartOneScript(benchmark::State& state) {
  CreateLogForm();
  ScriptScene scene;
  TVantor3D_Script& script = scene.AddMover(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(script.Compile());
    benchmark::DoNotOptimize(script.Execute());
    script.Start();
  }
}

}  // namespace

BENCHMARK(RunningScriptsFrame)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(StartOneScript)->Unit(benchmark::kMicrosecond);
