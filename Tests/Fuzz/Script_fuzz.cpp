// Fuzz target: script text into the compiler, then the main block and RUN on the machine with a
// small step budget. Depends on the script facade only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Script/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Platform::Script script;
  script.RegisterHost("procedure Log(s: String);",
                      [](const Platform::ScriptArguments&) { return Platform::ScriptValue{}; });
  script.SetStepBudget(20'000);
  if (!script.Compile(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  script.RunMain();
  if (script.HasFunction("RUN")) script.Call("RUN", {Platform::ScriptValue::OfReal(0.016)});
  return 0;
}
