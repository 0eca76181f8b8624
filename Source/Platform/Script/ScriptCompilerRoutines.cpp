// Calls of script and host functions, and the built-in routines: those written in place (Inc,
// Dec, Chr, Ord, Succ, Pred, Low, High, Length, Format, SetLength, Delete, Insert) and the library
// routines the machine calls, picked by their arguments' types.
#include <tuple>

#include "Platform/Script/ScriptCompilerPass.h"
#include "Platform/Script/ScriptLibrary.h"

namespace Platform::ScriptCompilation {

const ScriptLibraryRoutine* ScriptCompilerPass::LibraryNamed(const std::string& name) {
  for (const auto& routine : ScriptLibraryRoutines())
    if (routine.name == name) return &routine;
  return nullptr;
}

ScriptType ScriptCompilerPass::Call(const ScriptToken& name, const Symbol& callee) {
  if (callee.kind == Symbol::Kind::Library) return LibraryCall(name);
  const ScriptFunction& signature = callee.kind == Symbol::Kind::Host
                                        ? (*hosts_)[callee.index].signature
                                        : module_.functions[callee.index];
  const auto parameters = signature.parameters;
  const ScriptType result = signature.result;
  std::size_t count = 0;
  if (Accept("(")) {
    if (!Accept(")")) {
      do {
        if (count >= parameters.size())
          throw ScriptCompileError(
              name.place, "Wrong number of parameters in the call to \"" + name.spelling + "\"");
        Argument(parameters[count++]);
      } while (Accept(","));
      Expect(")");
    }
  }
  if (count != parameters.size())
    throw ScriptCompileError(name.place,
                             "Wrong number of parameters in the call to \"" + name.spelling + "\"");
  Emit(callee.kind == Symbol::Kind::Host ? ScriptOp::CallHost : ScriptOp::Call, callee.index);
  return result;
}

void ScriptCompilerPass::Argument(const ScriptParameter& parameter) {
  const ScriptSourcePlace place = Peek().place;
  if (parameter.byReference) {
    const ScriptType type = VariableReference();
    if (type != parameter.type && !OpenArrayTakes(parameter.type, type))
      throw ScriptCompileError(place, "Call by var requires type \"" + TypeName(parameter.type) +
                                          "\" but got \"" + TypeName(type) + "\"");
    return;
  }
  const ScriptType type = Expression();
  if (OpenArrayTakes(parameter.type, type)) return;
  if (!Assignable(type, parameter.type))
    throw ScriptCompileError(place, Mismatch(type, parameter.type));
  Convert(type, parameter.type, 0);
  if (parameter.type == ScriptType::Single) Emit(ScriptOp::RoundToSingle);
}

ScriptType ScriptCompilerPass::LibraryCall(const ScriptToken& name) {
  switch (LibraryNamed(name.text)->form) {
    case ScriptRoutineForm::Step: return StepCall(name.text == "inc");
    case ScriptRoutineForm::Format: return FormatCall();
    case ScriptRoutineForm::Changing: return ChangingCall(name);
    case ScriptRoutineForm::Ordinal:
      if (IsWord(Peek(), "(")) return OrdinalCall(name.text);
      break;
    case ScriptRoutineForm::Bound:
      if (IsWord(Peek(), "(")) return Bound(name);
      break;
    case ScriptRoutineForm::Values: break;
  }
  std::vector<ScriptType> arguments;
  if (Accept("(")) {
    if (!Accept(")")) {
      do {
        arguments.push_back(Expression());
      } while (Accept(","));
      Expect(")");
    }
  }
  return ValuesCall(name, arguments);
}

// What passing a value of type `from` as `to` costs: 0 when the types are the same, 1 when every
// value keeps its meaning, 2 from an integer to a real, 3 when values may change (a wider integer
// wrapped to a narrower one); -1 when it cannot be passed.
int ScriptCompilerPass::ConversionCost(ScriptType from, ScriptType to) {
  if (from == to) return 0;
  if (IsInteger(from) && IsInteger(to)) return Contains(to, from) ? 1 : 3;
  if (IsReal(from) && IsReal(to)) return to == ScriptType::Double ? 1 : 3;
  if (IsInteger(from) && IsReal(to)) return 2;
  if (from == ScriptType::Char && to == ScriptType::String) return 1;
  return -1;
}

// The overload that keeps the arguments' values best: the least of the worst conversion any
// argument needs, then of their sum; of equals, the first in the table. So an Int64 or a Cardinal
// takes the Int64 form rather than being cut to an Integer, and a Byte takes the Integer form.
ScriptType ScriptCompilerPass::ValuesCall(const ScriptToken& name,
                                          const std::vector<ScriptType>& arguments) {
  const auto routines = ScriptLibraryRoutines();
  int best = -1;
  std::pair<int, int> bestCost;
  for (std::size_t r = 0; r < routines.size(); ++r) {
    const auto& candidate = routines[r];
    if (candidate.name != name.text || !candidate.body ||
        candidate.parameters.size() != arguments.size())
      continue;
    std::pair<int, int> cost{0, 0};
    for (std::size_t i = 0; cost.first >= 0 && i < arguments.size(); ++i) {
      const int one = ConversionCost(arguments[i], candidate.parameters[i]);
      cost = one < 0 ? std::pair(-1, 0) : std::pair(std::max(cost.first, one), cost.second + one);
    }
    if (cost.first < 0 || (best >= 0 && cost >= bestCost)) continue;
    best = static_cast<int>(r);
    bestCost = cost;
  }
  if (best < 0)
    throw ScriptCompileError(
        name.place, "Wrong number or types of parameters in the call to \"" + name.spelling + "\"");
  const auto& routine = routines[static_cast<std::size_t>(best)];
  for (std::size_t i = 0; i < arguments.size(); ++i)
    Convert(arguments[i], routine.parameters[i], static_cast<int>(arguments.size() - 1 - i));
  Emit(ScriptOp::CallLibrary, best);
  return routine.result;
}

// Inc(v) and Dec(v, n) of any ordinal variable. A variable named alone is loaded and stored (a
// local Integer's step folds into one instruction); an element or a field is stepped through a
// reference. The value wraps to the variable's type.
ScriptType ScriptCompilerPass::StepCall(bool increment) {
  Expect("(");
  const ScriptToken& target = Peek();
  const Symbol* variable = target.kind == ScriptTokenKind::Name ? Find(target.text) : nullptr;
  if (!variable || !IsVariable(*variable) || variable->type == ScriptType::Exception)
    throw ScriptCompileError(target.place, "Ordinal variable expected");
  const bool alone = !IsWord(Peek(1), "[") && !IsWord(Peek(1), ".");
  const Symbol counter = *variable;
  ScriptType type = counter.type;
  if (alone) {
    if (counter.readOnly)
      throw ScriptCompileError(target.place, "Can't assign values to const variable");
    Next();
    if (IsOrdinal(type)) Load(counter);
  } else {
    type = VariableReference();
  }
  if (!IsOrdinal(type)) throw ScriptCompileError(target.place, "Ordinal variable expected");
  if (Accept(",")) {
    const ScriptSourcePlace place = Peek().place;
    const ScriptType step = Expression();
    if (!IsInteger(step)) throw ScriptCompileError(place, Mismatch(step, ScriptType::Integer));
  } else {
    Emit(ScriptOp::PushInteger, 1);
  }
  Expect(")");
  if (!alone) {
    Emit(ScriptOp::StepThrough, static_cast<int>(type), increment ? 1 : -1);
    return ScriptType::Void;
  }
  const bool wide = type != ScriptType::Integer;
  Emit(increment ? (wide ? ScriptOp::AddInt64 : ScriptOp::AddInteger)
                 : (wide ? ScriptOp::SubtractInt64 : ScriptOp::SubtractInteger));
  Convert(wide ? ScriptType::Int64 : ScriptType::Integer, type, 0);
  Store(counter);
  return ScriptType::Void;
}

// Chr, Ord, Succ and Pred need no call. Succ and Pred keep their argument's type and wrap to it.
ScriptType ScriptCompilerPass::OrdinalCall(const std::string& routine) {
  Next();  // (
  const ScriptSourcePlace place = Peek().place;
  const ScriptType type = Expression();
  Expect(")");
  if (routine == "chr") {
    if (!IsInteger(type)) throw ScriptCompileError(place, Mismatch(type, ScriptType::Integer));
    Emit(ScriptOp::PushInteger, 255);
    Emit(ScriptOp::AndBits);
    return ScriptType::Char;
  }
  if (!IsOrdinal(type)) throw ScriptCompileError(place, "Ordinal expression expected");
  if (routine == "ord") return IsInteger(type) ? type : ScriptType::Integer;
  Emit(ScriptOp::PushInteger, routine == "succ" ? 1 : -1);
  if (type == ScriptType::Integer) {
    Emit(ScriptOp::AddInteger);
  } else {
    Emit(ScriptOp::AddInt64);
    Convert(ScriptType::Int64, type, 0);
  }
  return type;
}

int ScriptCompilerPass::LibraryIndex(const std::string& routine) {
  return static_cast<int>(LibraryNamed(routine) - ScriptLibraryRoutines().data());
}

// Whether the argument from here to its closing parenthesis names an array or record variable,
// or a part of one: "a", "list[i].Tags", "m[i, j]".
bool ScriptCompilerPass::StructureVariableFollows() {
  const Symbol* variable = Peek().kind == ScriptTokenKind::Name ? Find(Peek().text) : nullptr;
  if (!variable || !IsVariable(*variable) || !StructureOf(variable->type)) return false;
  std::size_t at = at_ + 1;
  for (;;) {
    if (at + 1 < tokens_.size() && IsWord(tokens_[at], ".") &&
        tokens_[at + 1].kind == ScriptTokenKind::Name) {
      at += 2;
    } else if (at < tokens_.size() && IsWord(tokens_[at], "[")) {
      int depth = 0;
      for (; at < tokens_.size() && tokens_[at].kind != ScriptTokenKind::End; ++at) {
        if (IsWord(tokens_[at], "[") || IsWord(tokens_[at], "(")) ++depth;
        if ((IsWord(tokens_[at], "]") || IsWord(tokens_[at], ")")) && --depth == 0) break;
      }
      ++at;
    } else {
      return at < tokens_.size() && IsWord(tokens_[at], ")");
    }
  }
}

// Length, Low and High: of a type (an enumeration, an integer type, a static array type); of an
// array variable or a part of one, read through a reference without a copy (a const parameter
// too); of any other array or String expression; Low and High of an ordinal expression, its
// type's bounds.
ScriptType ScriptCompilerPass::Bound(const ScriptToken& name) {
  const std::string& routine = name.text;
  const ScriptToken& argument = Peek(1);
  if (const auto type = TypeArgument(1)) {
    at_ += 3;
    if (routine == "length" && !IsArray(*type))
      throw ScriptCompileError(argument.place, "Illegal expression");
    if (IsArray(*type) && IsDynamic(*type))
      throw ScriptCompileError(argument.place, "Ordinal type expected");
    return PushBound(routine, *type, argument.place);
  }
  Next();  // (
  const ScriptSourcePlace place = Peek().place;
  if (StructureVariableFollows()) {
    const ScriptType array = VariableReference(false);
    Expect(")");
    if (array == ScriptType::String && routine == "length") {
      Emit(ScriptOp::LoadThrough);
      Emit(ScriptOp::CallLibrary, LibraryIndex("length"));
      return ScriptType::Integer;
    }
    if (!IsArray(array)) throw ScriptCompileError(place, "Illegal expression");
    return ArrayBound(routine, array, ScriptOp::ArrayLength);
  }
  // Nothing written before folds into the argument's code, which the bound of an ordinal drops.
  const std::size_t start = static_cast<std::size_t>(Here());
  const ScriptType value = Expression();
  Expect(")");
  if (value == ScriptType::String && routine == "length") {
    Emit(ScriptOp::CallLibrary, LibraryIndex("length"));
    return ScriptType::Integer;
  }
  if (IsArray(value)) return ArrayBound(routine, value, ScriptOp::ItemCount);
  if (routine == "length" || !IsOrdinal(value))
    throw ScriptCompileError(
        name.place, "Wrong number or types of parameters in the call to \"" + name.spelling + "\"");
  DropCode(start);
  return PushBound(routine, value, place);
}

// Low or High of an ordinal or static array type, or Length of the array type, as a constant.
ScriptType ScriptCompilerPass::PushBound(const std::string& routine, ScriptType type,
                                         ScriptSourcePlace place) {
  const auto [value, result] = TypeBound(routine, type, place);
  PushConstant({Symbol::Kind::Constant, result, 0, ScriptValue::OfInteger(value)});
  return result;
}

// Low or High of an ordinal or static array type, or Length of the array type, and its type.
std::pair<std::int64_t, ScriptType> ScriptCompilerPass::TypeBound(const std::string& routine,
                                                                  ScriptType type,
                                                                  ScriptSourcePlace place) {
  std::int64_t low = 0;
  std::int64_t high = 0;
  ScriptType result = type;
  if (IsEnumeration(type)) {
    high =
        enumerations_[static_cast<std::size_t>(static_cast<int>(type) - kFirstEnumeration)].count -
        1;
  } else if (const auto range = Range(type)) {
    std::tie(low, high) = *range;
  } else if (IsArray(type)) {
    const ScriptArrayShape shape = module_.arrays[ShapeOf(type)];
    low = routine == "length" ? 1 : shape.low;
    high = routine == "length" ? shape.length : shape.low + shape.length - 1;
    result = ScriptType::Integer;
  } else {
    throw ScriptCompileError(place, "Ordinal type expected");
  }
  return {routine == "low" ? low : high, result};
}

// Length, Low or High of the array on the stack, whose length `count` reads (through a
// reference, or of the value itself).
ScriptType ScriptCompilerPass::ArrayBound(const std::string& routine, ScriptType array,
                                          ScriptOp count) {
  if (IsDynamic(array)) {
    if (routine == "low") {
      Emit(ScriptOp::Pop);
      Emit(ScriptOp::PushInteger, 0);
    } else {
      Emit(count);
      if (routine == "high") {
        Emit(ScriptOp::PushInteger, 1);
        Emit(ScriptOp::SubtractInteger);
      }
    }
    return ScriptType::Integer;
  }
  const ScriptArrayShape shape = module_.arrays[ShapeOf(array)];
  Emit(ScriptOp::Pop);
  Emit(ScriptOp::PushInteger, routine == "length" ? shape.length
                              : routine == "low"  ? shape.low
                                                  : shape.low + shape.length - 1);
  return ScriptType::Integer;
}

// SetLength(a, n), Delete(s, from, count) and Insert(piece, s, at): they change their variable.
ScriptType ScriptCompilerPass::ChangingCall(const ScriptToken& name) {
  Expect("(");
  const auto integer = [&] {
    Expect(",");
    const ScriptSourcePlace place = Peek().place;
    const ScriptType type = Expression();
    if (!IsInteger(type)) throw ScriptCompileError(place, Mismatch(type, ScriptType::Integer));
  };
  const auto text = [&] {
    const ScriptSourcePlace place = Peek().place;
    const ScriptType type = VariableReference();
    if (type != ScriptType::String)
      throw ScriptCompileError(
          place, "Call by var requires type \"String\" but got \"" + TypeName(type) + "\"");
  };
  if (name.text == "setlength") {
    const ScriptSourcePlace place = Peek().place;
    const ScriptType array = VariableReference();
    if ((!IsDynamic(array) || IsOpenArray(array)) && array != ScriptType::String)
      throw ScriptCompileError(place, "Dynamic array or String expected");
    integer();
    Expect(")");
    if (array == ScriptType::String) Emit(ScriptOp::CallLibrary, LibraryIndex("setlength"));
    else
      Emit(ScriptOp::SetLength, PrototypeOf(ElementOf(array)),
           static_cast<int>(CellsOf(ElementOf(array))));
    return ScriptType::Void;
  }
  if (name.text == "delete") {
    text();
    integer();
    integer();
  } else {
    TextArgument();
    Expect(",");
    text();
    integer();
  }
  Expect(")");
  Emit(ScriptOp::CallLibrary, LibraryIndex(name.text));
  return ScriptType::Void;
}

// A String or Char expression, left on the stack as a String.
void ScriptCompilerPass::TextArgument() {
  const ScriptSourcePlace place = Peek().place;
  const ScriptType type = Expression();
  if (!IsTextual(type)) throw ScriptCompileError(place, Mismatch(type, ScriptType::String));
  Convert(type, ScriptType::String, 0);
}

// Format(text, [values]): each value goes on the stack followed by its type.
ScriptType ScriptCompilerPass::FormatCall() {
  Expect("(");
  TextArgument();
  Expect(",");
  Expect("[");
  int count = 0;
  if (!Accept("]")) {
    do {
      Emit(ScriptOp::PushInteger, static_cast<int>(Expression()));
      ++count;
    } while (Accept(","));
    Expect("]");
  }
  Expect(")");
  Emit(ScriptOp::FormatText, count);
  return ScriptType::String;
}

}  // namespace Platform::ScriptCompilation
