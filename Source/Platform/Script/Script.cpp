// The script facade: keeps the host functions, the compiled module and its machine together.
#include "Platform/Script/Script.h"

#include <cctype>
#include <new>

#include "Platform/Script/ScriptCompiler.h"

namespace Platform {

namespace {

std::string ErrorLine(const ScriptCompileError& error) {
  return ScriptMessageLine("Error", error.place, error.what());
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::optional<std::string> Script::RegisterHost(const std::string& declaration,
                                                ScriptHostCallback callback) {
  try {
    hosts_.push_back({ParseScriptDeclaration(declaration), std::move(callback)});
  } catch (const ScriptCompileError& error) {
    return ErrorLine(error);
  }
  return std::nullopt;
}

bool Script::Compile(const std::string& source) {
  messages_.clear();
  machine_.reset();
  module_.reset();
  try {
    module_ = std::make_unique<ScriptModule>(CompileScript(source, hosts_, messages_));
    machine_ = std::make_unique<ScriptMachine>(*module_, hosts_);
  } catch (const ScriptCompileError& error) {
    messages_.push_back(ErrorLine(error));
    module_.reset();
    return false;
  } catch (const std::bad_alloc&) {  // the text's types and variables take more than there is
    messages_.push_back(ScriptMessageLine("Error", {}, "Out of memory"));
    module_.reset();
    return false;
  }
  machine_->SetStepBudget(stepBudget_);
  machine_->SetDepthLimit(depthLimit_);
  machine_->SetMemoryBudget(memoryBudget_);
  return true;
}

ScriptCallResult Script::RunMain() {
  if (!machine_) return {false, {}, "No compiled script"};
  return machine_->Call(0, {});
}

int Script::FunctionIndex(const std::string& name) const {
  if (!module_) return -1;
  // Index 0 is the main block, which RunMain runs, so the search by name starts at 1.
  for (std::size_t i = 1; i < module_->functions.size(); ++i)
    if (SameName(module_->functions[i].name, name)) return static_cast<int>(i);
  return -1;
}

ScriptCallResult Script::Call(const std::string& name, const std::vector<ScriptValue>& arguments) {
  const int index = FunctionIndex(name);
  if (index < 0) return {false, {}, "Unknown function " + name};
  return machine_->Call(index, arguments);
}

void Script::SetStepBudget(long long steps) {
  stepBudget_ = steps;
  if (machine_) machine_->SetStepBudget(steps);
}

void Script::SetMemoryBudget(std::size_t bytes) {
  memoryBudget_ = bytes;
  if (machine_) machine_->SetMemoryBudget(bytes);
}

void Script::SetDepthLimit(int depth) {
  depthLimit_ = depth;
  if (machine_) machine_->SetDepthLimit(depth);
}

}  // namespace Platform
