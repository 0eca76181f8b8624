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

// Ends the running call past every try block: a spent step budget or calls nested too deep.
struct ScriptAbort : ScriptRuntimeError {
  using ScriptRuntimeError::ScriptRuntimeError;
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

// Format's text: `arguments` holds `count` pairs of a value and a slot whose integer is its type.
// Knows %d, %x, %s, %f and %%, with "-", a width and a precision.
std::string FormatScriptText(const std::string& format, const ScriptValue* arguments, int count);

}  // namespace Platform
