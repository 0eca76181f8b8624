// The 42 host functions a script calls, registered under their declaration strings on every
// compile. They act on the program's engine object and its services and keep nothing of their
// own but the script's name. Depends on the engine, its services and the platform's script.
#pragma once

#include <array>
#include <string>

namespace Platform {
class Script;
}
class TVantor3D_Script;

class TVantor3D_ScriptDefs {
 public:
  static constexpr int kFunctionCount = 42;

  explicit TVantor3D_ScriptDefs(const TVantor3D_Script& script) : script_(script) {}

  // Remembers the name, then registers the functions in table order.
  void RegisterFunctions(Platform::Script& component, const std::string& scriptName);
  // The declarations, character for character, in registration order.
  static const std::array<const char*, kFunctionCount>& Declarations();

 private:
  const TVantor3D_Script& script_;
  std::string name_;
};
