// What the script compiler knows of names and types while it reads: the built-in types' classes
// and ranges, a name's symbol, the script's own records, arrays and enumerations. Depends on the
// byte code and the lexer's tokens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Script/ScriptByteCode.h"
#include "Platform/Script/ScriptLexer.h"

namespace Platform::ScriptCompilation {

inline bool IsInteger(ScriptType t) {
  return t == ScriptType::Integer || (t >= ScriptType::Cardinal && t <= ScriptType::SmallInt);
}
inline bool IsEnumeration(ScriptType t) {
  return static_cast<int>(t) >= kFirstEnumeration && static_cast<int>(t) < kFirstStructure;
}
inline bool IsReal(ScriptType t) { return t == ScriptType::Single || t == ScriptType::Double; }
inline bool IsNumber(ScriptType t) { return IsInteger(t) || IsReal(t); }
inline bool IsTextual(ScriptType t) { return t == ScriptType::String || t == ScriptType::Char; }
inline bool IsOrdinal(ScriptType t) {
  return IsInteger(t) || t == ScriptType::Char || t == ScriptType::Boolean || IsEnumeration(t);
}

// The values of a built-in ordinal type.
std::optional<std::pair<std::int64_t, std::int64_t>> Range(ScriptType t);

// Integer arithmetic runs in 32 bits unless an operand is an Int64, or a Cardinal meets a signed
// type.
inline bool IsWide(ScriptType left, ScriptType right) {
  const bool cardinal = left == ScriptType::Cardinal || right == ScriptType::Cardinal;
  return left == ScriptType::Int64 || right == ScriptType::Int64 || cardinal;
}

// The built-in type a name (in lower case) stands for.
std::optional<ScriptType> TypeNamed(const std::string& name);

struct Symbol {
  // Outer: a local or parameter of an enclosing routine, seen from a routine nested in it.
  enum class Kind { Constant, Global, Local, Reference, Outer, Function, Host, Library, Type };
  Symbol() = default;
  Symbol(Kind symbolKind, ScriptType symbolType = ScriptType::Void, int slot = 0,
         ScriptValue value = {})
      : kind(symbolKind), type(symbolType), index(slot), constant(std::move(value)) {}
  Kind kind = Kind::Constant;
  ScriptType type = ScriptType::Void;
  int index = 0;
  ScriptValue constant;
  ScriptToken declared;   // a variable's name where it was declared, for the hint when never used
  bool readOnly = false;  // a const parameter
  int owner = -1;         // an Outer symbol's routine
  bool outerReference = false;  // an Outer symbol that is a var parameter there
};

inline bool IsVariable(const Symbol& s) {
  using K = Symbol::Kind;
  return s.kind == K::Global || s.kind == K::Local || s.kind == K::Reference || s.kind == K::Outer;
}

// A record or array type of the script.
struct Structure {
  enum class Form { Record, StaticArray, DynamicArray };
  Form form = Form::Record;
  std::string name;
  ScriptType element = ScriptType::Void;                   // an array's
  int shape = -1;                                          // an array's bounds in the module
  std::vector<std::pair<std::string, ScriptType>> fields;  // a record's, names in lower case
  int prototype = 0;                                       // its initial value in the module
  std::int64_t cells = 1;                                  // how many slots one value holds
  bool open = false;  // a parameter's "array of T": it takes any array of T, indexed from 0
};

struct Enumeration {
  std::string name;
  int count = 0;
};

struct Loop {
  std::vector<int> breaks;
  std::vector<int> continues;
  std::size_t tries = 0;  // the try blocks open where the loop starts
};

}  // namespace Platform::ScriptCompilation
