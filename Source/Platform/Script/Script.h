// One script as its host sees it: register host functions by their Pascal declarations, compile
// the text, run the main block and call its functions by name. Depends on the compiler and machine.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Script/ScriptByteCode.h"
#include "Platform/Script/ScriptMachine.h"

namespace Platform {

class Script {
 public:
  // Adds a host function, e.g. "procedure Log(s: String);". Returns the declaration's fault
  // ("[Error] (row:col): message") or nothing. A var parameter reaches the host as the caller's
  // variable (ScriptArguments::Out), which the host may write.
  std::optional<std::string> RegisterHost(const std::string& declaration,
                                          ScriptHostCallback callback);

  // Compiles `source`; on failure nothing can run. Messages() holds the compiler's lines in its
  // order: warnings and hints, and the error that ended it.
  bool Compile(const std::string& source);
  const std::vector<std::string>& Messages() const { return messages_; }

  ScriptCallResult RunMain();
  bool HasFunction(const std::string& name) const { return FunctionIndex(name) >= 0; }
  // Calls the script's function or procedure `name` (any letter case) with value arguments.
  ScriptCallResult Call(const std::string& name, const std::vector<ScriptValue>& arguments = {});

  void SetStepBudget(long long steps);
  void SetDepthLimit(int depth);
  void SetMemoryBudget(std::size_t bytes);

 private:
  int FunctionIndex(const std::string& name) const;

  std::vector<ScriptHostFunction> hosts_;
  std::vector<std::string> messages_;
  std::unique_ptr<ScriptModule> module_;
  std::unique_ptr<ScriptMachine> machine_;
  long long stepBudget_ = ScriptMachine::kDefaultStepBudget;
  int depthLimit_ = ScriptMachine::kDefaultDepthLimit;
  std::size_t memoryBudget_ = ScriptMachine::kDefaultMemoryBudget;
};

}  // namespace Platform
