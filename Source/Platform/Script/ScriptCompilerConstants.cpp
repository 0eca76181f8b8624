// Constant expressions, folded as they are read: the values of const sections, initial values,
// array bounds and case labels. Numbers, Booleans, Chars, Strings, earlier constants, the usual
// operators at Pascal's levels, Ord, Chr, Succ, Pred, Length, Low, High and casts to ordinal
// types. Integers fold in 64 bits, as Free Pascal folds constants; the result is an Integer when
// it fits and an Int64 otherwise, like a literal.
#include <algorithm>
#include <iterator>

#include "Platform/Script/ScriptCompilerPass.h"

namespace Platform::ScriptCompilation {

namespace {

Symbol IntegerConstant(std::int64_t value) {
  const ScriptType type =
      value == WrapScriptInteger(value) ? ScriptType::Integer : ScriptType::Int64;
  return {Symbol::Kind::Constant, type, 0, ScriptValue::OfInteger(value)};
}

Symbol RealConstant(double value) {
  return {Symbol::Kind::Constant, ScriptType::Double, 0, ScriptValue::OfReal(value)};
}

Symbol BooleanConstant(bool value) {
  return {Symbol::Kind::Constant, ScriptType::Boolean, 0, ScriptValue::OfInteger(value)};
}

// A Char constant keeps its code and its one character.
Symbol CharConstant(std::int64_t code) {
  Symbol constant{Symbol::Kind::Constant, ScriptType::Char, 0, ScriptValue::OfInteger(code)};
  constant.constant.text.assign(1, static_cast<char>(code));
  return constant;
}

// An ordinal constant of `type`; an Integer or Int64 takes the narrower that holds it.
Symbol OrdinalConstant(ScriptType type, std::int64_t value) {
  if (type == ScriptType::Char) return CharConstant(value);
  if (type == ScriptType::Integer || type == ScriptType::Int64) return IntegerConstant(value);
  return {Symbol::Kind::Constant, type, 0, ScriptValue::OfInteger(value)};
}

Symbol TextConstant(std::string text) {
  if (text.size() == 1) return CharConstant(static_cast<unsigned char>(text[0]));
  return {Symbol::Kind::Constant, ScriptType::String, 0, ScriptValue::OfText(std::move(text))};
}

double RealOf(const Symbol& constant) {
  return IsReal(constant.type) ? constant.constant.real
                               : static_cast<double>(constant.constant.integer);
}

}  // namespace

Symbol ScriptCompilerPass::ConstantValue() {
  static const std::pair<const char*, ScriptComparison> comparisons[] = {
      {"=", ScriptComparison::Equal},      {"<>", ScriptComparison::NotEqual},
      {"<", ScriptComparison::Less},       {">", ScriptComparison::Greater},
      {"<=", ScriptComparison::LessEqual}, {">=", ScriptComparison::GreaterEqual}};
  const Symbol left = ConstantSum();
  const auto match = std::find_if(std::begin(comparisons), std::end(comparisons),
                                  [&](const auto& entry) { return IsWord(Peek(), entry.first); });
  if (match == std::end(comparisons)) return left;
  const ScriptToken& op = Next();
  const Symbol right = ConstantSum();
  int order = 0;
  if (IsNumber(left.type) && IsNumber(right.type) && (IsReal(left.type) || IsReal(right.type))) {
    const double a = RealOf(left);
    const double b = RealOf(right);
    order = a < b ? -1 : a > b ? 1 : 0;
  } else if ((IsNumber(left.type) && IsNumber(right.type)) ||
             (left.type == right.type && IsOrdinal(left.type))) {
    const std::int64_t a = left.constant.integer;
    const std::int64_t b = right.constant.integer;
    order = a < b ? -1 : a > b ? 1 : 0;
  } else if (IsTextual(left.type) && IsTextual(right.type)) {
    const auto& a = left.constant.text;
    const auto& b = right.constant.text;
    order = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                         [](char x, char y) {
                                           return static_cast<unsigned char>(x) <
                                                  static_cast<unsigned char>(y);
                                         })
                ? -1
            : a == b ? 0
                     : 1;
  } else {
    FailOperator(op, left.type, right.type);
  }
  switch (match->second) {
    case ScriptComparison::Equal: return BooleanConstant(order == 0);
    case ScriptComparison::NotEqual: return BooleanConstant(order != 0);
    case ScriptComparison::Less: return BooleanConstant(order < 0);
    case ScriptComparison::Greater: return BooleanConstant(order > 0);
    case ScriptComparison::LessEqual: return BooleanConstant(order <= 0);
    case ScriptComparison::GreaterEqual: return BooleanConstant(order >= 0);
  }
  return BooleanConstant(false);
}

