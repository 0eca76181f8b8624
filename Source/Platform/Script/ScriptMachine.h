// Runs a compiled ScriptModule: a stack machine with one fixed block of slots, a bound on how many
// calls may nest and a budget of steps per call, so that no script can freeze or overflow its host.
// Depends on the byte code and the library table.
#pragma once

#include "Platform/Script/ScriptByteCode.h"

#include <span>
#include <string>
#include <vector>

namespace Platform {

struct ScriptCallResult {
  bool ok = false;
  ScriptValue value;  // the function's result
  std::string error;  // why the call ended early
  int row = 0;        // the source row where it ended early; 0 when no instruction was running
};

class ScriptMachine {
 public:
  static constexpr long long kDefaultStepBudget = 10'000'000;
  static constexpr int kDefaultDepthLimit = 1000;

  ScriptMachine(const ScriptModule& module, const std::vector<ScriptHostFunction>& hosts);

  // Runs function `index` (0 is the main block) with `arguments`, by value, to its end.
  ScriptCallResult Call(int index, std::span<const ScriptValue> arguments);

  void SetStepBudget(long long steps) { stepBudget_ = steps; }
  void SetDepthLimit(int depth) { depthLimit_ = depth; }

 private:
  struct Frame {
    int function;
    int base;
    int returnTo;
  };
  // A try block: where its handler starts, and the depth of calls and of the stack to go back to.
  struct Handler {
    int target;
    int depth;
    int top;
  };
  // What a call needs of its function, kept flat.
  struct Facts {
    int entry = 0;
    int parameters = 0;
    int locals = 0;
    bool wordLocals = false;  // no local needs its text or items cleared
    ScriptType result = ScriptType::Void;
  };

  void Run(int stopDepth);
  void Enter(int function, int returnTo);
  ScriptValue& Push();
  ScriptValue& Element(ScriptValue& array, int shape, std::int64_t index);

  const ScriptModule& module_;
  const std::vector<ScriptHostFunction>& hosts_;
  std::vector<ScriptValue> globals_;
  std::vector<ScriptValue> stack_;  // never resized, so references into it stay valid
  std::vector<Frame> frames_;
  std::vector<Facts> facts_;
  std::vector<Handler> handlers_;
  int top_ = 0;
  int failedAt_ = -1;  // the instruction whose error ended the last call
  long long stepBudget_ = kDefaultStepBudget;
  int depthLimit_ = kDefaultDepthLimit;
};

}  // namespace Platform
