// The compiled form of a script: its values, types, instructions and function tables, shared by the
// compiler that writes it and the machine that runs it. Depends on the standard library only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Platform {

// The built-in types. A script's own types take the values above them: its enumerations from
// kFirstEnumeration, its records and arrays from kFirstStructure, numbered in declaration order.
enum class ScriptType : std::uint8_t {
  Void,
  Integer,
  Single,
  Double,
  Boolean,
  Char,
  String,
  Cardinal,
  Byte,
  Word,
  Int64,
  ShortInt,
  SmallInt,
  Exception,  // what "on E: Exception" names: its message
};
constexpr int kFirstEnumeration = 32;
constexpr int kFirstStructure = 128;

const char* ScriptTypeName(ScriptType type);

// Numbers, Boolean, Char and enumerations live in a slot's integer and real alone.
inline bool IsWordType(ScriptType type) {
  return type != ScriptType::String && type != ScriptType::Exception &&
         static_cast<int>(type) < kFirstStructure;
}

// One slot of the machine: the integer types, Boolean (0 or 1), Char (its code) and enumerations
// use `integer`, the reals `real`, String `text`, records and arrays `items`; a var parameter's
// slot points at the variable it stands for.
struct ScriptValue {
  std::int64_t integer = 0;
  double real = 0;
  std::string text;
  std::vector<ScriptValue> items;  // an array's elements or a record's fields
  ScriptValue* reference = nullptr;

  static ScriptValue OfInteger(std::int64_t value) {
    ScriptValue v;
    v.integer = value;
    return v;
  }
  static ScriptValue OfReal(double value) {
    ScriptValue v;
    v.real = value;
    return v;
  }
  static ScriptValue OfText(std::string value) {
    ScriptValue v;
    v.text = std::move(value);
    return v;
  }
};

