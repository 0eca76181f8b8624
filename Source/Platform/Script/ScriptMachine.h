// Runs a compiled ScriptModule: a stack machine with one fixed block of slots, a bound on how many
// calls may nest, a budget of steps per call and a budget of memory for the script's strings and
// arrays, so that no script can freeze, overflow or starve its host. Depends on the byte code and
// the library table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Platform/Script/ScriptByteCode.h"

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
  static constexpr std::size_t kDefaultMemoryBudget = std::size_t{64} << 20;

  ScriptMachine(const ScriptModule& module, const std::vector<ScriptHostFunction>& hosts);

  // Runs function `index` (0 is the main block) with `arguments`, by value, to its end.
  ScriptCallResult Call(int index, std::span<const ScriptValue> arguments);

  void SetStepBudget(long long steps) { stepBudget_ = steps; }
  void SetDepthLimit(int depth) { depthLimit_ = depth; }
  // Bytes of strings and arrays the script may hold beyond its global variables' first values.
  void SetMemoryBudget(std::size_t bytes);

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
  // Inlined into the call instruction, where the call itself cost more than its work.
  [[gnu::always_inline]] inline void Enter(int function, int returnTo);
  ScriptValue& Push();
  ScriptValue& Element(ScriptValue& array, int shape, std::int64_t index);
  // Counts `bytes` that an instruction is about to take while the slots below `top` are in use;
  // when the count passes the budget, Recount measures what the script holds.
  void Charge(std::size_t bytes, int top) {
    memoryRoom_ -= static_cast<std::int64_t>(bytes);
    if (memoryRoom_ < 0) [[unlikely]]
      Recount(bytes, top);
  }
  [[gnu::cold]] void Recount(std::size_t bytes, int top);
  [[noreturn, gnu::cold]] void StepsSpent(int pc);
  // Frees what the slots from `top` up still hold from earlier calls and instructions.
  void FreeAbove(int top);

  const ScriptModule& module_;
  const std::vector<ScriptHostFunction>& hosts_;
  std::vector<ScriptValue> globals_;
  std::vector<ScriptValue> stack_;  // never resized, so references into it stay valid
  std::vector<Frame> frames_;
  std::vector<Facts> facts_;
  std::vector<Handler> handlers_;
  int top_ = 0;
  int failedAt_ = -1;  // the instruction whose error ended the last call
  std::size_t memoryBudget_ = kDefaultMemoryBudget;
  std::size_t memoryBaseline_ = 0;  // the globals' first values
  // The budget less what the script held at the last count and what was charged since.
  std::int64_t memoryRoom_ = kDefaultMemoryBudget;
  std::vector<std::size_t> prototypeBytes_;  // what a copy of each prototype takes
  long long stepBudget_ = kDefaultStepBudget;
  int depthLimit_ = kDefaultDepthLimit;
};

}  // namespace Platform
