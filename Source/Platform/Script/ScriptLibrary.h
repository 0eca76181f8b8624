// The built-in routines every script may call (IntToStr, Copy, Sqrt, Inc, Format, ...): their
// signatures and forms for the compiler and their bodies for the machine. Depends on the byte
// code's values only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

#include "Platform/Script/ScriptByteCode.h"

namespace Platform {

// Ends the running call with its message; thrown by library routines and caught by the machine.
struct ScriptRuntimeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Ends the running call past every try block: a spent step budget or calls nested too deep.
struct ScriptAbort : ScriptRuntimeError {
  using ScriptRuntimeError::ScriptRuntimeError;
};

// How the compiler reads a call of a built-in routine.
enum class ScriptRoutineForm : std::uint8_t {
  Values,    // value arguments, the overload picked by their types; the machine runs the body
  Step,      // Inc and Dec: an ordinal variable and an optional step, written in place
  Ordinal,   // Chr, Ord, Succ and Pred of an expression, written in place
  Bound,     // Low, High and Length of a type, an array or a String
  Changing,  // SetLength, Delete and Insert: they change their variable
  Format,    // Format(text, [values])
};

struct ScriptLibraryRoutine {
  std::string_view name;  // lower case
  std::vector<ScriptType> parameters;
  ScriptType result;
  ScriptValue (*body)(ScriptValue* arguments);  // none for a routine written in place
  ScriptRoutineForm form = ScriptRoutineForm::Values;
  // The bytes a call may take, for routines whose arguments ask for more than they hold
  // themselves (StringOfChar, SetLength, Insert); the machine counts them before the call.
  std::size_t (*size)(const ScriptValue* arguments) = nullptr;
};

// Every built-in routine, the one list the compiler and the machine read. Overloads of one name
// follow each other, the Integer form before the real one; a name's first entry gives its form.
std::span<const ScriptLibraryRoutine> ScriptLibraryRoutines();

std::string FormatScriptReal(double value);  // FloatToStr's text: up to 15 significant digits

// Format's text: `arguments` holds `count` pairs of a value and a slot whose integer is its type.
// Knows %d, %x, %s, %f and %%, with "-", a width and a precision.
std::string FormatScriptText(const std::string& format, const ScriptValue* arguments, int count);

}  // namespace Platform