Symbol ScriptCompilerPass::ConstantSum() {
  Symbol left = ConstantProduct();
  while (IsWord(Peek(), "+") || IsWord(Peek(), "-") || IsWord(Peek(), "or") ||
         IsWord(Peek(), "xor")) {
    const ScriptToken& op = Next();
    left = FoldConstants(op, left, ConstantProduct());
  }
  return left;
}

Symbol ScriptCompilerPass::ConstantProduct() {
  static const char* const ops[] = {"*", "/", "div", "mod", "and", "shl", "shr"};
  Symbol left = ConstantFactor();
  while (std::any_of(std::begin(ops), std::end(ops),
                     [&](const char* word) { return IsWord(Peek(), word); })) {
    const ScriptToken& op = Next();
    left = FoldConstants(op, left, ConstantFactor());
  }
  return left;
}

Symbol ScriptCompilerPass::FoldConstants(const ScriptToken& op, const Symbol& left,
                                         const Symbol& right) {
  const std::string& o = op.text;
  if (left.type == ScriptType::Boolean && right.type == ScriptType::Boolean &&
      (o == "and" || o == "or" || o == "xor")) {
    const bool a = left.constant.integer != 0;
    const bool b = right.constant.integer != 0;
    return BooleanConstant(o == "and" ? a && b : o == "or" ? a || b : a != b);
  }
  if (o == "+" && IsTextual(left.type) && IsTextual(right.type)) {
    Symbol sum{Symbol::Kind::Constant, ScriptType::String, 0,
               ScriptValue::OfText(left.constant.text + right.constant.text)};
    return sum;
  }
  if (!IsNumber(left.type) || !IsNumber(right.type)) FailOperator(op, left.type, right.type);
  if (o == "/" || IsReal(left.type) || IsReal(right.type)) {
    const double a = RealOf(left);
    const double b = RealOf(right);
    if (o == "+") return RealConstant(a + b);
    if (o == "-") return RealConstant(a - b);
    if (o == "*") return RealConstant(a * b);
    if (o == "/") {
      if (b == 0) throw ScriptCompileError(op.place, "Division by zero");
      return RealConstant(a / b);
    }
    FailOperator(op, left.type, right.type);
  }
  const std::int64_t a = left.constant.integer;
  const std::int64_t b = right.constant.integer;
  std::int64_t result = 0;
  bool overflow = false;
  if (o == "+") {
    overflow = __builtin_add_overflow(a, b, &result);
  } else if (o == "-") {
    overflow = __builtin_sub_overflow(a, b, &result);
  } else if (o == "*") {
    overflow = __builtin_mul_overflow(a, b, &result);
  } else if (o == "div" || o == "mod") {
    if (b == 0) throw ScriptCompileError(op.place, "Division by zero");
    overflow = a == INT64_MIN && b == -1;
    if (!overflow) result = o == "div" ? a / b : a % b;
  } else if (o == "and" || o == "or" || o == "xor") {
    result = o == "and" ? (a & b) : o == "or" ? (a | b) : (a ^ b);
  } else {  // shl, shr
    const auto bits = static_cast<std::uint64_t>(a);
    result = static_cast<std::int64_t>(o == "shl" ? bits << (b & 63) : bits >> (b & 63));
  }
  if (overflow) throw ScriptCompileError(op.place, "Overflow in arithmetic operation");
  return IntegerConstant(result);
}

