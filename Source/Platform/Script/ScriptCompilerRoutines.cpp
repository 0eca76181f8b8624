// Calls of script and host functions, and the built-in routines: those written in place (Inc,
// Dec, Chr, Ord, Succ, Pred, Low, High, Length, Format, SetLength, Delete, Insert) and the library
// routines the machine calls, picked by their arguments' types.
#include "Platform/Script/ScriptCompilerPass.h"

#include "Platform/Script/ScriptLibrary.h"

#include <tuple>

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
    if (type != parameter.type)
      throw ScriptCompileError(place, "Call by var requires type \"" + TypeName(parameter.type) +
                                          "\" but got \"" + TypeName(type) + "\"");
    return;
  }
  const ScriptType type = Expression();
  if (!Assignable(type, parameter.type))
    throw ScriptCompileError(place, Mismatch(type, parameter.type));
  Convert(type, parameter.type, 0);
  if (parameter.type == ScriptType::Single) Emit(ScriptOp::RoundToSingle);
}

ScriptType ScriptCompilerPass::LibraryCall(const ScriptToken& name) {
  const std::string& routine = name.text;
  const ScriptRoutineForm form = LibraryNamed(routine)->form;
  if (form == ScriptRoutineForm::Step) {
    Expect("(");
    const ScriptToken& target = Peek();
    const Symbol* variable = Find(target.text);
    if (!variable || !IsVariable(*variable) || !IsOrdinal(variable->type))
      throw ScriptCompileError(target.place, "Ordinal variable expected");
    const Symbol counter = *variable;
    Next();
    Load(counter);
    if (Accept(",")) {
      const ScriptSourcePlace place = Peek().place;
      const ScriptType step = Expression();
      if (!IsInteger(step)) throw ScriptCompileError(place, Mismatch(step, ScriptType::Integer));
    } else {
      Emit(ScriptOp::PushInteger, 1);
    }
    Expect(")");
    const bool wide = counter.type == ScriptType::Int64;
    Emit(routine == "inc" ? (wide ? ScriptOp::AddInt64 : ScriptOp::AddInteger)
                          : (wide ? ScriptOp::SubtractInt64 : ScriptOp::SubtractInteger));
    Convert(wide ? ScriptType::Int64 : ScriptType::Integer, counter.type, 0);
    Store(counter);
    return ScriptType::Void;
  }
  if (form == ScriptRoutineForm::Format) return FormatCall();
  if (form == ScriptRoutineForm::Ordinal && IsWord(Peek(), "(")) {  // no call needed
    Next();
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
    Emit(type == ScriptType::Int64 ? ScriptOp::AddInt64 : ScriptOp::AddInteger);
    return type;
  }
  if (form == ScriptRoutineForm::Bound && IsWord(Peek(), "(")) {
    if (const auto bound = Bound(routine)) return *bound;
  }
  if (form == ScriptRoutineForm::Changing) return ChangingCall(name);
  std::vector<std::pair<ScriptType, ScriptSourcePlace>> arguments;
  if (Accept("(")) {
    if (!Accept(")")) {
      do {
        const ScriptSourcePlace place = Peek().place;
        arguments.push_back({Expression(), place});
      } while (Accept(","));
      Expect(")");
    }
  }
  // The overload whose parameters are the arguments' own types, else the first that every
  // argument can be assigned to; Integer forms come first.
  const auto routines = ScriptLibraryRoutines();
  for (const bool exact : {true, false}) {
    for (std::size_t r = 0; r < routines.size(); ++r) {
      const auto& candidate = routines[r];
      if (candidate.name != routine || !candidate.body ||
          candidate.parameters.size() != arguments.size())
        continue;
      bool fits = true;
      for (std::size_t i = 0; fits && i < arguments.size(); ++i)
        fits = exact ? arguments[i].first == candidate.parameters[i]
                     : Assignable(arguments[i].first, candidate.parameters[i]);
      if (!fits) continue;
      for (std::size_t i = 0; i < arguments.size(); ++i)
        Convert(arguments[i].first, candidate.parameters[i],
                static_cast<int>(arguments.size() - 1 - i));
      Emit(ScriptOp::CallLibrary, static_cast<int>(r));
      return candidate.result;
    }
  }
  throw ScriptCompileError(
      name.place, "Wrong number or types of parameters in the call to \"" + name.spelling + "\"");
}

int ScriptCompilerPass::LibraryIndex(const std::string& routine) {
  return static_cast<int>(LibraryNamed(routine) - ScriptLibraryRoutines().data());
}

// Length, Low and High of a type (an enumeration, an integer type, an array type) or of an
// array variable; nothing when the argument is some other expression.
std::optional<ScriptType> ScriptCompilerPass::Bound(const std::string& routine) {
  const ScriptToken& argument = Peek(1);
  if (argument.kind != ScriptTokenKind::Name) return std::nullopt;
  std::optional<ScriptType> type = TypeNamed(argument.text);
  const Symbol* named = Find(argument.text);
  if (!type && named && named->kind == Symbol::Kind::Type) type = named->type;
  if (type && IsWord(Peek(2), ")")) {
    at_ += 3;
    std::int64_t low = 0;
    std::int64_t high = 0;
    ScriptType result = *type;
    if (IsEnumeration(result)) {
      high = enumerations_[static_cast<std::size_t>(static_cast<int>(result) - kFirstEnumeration)]
                 .count -
             1;
    } else if (const auto range = Range(result)) {
      std::tie(low, high) = *range;
    } else if (IsArray(result) && !IsDynamic(result)) {
      const ScriptArrayShape shape = module_.arrays[ShapeOf(result)];
      low = shape.low;
      high = shape.low + shape.length - 1;
      result = ScriptType::Integer;
    } else {
      throw ScriptCompileError(argument.place, "Ordinal type expected");
    }
    if (routine == "length") {
      if (!IsArray(*type)) throw ScriptCompileError(argument.place, "Illegal expression");
      low = 0;
      high -= module_.arrays[ShapeOf(*type)].low - 1;
      result = ScriptType::Integer;
    }
    PushConstant(
        {Symbol::Kind::Constant, result, 0, ScriptValue::OfInteger(routine == "low" ? low : high)});
    return result;
  }
  if (!named || !IsVariable(*named) || !StructureOf(named->type)) return std::nullopt;
  Next();  // (
  const ScriptType array = VariableReference();
  Expect(")");
  if (array == ScriptType::String && routine == "length") {
    Emit(ScriptOp::LoadThrough);
    Emit(ScriptOp::CallLibrary, LibraryIndex("length"));
    return ScriptType::Integer;
  }
  if (!IsArray(array)) throw ScriptCompileError(argument.place, "Illegal expression");
  if (IsDynamic(array)) {
    if (routine == "low") {
      Emit(ScriptOp::Pop);
      Emit(ScriptOp::PushInteger, 0);
    } else {
      Emit(ScriptOp::ArrayLength);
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
    if (!IsDynamic(array) && array != ScriptType::String)
      throw ScriptCompileError(place, "Dynamic array or String expected");
    integer();
    Expect(")");
    if (array == ScriptType::String)
      Emit(ScriptOp::CallLibrary, LibraryIndex("setlength"));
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
