/*
 * Keeps a table of text values in memory and lets the console list, show, change and create them.
 * RegisterCommands ties two console commands to this object; their handlers split the typed
 * arguments at the first blank and go through the same lookup, add and set methods that other code
 * can call. Names are lower-cased when stored and again when looked up, so the case of ASCII
 * letters never makes two variables.
 */
#include "Engine/Vantor3DGlobalVars.h"

#include "Base/TextRules.h"
#include "Engine/Vantor3DConsole.h"
#include "Engine/Vantor3DLog.h"

namespace {

struct NameAndValue {
  std::string name;
  std::string value;
};

// Split at the first blank; without one the whole text is the name.
NameAndValue SplitAtBlank(const std::string& text) {
  const std::size_t blank = text.find(' ');
  if (blank == std::string::npos) return {text, {}};
  return {text.substr(0, blank), text.substr(blank + 1)};
}

}  // namespace

TVantor3D_GlobalVars::TVantor3D_GlobalVars(std::string fileName) : fileName_(std::move(fileName)) {}

void TVantor3D_GlobalVars::RegisterCommands() {
  // The console is reached through the log form, so registering before that form exists does
  // nothing. The handlers capture this object, which has to outlive their use.
  TVantor3D_Console* console = Vantor3DLogForm ? Vantor3DLogForm->GetConsole() : nullptr;
  if (!console) return;
  console->AddCommand("set", "Sets a variable",
                      [this](const std::string& name, const std::string& arguments) {
                        SetCommand(name, arguments);
                      });
  console->AddCommand("add", "Adds a variable",
                      [this](const std::string& name, const std::string& arguments) {
                        AddCommand(name, arguments);
                      });
}

int TVantor3D_GlobalVars::IndexOfVar(const std::string& name) const {
  const std::string lower = Base::LowerCaseAscii(name);
  for (std::size_t index = 0; index < variables_.size(); ++index) {
    if (variables_[index].name == lower) return static_cast<int>(index);
  }
  return -1;
}

void TVantor3D_GlobalVars::AddVar(const std::string& name, const std::string& value) {
  const int index = IndexOfVar(name);
  if (index < 0) {
    variables_.push_back({Base::LowerCaseAscii(name), value});
  } else {
    variables_[static_cast<std::size_t>(index)].value = value;
  }
}

void TVantor3D_GlobalVars::SetVar(const std::string& name, const std::string& value) {
  const int index = IndexOfVar(name);
  if (index >= 0) variables_[static_cast<std::size_t>(index)].value = value;
}

void TVantor3D_GlobalVars::SetCommand(const std::string& name, const std::string& arguments) {
  if (arguments.empty()) {
    WriteLog("--- Var list: ---");
    for (const Variable& variable : variables_) {
      WriteLog("   " + variable.name + " = " + variable.value);
    }
    return;
  }
  const std::string text = Base::TrimText(arguments);
  // After trimming, a blank can only separate name from value, so "speed" shows the variable and
  // "speed 10" assigns it; in "title big map" the value is "big map".
  const bool assigns = text.find(' ') != std::string::npos;
  const auto [varName, value] = SplitAtBlank(text);
  const int index = IndexOfVar(varName);
  if (index < 0) {
    WriteLog("   " + varName + " not found!");
  } else if (assigns) {
    SetVar(varName, value);
    WriteLog("   " + varName + " set to " + value);
  } else {
    WriteLog("   " + varName + " = " + variables_[static_cast<std::size_t>(index)].value);
  }
}

void TVantor3D_GlobalVars::AddCommand(const std::string& name, const std::string& arguments) {
  if (arguments.empty()) {
    WriteLog("Unable to add var!");
    return;
  }
  const auto [varName, value] = SplitAtBlank(Base::TrimText(arguments));
  // Without a blank in the text the value is empty, so naming an existing variable alone empties
  // it.
  AddVar(varName, value);
}