// Integer arithmetic runs in 64 bits; its results wrap to 32 as Pascal's Integer does.
inline std::int64_t WrapScriptInteger(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// A value of integer type `type` (or a Char's code) wrapped to that type's bits.
inline std::int64_t NarrowScriptInteger(ScriptType type, std::int64_t value) {
  switch (type) {
    case ScriptType::Integer: return WrapScriptInteger(value);
    case ScriptType::Cardinal: return static_cast<std::uint32_t>(value);
    case ScriptType::Byte:
    case ScriptType::Char: return static_cast<std::uint8_t>(value);
    case ScriptType::Word: return static_cast<std::uint16_t>(value);
    case ScriptType::ShortInt: return static_cast<std::int8_t>(value);
    case ScriptType::SmallInt: return static_cast<std::int16_t>(value);
    default: return value;
  }
}

// Binary operations come in six operand forms, in this order: both operands on the stack (S),
// the stack and a constant (K), the stack and a local (L), a local and a constant (LK), two locals
// (LL) and a constant and a local (KL). The last three push their result. The compiler writes the
// S form and folds the loads before it into the others; an Integer constant is the operand itself,
// a real one its index in the pool.
// The op table is laid out by hand: each line is a group, its comment what they take.
// clang-format off
#define SCRIPT_INTEGER_BINARY_OPS(X) \
  X(AddInteger) X(SubtractInteger) X(MultiplyInteger) X(DivideInteger) X(ModuloInteger) \
  X(AndBits) X(OrBits) X(XorBits) X(ShiftLeft) X(ShiftRight)
#define SCRIPT_REAL_BINARY_OPS(X) X(AddReal) X(SubtractReal) X(MultiplyReal) X(DivideReal)
#define SCRIPT_COMPARISONS(X) X(Equal) X(NotEqual) X(Less) X(Greater) X(LessEqual) X(GreaterEqual)
#define SCRIPT_OPERAND_FORMS(name) name, name##K, name##L, name##LK, name##LL, name##KL,
#define SCRIPT_JUMP_UNLESS_INTEGER(comparison) SCRIPT_OPERAND_FORMS(JumpUnless##comparison##Integer)
#define SCRIPT_JUMP_UNLESS_REAL(comparison) SCRIPT_OPERAND_FORMS(JumpUnless##comparison##Real)

enum class ScriptOp : std::uint8_t {
  PushInteger, PushReal, PushText,                 // a: the value, or its index in the pool
  LoadGlobal, StoreGlobal, LoadLocal, StoreLocal,  // a: the slot; the whole value
  LoadIndirect, StoreIndirect,                     // a: the local slot holding a reference
  LoadGlobalWord, StoreGlobalWord, LoadLocalWord, StoreLocalWord,  // numbers, Boolean, Char:
  LoadIndirectWord, StoreIndirectWord,             // only the integer and the real move
  MoveLocalWord,                                   // local a := local b
  IncrementLocal,                                  // local a := wrapped(local a + b)
  AddressGlobal, AddressLocal, AddressIndirect,    // push a reference to a variable
  AddressOuter,                                    // a: the slot, b: the enclosing routine whose
                                                   // latest frame holds it
  FollowReference,                                 // a var parameter's reference: its target's
  StoreBelow, StoreBelowWord,                      // the value below the reference on top goes
                                                   // where it points
  RoundToSingle,                                   // keep a real to Single's precision
  IntegerToReal, CharToText,                       // a: how deep below the top the value lies
  SCRIPT_INTEGER_BINARY_OPS(SCRIPT_OPERAND_FORMS)
  SCRIPT_REAL_BINARY_OPS(SCRIPT_OPERAND_FORMS)
  NegateInteger, NotBits, NotBoolean, NegateReal, Concatenate,
  AppendText, AppendChar,                          // the reference below the value gets it appended
  ConcatenateChar,                                 // the text below gets the character appended
  CompareInteger, CompareReal, CompareText,        // a: the comparison (ScriptComparison)
  TextCharAt, StoreTextChar,                       // s[i] read; s[i] := c through a reference
  GlobalCharAt, LocalCharAt,                       // a: the String variable; the index on the stack
  MakeValue,                                       // a: the prototype the variable copies
  LoadElement, StoreElement, AddressElement,       // a: the array's shape; through a reference
  AddressField,                                    // a: the field's number in the referenced record
  LoadThrough, LoadThroughWord,                    // a reference becomes the value it points at
  StoreThrough, StoreThroughWord,                  // the value on top goes where the reference
                                                   // below points
  SetLength,                                       // a: the element's prototype, b: its slots;
                                                   // the reference and the length
  ArrayLength,                                     // a reference to an array becomes its length
  ItemCount,                                       // an array's value becomes its length
  StepThrough,                                     // a: the variable's type, b: 1 or -1; the one
                                                   // the reference below points at steps by the top
  Narrow,                                          // a: the integer type a value is wrapped to,
                                                   // b: its depth
  PushWide,                                        // a: an Int64 constant's index in the pool
  AddInt64, SubtractInt64, MultiplyInt64, DivideInt64, ModuloInt64, NegateInt64, ShiftLeftInt64,
  ShiftRightInt64,
  LoadGlobalElement, StoreGlobalElement,           // a: the array variable, b: its shape; the index
  LoadLocalElement, StoreLocalElement,             // (and the value) on the stack
  LoadGlobalElementAtLocal, LoadLocalElementAtLocal,  // c: the local holding the index
  Jump, JumpIfFalse, JumpIfTrue,                   // c: the target, in every jump
  AndThen, OrElse,                                 // short circuit: keep the left value and jump,
                                                   // or drop it
  SCRIPT_COMPARISONS(SCRIPT_JUMP_UNLESS_INTEGER)
  SCRIPT_COMPARISONS(SCRIPT_JUMP_UNLESS_REAL)
  ForUpLocal, ForDownLocal, ForUpGlobal, ForDownGlobal,  // a: counter, b: limit; at the limit fall
                                                         // through, else step and jump to c
  TryEnter,                                        // c: the handler, entered with the message
  TryLeave,                                        // a: how many handlers end
  Raise,                                           // the message on top
  Call, CallHost, CallLibrary,                     // a: function, host function, library routine
  FormatText,                                      // a: the (value, type) pairs after the format
  Return, Pop,
};

enum class ScriptComparison : std::uint8_t {
  Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual
};
// clang-format on

struct ScriptInstruction {
  ScriptOp op;
  std::int32_t operand = 0;  // a
  std::int32_t b = 0;
  std::int32_t c = 0;
};

struct ScriptParameter {
  ScriptType type = ScriptType::Integer;
  bool byReference = false;
};

struct ScriptFunction {
  std::string name;
  std::vector<ScriptParameter> parameters;
  ScriptType result = ScriptType::Void;
  std::vector<ScriptType>
      locals;      // every slot after the parameters; Result comes first in a function
  int entry = -1;  // where its code starts; -1 until its body is compiled
};

// What a host function receives: its arguments in declaration order; a var parameter's slot
// holds a reference to the caller's variable.
struct ScriptArguments {
  const ScriptValue* values;
  std::size_t count;
  std::int64_t Integer(std::size_t i) const { return values[i].integer; }
  double Real(std::size_t i) const { return values[i].real; }
  bool Boolean(std::size_t i) const { return values[i].integer != 0; }
  const std::string& Text(std::size_t i) const { return values[i].text; }
  // The variable a var parameter stands for; a Single one keeps float precision when written.
  ScriptValue& Out(std::size_t i) const { return *values[i].reference; }
  void SetOutInteger(std::size_t i, std::int64_t value) const {
    Out(i).integer = WrapScriptInteger(value);
  }
  void SetOutSingle(std::size_t i, float value) const { Out(i).real = value; }
};

using ScriptHostCallback = std::function<ScriptValue(const ScriptArguments&)>;

struct ScriptHostFunction {
  ScriptFunction signature;
  ScriptHostCallback callback;
};

// An array's bounds: indices run from `low` to low + length - 1; a dynamic array's low is 0 and
// its length is that of its items.
struct ScriptArrayShape {
  int low = 0;
  int length = 0;
};

struct ScriptModule {
  std::vector<ScriptInstruction> code;
  std::vector<int> rows;  // each instruction's row in the source, for messages
  std::vector<double> reals;
  std::vector<std::string> texts;
  std::vector<ScriptFunction> functions;  // the main block is function 0
  std::vector<ScriptType> globals;
  std::vector<int> globalPrototypes;  // each global's initial value in `prototypes`
  std::vector<ScriptArrayShape> arrays;
  std::vector<std::int64_t> wides;      // Int64 constants
  std::vector<ScriptValue> prototypes;  // the initial value of each record and array type
};

}  // namespace Platform
