// The library routines every script may call (IntToStr, Copy, Sqrt, ...): their signatures for the
// compiler and their bodies for the machine. Depends on the byte code's values only.
#pragma once

#include "Platform/Script/ScriptByteCode.h"

#include <span>
#include <stdexcept>
#include <string_view>

namespace Platform {

// Ends the running call with its message; thrown by library routines and caught by the machine.
struct ScriptRuntimeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ScriptLibraryRoutine {
  std::string_view name;  // lower case
  std::vector<ScriptType> parameters;
  ScriptType result;
  ScriptValue (*body)(ScriptValue* arguments);
};

// Overloads of one name follow each other, the Integer form before the real one.
std::span<const ScriptLibraryRoutine> ScriptLibraryRoutines();

std::string FormatScriptReal(double value);  // FloatToStr's text: up to 15 significant digits

}  // namespace Platform