Symbol ScriptCompilerPass::ConstantFactor() {
  const Nesting nesting(*this);
  const ScriptToken& token = Next();
  switch (token.kind) {
    case ScriptTokenKind::Integer: return IntegerConstant(token.integer);
    case ScriptTokenKind::Real: return RealConstant(token.real);
    case ScriptTokenKind::Text: return TextConstant(token.text);
    default: break;
  }
  if (IsWord(token, "(")) {
    const Symbol inner = ConstantValue();
    Expect(")");
    return inner;
  }
  if (IsWord(token, "-") || IsWord(token, "+")) {
    Symbol value = ConstantFactor();
    if (!IsNumber(value.type))
      throw ScriptCompileError(token.place, "Operator is not overloaded: " + token.spelling +
                                                " \"" + TypeName(value.type) + "\"");
    if (IsWord(token, "+")) return value;
    if (IsReal(value.type)) return RealConstant(-value.constant.real);
    if (value.constant.integer == INT64_MIN)
      throw ScriptCompileError(token.place, "Overflow in arithmetic operation");
    return IntegerConstant(-value.constant.integer);
  }
  if (IsWord(token, "not")) {
    Symbol value = ConstantFactor();
    if (value.type == ScriptType::Boolean) return BooleanConstant(value.constant.integer == 0);
    if (!IsInteger(value.type))
      throw ScriptCompileError(token.place,
                               "Operator is not overloaded: not \"" + TypeName(value.type) + "\"");
    return IntegerConstant(~value.constant.integer);
  }
  if (token.kind != ScriptTokenKind::Name)
    throw ScriptCompileError(token.place, "Illegal expression");
  if (token.text == "true" || token.text == "false") return BooleanConstant(token.text == "true");
  const Symbol* named = Find(token.text);
  if (named && named->kind == Symbol::Kind::Constant) return *named;
  if (!named && IsWord(Peek(), "(")) {
    if (const auto type = TypeNamed(token.text)) return ConstantCast(token, *type);
    const ScriptLibraryRoutine* routine = LibraryNamed(token.text);
    if (routine &&
        (routine->form == ScriptRoutineForm::Ordinal || routine->form == ScriptRoutineForm::Bound))
      return ConstantRoutine(token);
  }
  if (named && named->kind == Symbol::Kind::Type && IsWord(Peek(), "("))
    return ConstantCast(token, named->type);
  throw ScriptCompileError(token.place, "Constant expression expected");
}

// "Byte(300)", "TColor(2)", "Char(65)": an ordinal constant seen as an ordinal type, wrapped to
// it; a number as a real.
Symbol ScriptCompilerPass::ConstantCast(const ScriptToken& name, ScriptType type) {
  Expect("(");
  const ScriptSourcePlace place = Peek().place;
  Symbol value = ConstantValue();
  Expect(")");
  if (IsOrdinal(type) && IsOrdinal(value.type)) {
    return OrdinalConstant(type, NarrowScriptInteger(type, value.constant.integer));
  }
  if (IsReal(type) && IsNumber(value.type)) return RealConstant(RealOf(value));
  if (value.type == type) return value;
  throw ScriptCompileError(place, "Invalid type cast");
}

// Ord, Chr, Succ and Pred of a constant; Length of a String constant or a static array type; Low
// and High of an ordinal or static array type or of an ordinal constant's type.
Symbol ScriptCompilerPass::ConstantRoutine(const ScriptToken& name) {
  const std::string& routine = name.text;
  Expect("(");
  const ScriptToken& argument = Peek();
  if (routine == "length" || routine == "low" || routine == "high") {
    if (const auto type = TypeArgument(0)) {
      Next();
      Expect(")");
      if ((routine == "length" && !IsArray(*type)) || IsDynamic(*type))
        throw ScriptCompileError(argument.place, "Constant expression expected");
      const auto [value, result] = TypeBound(routine, *type, argument.place);
      return OrdinalConstant(result, value);
    }
  }
  const Symbol value = ConstantValue();
  Expect(")");
  if (routine == "length") {
    if (!IsTextual(value.type)) throw ScriptCompileError(argument.place, "Illegal expression");
    return IntegerConstant(static_cast<std::int64_t>(value.constant.text.size()));
  }
  if (routine == "chr") {
    if (!IsInteger(value.type))
      throw ScriptCompileError(argument.place, Mismatch(value.type, ScriptType::Integer));
    return CharConstant(value.constant.integer & 255);
  }
  if (!IsOrdinal(value.type))
    throw ScriptCompileError(argument.place, "Ordinal expression expected");
  if (routine == "ord") return IntegerConstant(value.constant.integer);
  if (routine == "low" || routine == "high") {
    const auto [bound, result] = TypeBound(routine, value.type, argument.place);
    return OrdinalConstant(result, bound);
  }
  const std::uint64_t step = routine == "succ" ? 1 : ~std::uint64_t{0};
  const auto stepped =
      static_cast<std::int64_t>(static_cast<std::uint64_t>(value.constant.integer) + step);
  return OrdinalConstant(value.type, NarrowScriptInteger(value.type, stepped));
}

}  // namespace Platform::ScriptCompilation
