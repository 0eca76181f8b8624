// The script's types: the built-in ones by name and range, records, static and dynamic arrays,
// enumerations and named types, their names in messages, and which values assign to which.
#include <algorithm>
#include <climits>
#include <map>

#include "Platform/Script/ScriptCompilerPass.h"

namespace Platform::ScriptCompilation {

std::optional<std::pair<std::int64_t, std::int64_t>> Range(ScriptType t) {
  static const std::map<ScriptType, std::pair<std::int64_t, std::int64_t>> ranges = {
      {ScriptType::Integer, {INT32_MIN, INT32_MAX}},
      {ScriptType::Cardinal, {0, UINT32_MAX}},
      {ScriptType::Byte, {0, 255}},
      {ScriptType::Word, {0, 65535}},
      {ScriptType::ShortInt, {-128, 127}},
      {ScriptType::SmallInt, {-32768, 32767}},
      {ScriptType::Int64, {INT64_MIN, INT64_MAX}},
      {ScriptType::Char, {0, 255}},
      {ScriptType::Boolean, {0, 1}}};
  const auto found = ranges.find(t);
  // Reals, strings, enumerations and structures have no entry, so a caller must allow for an empty
  // result unless it knows the type is in the table.
  if (found == ranges.end()) return std::nullopt;
  return found->second;
}

std::optional<ScriptType> TypeNamed(const std::string& name) {
  // Several names share one type: longint is Integer, and real and extended are both Double, so a
  // message about an extended variable speaks of Double.
  static const std::map<std::string, ScriptType> types = {
      {"integer", ScriptType::Integer},   {"longint", ScriptType::Integer},
      {"single", ScriptType::Single},     {"double", ScriptType::Double},
      {"real", ScriptType::Double},       {"extended", ScriptType::Double},
      {"boolean", ScriptType::Boolean},   {"char", ScriptType::Char},
      {"string", ScriptType::String},     {"cardinal", ScriptType::Cardinal},
      {"longword", ScriptType::Cardinal}, {"byte", ScriptType::Byte},
      {"word", ScriptType::Word},         {"int64", ScriptType::Int64},
      {"shortint", ScriptType::ShortInt}, {"smallint", ScriptType::SmallInt}};
  const auto found = types.find(name);
  if (found == types.end()) return std::nullopt;
  return found->second;
}

// The type that the argument `ahead` tokens on names, when it is a type's name alone before ")".
std::optional<ScriptType> ScriptCompilerPass::TypeArgument(int ahead) {
  const ScriptToken& argument = Peek(ahead);
  // Looks ahead without consuming anything. A type's name followed by something other than ")"
  // does not count, so a conversion such as Integer(x) is left to be read as an expression.
  if (argument.kind != ScriptTokenKind::Name || !IsWord(Peek(ahead + 1), ")")) return std::nullopt;
  if (const auto type = TypeNamed(argument.text)) return type;
  const Symbol* named = Find(argument.text);
  if (named && named->kind == Symbol::Kind::Type) return named->type;
  return std::nullopt;
}

ScriptType ScriptCompilerPass::ParseType() {
  const Nesting nesting(*this);
  if (Accept("array")) return ArrayType();
  if (Accept("record")) return RecordType();
  // Only peeks, unlike the two lines above, because EnumerationType expects the parenthesis
  // itself.
  if (IsWord(Peek(), "(")) return EnumerationType();
  const ScriptToken& name = ExpectName();
  // Built-in names are tried first, so a script type that reuses one of them is not found here.
  if (const auto type = TypeNamed(name.text)) return *type;
  if (const Symbol* named = Find(name.text); named && named->kind == Symbol::Kind::Type)
    return named->type;
  throw ScriptCompileError(name.place, "Unknown type '" + name.spelling + "'");
}

const Structure* ScriptCompilerPass::StructureOf(ScriptType t) const {
  // Structure types are numbered from kFirstStructure in the order they were added. Lower numbers,
  // the built-in types and enumerations, give null.
  const int at = static_cast<int>(t) - kFirstStructure;
  return at >= 0 && at < static_cast<int>(structures_.size())
             ? &structures_[static_cast<std::size_t>(at)]
             : nullptr;
}

std::string ScriptCompilerPass::TypeName(ScriptType t) const {
  if (const Structure* structure = StructureOf(t)) {
    if (!structure->name.empty()) return structure->name;
    if (structure->form == Structure::Form::Record) return "record";
    if (structure->form == Structure::Form::DynamicArray)
      return "array of " + TypeName(structure->element);
    const ScriptArrayShape& shape = module_.arrays[structure->shape];
    // The shape holds the low bound and the length, so the high bound is worked out: low 1 and
    // length 10 print as "array[1..10]".
    return "array[" + std::to_string(shape.low) + ".." +
           std::to_string(shape.low + shape.length - 1) + "] of " + TypeName(structure->element);
  }
  if (IsEnumeration(t))
    return enumerations_[static_cast<std::size_t>(static_cast<int>(t) - kFirstEnumeration)].name;
  return ScriptTypeName(t);
}

ScriptType ScriptCompilerPass::AddStructure(Structure structure) {
  const ScriptSourcePlace place = Peek().place;
  // Keeps the highest type number at 255.
  if (structures_.size() >= 256 - kFirstStructure)
    throw ScriptCompileError(place, "Too many types");
  if (structure.cells > kMaxCells) throw ScriptCompileError(place, "Array too large");
  // A running total over all structures. Each one stores a full initial value in the module, so
  // many types of moderate size add up even when each passes the check above.
  if ((typeCells_ += structure.cells) > kMaxTypeCells)
    throw ScriptCompileError(place, "Types too large");
  // The initial value is put together from copies of the parts' initial values, so the types of
  // fields and elements must have been added before. A dynamic array's stays empty.
  ScriptValue prototype;
  if (structure.form == Structure::Form::Record) {
    for (const auto& field : structure.fields)
      prototype.items.push_back(module_.prototypes[PrototypeOf(field.second)]);
  } else if (structure.form == Structure::Form::StaticArray) {
    prototype.items.assign(static_cast<std::size_t>(module_.arrays[structure.shape].length),
                           module_.prototypes[PrototypeOf(structure.element)]);
  }
  structure.prototype = static_cast<int>(module_.prototypes.size());
  module_.prototypes.push_back(std::move(prototype));
  structures_.push_back(std::move(structure));
  return static_cast<ScriptType>(kFirstStructure + static_cast<int>(structures_.size()) - 1);
}

// After the word array: "of Element", or "[low..high, ...] of Element".
ScriptType ScriptCompilerPass::ArrayType() {
  Structure array;
  if (Accept("of")) {
    array.form = Structure::Form::DynamicArray;
    array.element = ParseType();
    // A dynamic array has a shape as well, with low bound 0 and length -1. A static array's length
    // is at least 1, so the two cannot be confused.
    module_.arrays.push_back({0, -1});
    array.shape = static_cast<int>(module_.arrays.size() - 1);
    return AddStructure(std::move(array));
  }
  Expect("[");
  return ArrayRanges();
}

ScriptType ScriptCompilerPass::ArrayRanges() {
  const ScriptSourcePlace place = Peek().place;
  const Symbol low = ConstantValue();
  Expect("..");
  const Symbol high = ConstantValue();
  // Both bounds must have the same ordinal type, so 'a'..'z' or two names of one enumeration will
  // do, but not a mixture.
  if (!IsOrdinal(low.type) || low.type != high.type)
    throw ScriptCompileError(place, "Integer bounds expected");
  // Both ends count: 1..10 gives 10, and 'a'..'z', 97 to 122, gives 26.
  const std::int64_t length = high.constant.integer - low.constant.integer + 1;
  if (length < 1) throw ScriptCompileError(place, "High range limit < low range limit");
  if (length > 1'000'000) throw ScriptCompileError(place, "Array too large");
  Structure array;
  array.form = Structure::Form::StaticArray;
  if (Accept(",")) {
    // Further ranges become nested arrays: "[1..2, 1..3] of T" is an array of 2 whose element is
    // an array of 3. The inner call reads the rest, including "of T", and adds its type first.
    array.element = ArrayRanges();
  } else {
    Expect("]");
    ExpectKeyword("of");
    array.element = ParseType();
  }
  // Multiplied in 64 bits and checked against kMaxCells by AddStructure.
  array.cells = length * CellsOf(array.element);
  module_.arrays.push_back({static_cast<int>(low.constant.integer), static_cast<int>(length)});
  array.shape = static_cast<int>(module_.arrays.size() - 1);
  return AddStructure(std::move(array));
}

// After the word record: "a, b: Type; ... end".
ScriptType ScriptCompilerPass::RecordType() {
  Structure record;
  // Accepts an empty record, and also the end that follows a ";" after the last field.
  while (!Accept("end")) {
    std::vector<ScriptToken> names{ExpectName()};
    while (Accept(",")) names.push_back(ExpectName());
    Expect(":");
    const ScriptType type = ParseType();
    for (const auto& name : names) {
      // Catches duplicates within one list, as in "a, a: Byte", as well as between lists, since
      // each name is added before the next is checked.
      for (const auto& field : record.fields)
        if (field.first == name.text)
          throw ScriptCompileError(name.place, "Duplicate identifier '" + name.spelling + "'");
      record.fields.push_back({name.text, type});
      // The count starts at 1 for the record itself, so an empty record still counts as one cell.
      record.cells += CellsOf(type);
    }
    if (!Accept(";")) {
      ExpectKeyword("end");
      break;
    }
  }
  return AddStructure(std::move(record));
}

// "(Red, Green, Blue)": each name a constant of the new type, numbered from 0.
ScriptType ScriptCompilerPass::EnumerationType() {
  Expect("(");
  // Enumeration numbers must stay below kFirstStructure, where the numbers of structures begin.
  if (enumerations_.size() >= kFirstStructure - kFirstEnumeration) Fail("Too many types");
  const auto type =
      static_cast<ScriptType>(kFirstEnumeration + static_cast<int>(enumerations_.size()));
  // Added before its names are read, because they count up in this entry: Red gets 0, Green 1 and
  // Blue 2, leaving a count of 3. The name is a placeholder until TypeDeclaration sets one.
  enumerations_.push_back({"enumeration", 0});
  do {
    const ScriptToken& name = ExpectName();
    // The names go into the surrounding scope, not into the type, so two enumerations in one scope
    // cannot share a name.
    Declare(name, {Symbol::Kind::Constant, type, 0,
                   ScriptValue::OfInteger(enumerations_.back().count++)});
  } while (Accept(","));
  Expect(")");
  return type;
}

// "type Name = Type;" gives the type its name, for messages as well.
void ScriptCompilerPass::TypeDeclaration() {
  const ScriptToken& name = ExpectName();
  Expect("=");
  // The sizes show whether ParseType makes a new type. "type B = A" adds none, so A keeps its own
  // name in messages.
  const std::size_t structures = structures_.size();
  const std::size_t enumerations = enumerations_.size();
  const ScriptType type = ParseType();
  // An outer structure is added after its parts, so the last entry is the one being declared; an
  // unnamed record inside an array stays unnamed.
  if (structures_.size() > structures && StructureOf(type) == &structures_.back())
    structures_.back().name = name.spelling;
  if (enumerations_.size() > enumerations && IsEnumeration(type))
    enumerations_.back().name = name.spelling;
  // Declared after its definition is read, so a type cannot refer to itself by name.
  Declare(name, {Symbol::Kind::Type, type});
  Expect(";");
}

// An open array parameter takes an array of any bounds, static or dynamic, of its element type.
bool ScriptCompilerPass::OpenArrayTakes(ScriptType parameter, ScriptType argument) const {
  // Element types must be identical: an array of Byte does not fit an open array of Integer,
  // although a single Byte could be assigned to an Integer.
  return IsOpenArray(parameter) && IsArray(argument) && ElementOf(argument) == ElementOf(parameter);
}

bool ScriptCompilerPass::Assignable(ScriptType from, ScriptType to) {
  // Structures match by number, not by form, so two array types written out separately with the
  // same bounds and element are different types.
  if (from == to) return true;
  if (IsReal(to) && IsNumber(from)) return true;
  // Narrowing is accepted here too, such as Integer to Byte. A real never goes to an integer, nor
  // a String to a Char.
  if (IsInteger(to) && IsInteger(from)) return true;
  return to == ScriptType::String && from == ScriptType::Char;
}

std::string ScriptCompilerPass::Mismatch(ScriptType got, ScriptType expected) const {
  return "Incompatible types: got \"" + TypeName(got) + "\" expected \"" + TypeName(expected) +
         "\"";
}

// Whether every value of integer type `inner` is one of type `outer`.
bool ScriptCompilerPass::Contains(ScriptType outer, ScriptType inner) {
  // Both arguments must be integer types, as the ranges are used without a test for an empty
  // result. Integer contains SmallInt, but neither Integer nor Cardinal contains the other: one
  // lacks the values above 2147483647, the other the negative ones.
  const auto a = Range(outer);
  const auto b = Range(inner);
  return a->first <= b->first && b->second <= a->second;
}

}  // namespace Platform::ScriptCompilation

namespace Platform {

const char* ScriptTypeName(ScriptType type) {
  switch (type) {
    case ScriptType::Void: return "untyped";
    case ScriptType::Integer: return "Integer";
    case ScriptType::Single: return "Single";
    case ScriptType::Double: return "Double";
    case ScriptType::Boolean: return "Boolean";
    case ScriptType::Char: return "Char";
    case ScriptType::String: return "String";
    case ScriptType::Cardinal: return "Cardinal";
    case ScriptType::Byte: return "Byte";
    case ScriptType::Word: return "Word";
    case ScriptType::Int64: return "Int64";
    case ScriptType::ShortInt: return "ShortInt";
    case ScriptType::SmallInt: return "SmallInt";
    case ScriptType::Exception: return "Exception";
  }
  // Reached for enumerations and structures, whose names belong to the script; TypeName deals with
  // those before it calls this function.
  return "?";
}

}  // namespace Platform
