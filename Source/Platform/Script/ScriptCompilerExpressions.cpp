// Expressions at Pascal's four levels of precedence, set membership, type casts, and the
// selectors of array elements, record fields and String characters.
#include <algorithm>
#include <climits>
#include <iterator>

#include "Platform/Script/ScriptCompilerPass.h"

namespace Platform::ScriptCompilation {

ScriptType ScriptCompilerPass::Expression() {
  const Nesting nesting(*this);
  ScriptType left = Simple();
  static const std::pair<const char*, ScriptComparison> comparisons[] = {
      {"=", ScriptComparison::Equal},      {"<>", ScriptComparison::NotEqual},
      {"<", ScriptComparison::Less},       {">", ScriptComparison::Greater},
      {"<=", ScriptComparison::LessEqual}, {">=", ScriptComparison::GreaterEqual}};
  for (;;) {
    if (IsWord(Peek(), "in")) {
      left = Membership(left);
      continue;
    }
    const auto match = std::find_if(std::begin(comparisons), std::end(comparisons),
                                    [&](const auto& entry) { return IsWord(Peek(), entry.first); });
    if (match == std::end(comparisons)) return left;
    const ScriptToken& op = Next();
    const ScriptType right = Simple();
    if (IsNumber(left) && IsNumber(right)) {
      if (IsInteger(left) && IsInteger(right)) {
        Emit(ScriptOp::CompareInteger, static_cast<int>(match->second));
      } else {
        Convert(left, ScriptType::Double, 1);
        Convert(right, ScriptType::Double, 0);
        Emit(ScriptOp::CompareReal, static_cast<int>(match->second));
      }
    } else if (left == right && IsOrdinal(left)) {
      Emit(ScriptOp::CompareInteger, static_cast<int>(match->second));
    } else if (IsTextual(left) && IsTextual(right)) {
      Convert(left, ScriptType::String, 1);
      Convert(right, ScriptType::String, 0);
      Emit(ScriptOp::CompareText, static_cast<int>(match->second));
    } else {
      FailOperator(op, left, right);
    }
    left = ScriptType::Boolean;
  }
}

// "x in [a, b..c]": the value is kept in a hidden variable and compared with each element or
// range of the set written there.
ScriptType ScriptCompilerPass::Membership(ScriptType value) {
  const ScriptToken& op = Next();
  if (!IsOrdinal(value)) throw ScriptCompileError(op.place, "Ordinal expression expected");
  const Symbol kept = HiddenVariable(value);
  Store(kept);
  Expect("[");
  if (Accept("]")) {
    Emit(ScriptOp::PushInteger, 0);
    return ScriptType::Boolean;
  }
  bool first = true;
  do {
    const auto compare = [&](ScriptComparison comparison) {
      Load(kept);
      const ScriptSourcePlace place = Peek().place;
      const ScriptType element = Simple();
      if (element != value && !(IsInteger(element) && IsInteger(value)))
        throw ScriptCompileError(place, Mismatch(element, value));
      Emit(ScriptOp::CompareInteger, static_cast<int>(comparison));
    };
    compare(ScriptComparison::GreaterEqual);
    if (Accept("..")) {
      compare(ScriptComparison::LessEqual);
      Emit(ScriptOp::AndBits);
    } else {
      // A single element after all: the comparison just written becomes equality.
      module_.code.back().operand = static_cast<int>(ScriptComparison::Equal);
    }
    if (!first) Emit(ScriptOp::OrBits);
    first = false;
  } while (Accept(","));
  Expect("]");
  return ScriptType::Boolean;
}

ScriptType ScriptCompilerPass::Simple() {
  ScriptType left = Term();
  for (;;) {
    const ScriptToken& op = Peek();
    if (!IsWord(op, "+") && !IsWord(op, "-") && !IsWord(op, "or") && !IsWord(op, "xor"))
      return left;
    Next();
    left = Binary(op, left);
  }
}

ScriptType ScriptCompilerPass::Term() {
  ScriptType left = Factor();
  for (;;) {
    const ScriptToken& op = Peek();
    static const char* const ops[] = {"*", "/", "div", "mod", "and", "shl", "shr"};
    if (std::none_of(std::begin(ops), std::end(ops),
                     [&](const char* word) { return IsWord(op, word); }))
      return left;
    Next();
    left = Binary(op, left);
  }
}

// Reads the right operand of `op` and writes the operation.
ScriptType ScriptCompilerPass::Binary(const ScriptToken& op, ScriptType left) {
  const std::string& o = op.text;
  if ((o == "and" || o == "or") && left == ScriptType::Boolean) {
    const int jump = EmitJump(o == "and" ? ScriptOp::AndThen : ScriptOp::OrElse);
    const ScriptType right = o == "and" ? Factor() : Term();
    if (right != ScriptType::Boolean) FailOperator(op, left, right);
    PatchTo(jump, Here());
    return ScriptType::Boolean;
  }
  const ScriptType right = o == "+" || o == "-" || o == "or" || o == "xor" ? Term() : Factor();
  if (o == "xor" && left == ScriptType::Boolean && right == ScriptType::Boolean) {
    Emit(ScriptOp::XorBits);
    return ScriptType::Boolean;
  }
  if (o == "+" && IsTextual(left) && IsTextual(right)) {
    Convert(left, ScriptType::String, 1);
    Convert(right, ScriptType::String, 0);
    Emit(ScriptOp::Concatenate);
    return ScriptType::String;
  }
  if (!IsNumber(left) || !IsNumber(right)) FailOperator(op, left, right);
  if (o == "/" || (IsReal(left) || IsReal(right))) {
    static const std::pair<const char*, ScriptOp> realOps[] = {{"+", ScriptOp::AddReal},
                                                               {"-", ScriptOp::SubtractReal},
                                                               {"*", ScriptOp::MultiplyReal},
                                                               {"/", ScriptOp::DivideReal}};
    for (const auto& [word, realOp] : realOps) {
      if (o != word) continue;
      Convert(left, ScriptType::Double, 1);
      Convert(right, ScriptType::Double, 0);
      Emit(realOp);
      return left == ScriptType::Single && (right == ScriptType::Single || IsInteger(right))
                 ? ScriptType::Single
             : right == ScriptType::Single && IsInteger(left) ? ScriptType::Single
                                                              : ScriptType::Double;
    }
    FailOperator(op, left, right);
  }
  if (!IsInteger(left) || !IsInteger(right)) FailOperator(op, left, right);
  struct IntegerOp {
    const char* word;
    ScriptOp narrow;
    ScriptOp wide;
  };
  static const IntegerOp integerOps[] = {{"+", ScriptOp::AddInteger, ScriptOp::AddInt64},
                                         {"-", ScriptOp::SubtractInteger, ScriptOp::SubtractInt64},
                                         {"*", ScriptOp::MultiplyInteger, ScriptOp::MultiplyInt64},
                                         {"div", ScriptOp::DivideInteger, ScriptOp::DivideInt64},
                                         {"mod", ScriptOp::ModuloInteger, ScriptOp::ModuloInt64},
                                         {"and", ScriptOp::AndBits, ScriptOp::AndBits},
                                         {"or", ScriptOp::OrBits, ScriptOp::OrBits},
                                         {"xor", ScriptOp::XorBits, ScriptOp::XorBits},
                                         {"shl", ScriptOp::ShiftLeft, ScriptOp::ShiftLeftInt64},
                                         {"shr", ScriptOp::ShiftRight, ScriptOp::ShiftRightInt64}};
  const bool wide = IsWide(left, right);
  for (const auto& integerOp : integerOps) {
    if (o != integerOp.word) continue;
    Emit(wide ? integerOp.wide : integerOp.narrow);
    // Two Cardinals stay a Cardinal, wrapping at 32 bits without a sign.
    if (left == ScriptType::Cardinal && right == ScriptType::Cardinal) {
      Emit(ScriptOp::Narrow, static_cast<int>(ScriptType::Cardinal));
      return ScriptType::Cardinal;
    }
    return wide ? ScriptType::Int64 : ScriptType::Integer;
  }
  FailOperator(op, left, right);
}

void ScriptCompilerPass::FailOperator(const ScriptToken& op, ScriptType left,
                                      ScriptType right) const {
  throw ScriptCompileError(op.place, "Operator is not overloaded: \"" + TypeName(left) + "\" " +
                                         op.spelling + " \"" + TypeName(right) + "\"");
}

ScriptType ScriptCompilerPass::Factor() {
  const Nesting nesting(*this);
  const ScriptToken& token = Next();
  switch (token.kind) {
    case ScriptTokenKind::Integer: {
      const bool wide = token.integer > INT32_MAX;
      PushConstant({Symbol::Kind::Constant, wide ? ScriptType::Int64 : ScriptType::Integer, 0,
                    ScriptValue::OfInteger(token.integer)});
      return wide ? ScriptType::Int64 : ScriptType::Integer;
    }
    case ScriptTokenKind::Real:
      PushConstant(
          {Symbol::Kind::Constant, ScriptType::Double, 0, ScriptValue::OfReal(token.real)});
      return ScriptType::Double;
    case ScriptTokenKind::Text:
      if (token.text.size() == 1) {
        Emit(ScriptOp::PushInteger, static_cast<unsigned char>(token.text[0]));
        return ScriptType::Char;
      }
      PushConstant(
          {Symbol::Kind::Constant, ScriptType::String, 0, ScriptValue::OfText(token.text)});
      return ScriptType::String;
    default: break;
  }
  if (IsWord(token, "(")) {
    const ScriptType type = Expression();
    Expect(")");
    return type;
  }
  if (IsWord(token, "-") || IsWord(token, "+")) {
    const ScriptType type = Factor();
    if (!IsNumber(type))
      throw ScriptCompileError(token.place, "Operator is not overloaded: " + token.spelling +
                                                " \"" + TypeName(type) + "\"");
    if (IsWord(token, "+")) return type;
    if (IsReal(type)) {
      Emit(ScriptOp::NegateReal);
      return type;
    }
    const bool wide = type == ScriptType::Int64 || type == ScriptType::Cardinal;
    Emit(wide ? ScriptOp::NegateInt64 : ScriptOp::NegateInteger);
    return wide ? ScriptType::Int64 : ScriptType::Integer;
  }
  if (IsWord(token, "not")) {
    const ScriptType type = Factor();
    if (type == ScriptType::Boolean) {
      Emit(ScriptOp::NotBoolean);
    } else if (IsInteger(type)) {  // the result has the operand's type: not of a Byte 5 is 250
      Emit(ScriptOp::NotBits);
      if (type != ScriptType::Integer) Convert(ScriptType::Int64, type, 0);
    } else {
      throw ScriptCompileError(token.place,
                               "Operator is not overloaded: not \"" + TypeName(type) + "\"");
    }
    return type;
  }
  if (token.kind != ScriptTokenKind::Name || IsReserved(token.text)) {
    throw ScriptCompileError(token.place, "Illegal expression");
  }
  if (token.text == "true" || token.text == "false") {
    Emit(ScriptOp::PushInteger, token.text == "true");
    return ScriptType::Boolean;
  }
  if (const auto type = TypeNamed(token.text)) return TypeCast(token, *type);
  if (token.text == "exception" && !Find(token.text) &&
      IsWord(Peek(), ".")) {  // Exception.Create(text)
    Next();
    const ScriptToken& method = ExpectName();
    if (method.text == "createfmt") {
      FormatCall();
      return ScriptType::Exception;
    }
    if (method.text != "create")
      throw ScriptCompileError(method.place, "Identifier not found \"" + method.spelling + "\"");
    Expect("(");
    TextArgument();
    Expect(")");
    return ScriptType::Exception;
  }
  const Symbol* found = Find(token.text);
  if (!found) {
    if (LibraryNamed(token.text)) return Call(token, {Symbol::Kind::Library});
    throw ScriptCompileError(token.place, "Identifier not found \"" + token.spelling + "\"");
  }
  const Symbol symbol = *found;
  if (symbol.kind == Symbol::Kind::Function || symbol.kind == Symbol::Kind::Host) {
    const ScriptType type = Call(token, symbol);
    if (type == ScriptType::Void) throw ScriptCompileError(token.place, "Illegal expression");
    if (!StructureOf(type) || (!IsWord(Peek(), "[") && !IsWord(Peek(), "."))) return type;
    // An element or a field of the result: the result is kept where a reference can reach it.
    const Symbol result = HiddenVariable(type);
    Store(result);
    return LoadPart(result);
  }
  if (symbol.kind == Symbol::Kind::Type) return TypeCast(token, symbol.type);
  const bool direct = symbol.kind == Symbol::Kind::Global || symbol.kind == Symbol::Kind::Local;
  if (symbol.type == ScriptType::Exception) {  // E.Message
    Expect(".");
    const ScriptToken& member = ExpectName();
    if (member.text != "message")
      throw ScriptCompileError(member.place,
                               "Unknown record field identifier \"" + member.spelling + "\"");
    Load(symbol);
    return ScriptType::String;
  }
  if (DirectElement(symbol)) {
    Index();
    Emit(symbol.kind == Symbol::Kind::Global ? ScriptOp::LoadGlobalElement
                                             : ScriptOp::LoadLocalElement,
         symbol.index, ShapeOf(symbol.type));
    return ElementOf(symbol.type);
  }
  if (StructureOf(symbol.type) && (IsWord(Peek(), "[") || IsWord(Peek(), ".")))
    return LoadPart(symbol);
  if (symbol.type == ScriptType::String && direct && IsWord(Peek(), "[")) {
    Index();
    Emit(symbol.kind == Symbol::Kind::Global ? ScriptOp::GlobalCharAt : ScriptOp::LocalCharAt,
         symbol.index);
    return ScriptType::Char;
  }
  Load(symbol);
  if (symbol.type == ScriptType::String && Accept("[")) {
    IndexValue();
    Expect("]");
    Emit(ScriptOp::TextCharAt);
    return ScriptType::Char;
  }
  return symbol.type;
}

// The element or field of a record or array variable that the selectors next name, and a
// character of it when it is a String.
ScriptType ScriptCompilerPass::LoadPart(const Symbol& variable) {
  Address(variable);
  const ScriptType type = Selectors(variable.type);
  Emit(IsWordType(type) ? ScriptOp::LoadThroughWord : ScriptOp::LoadThrough);
  if (type == ScriptType::String && Accept("[")) {
    IndexValue();
    Expect("]");
    Emit(ScriptOp::TextCharAt);
    return ScriptType::Char;
  }
  return type;
}

// "Integer(x)", "TColor(2)": an ordinal value seen as another ordinal type, a number as a real.
ScriptType ScriptCompilerPass::TypeCast(const ScriptToken& name, ScriptType type) {
  Expect("(");
  const ScriptSourcePlace place = Peek().place;
  const ScriptType value = Expression();
  Expect(")");
  if (IsOrdinal(type) && IsOrdinal(value)) {
    Convert(ScriptType::Int64, type, 0);
    return type;
  }
  if (IsReal(type) && IsNumber(value)) {
    Convert(value, type, 0);
    if (type == ScriptType::Single) Emit(ScriptOp::RoundToSingle);
    return type;
  }
  if (value == type) return type;
  throw ScriptCompileError(place, "Invalid type cast");
}

// Pushes the index in "[index]".
void ScriptCompilerPass::Index() {
  Expect("[");
  IndexValue();
  Expect("]");
}

void ScriptCompilerPass::IndexValue() {
  const ScriptSourcePlace place = Peek().place;
  const ScriptType index = Expression();
  if (!IsOrdinal(index)) throw ScriptCompileError(place, Mismatch(index, ScriptType::Integer));
}

// "a[i]" of an array variable of numbers with one index and nothing after it: read and written
// by the variable's slot, without a reference.
bool ScriptCompilerPass::DirectElement(const Symbol& array) {
  if ((array.kind != Symbol::Kind::Global && array.kind != Symbol::Kind::Local) ||
      !IsArray(array.type) || !IsWordType(ElementOf(array.type)) || !IsWord(Peek(), "["))
    return false;
  int depth = 0;
  for (std::size_t at = at_; at < tokens_.size(); ++at) {
    const ScriptToken& token = tokens_[at];
    if (token.kind == ScriptTokenKind::End) return false;
    if (IsWord(token, "[") || IsWord(token, "(")) ++depth;
    else if (IsWord(token, "]") || IsWord(token, ")")) --depth;
    else if (depth == 1 && IsWord(token, ",")) return false;
    if (depth == 0)
      return at + 1 < tokens_.size() && !IsWord(tokens_[at + 1], "[") &&
             !IsWord(tokens_[at + 1], ".");
  }
  return false;
}

// With a reference to a variable of `type` on the stack, follows "[index, ...]" and ".field"
// to the part they name; stops before an index into a String.
ScriptType ScriptCompilerPass::Selectors(ScriptType type) {
  for (;;) {
    if (IsArray(type) && Accept("[")) {
      do {
        IndexValue();
        Emit(ScriptOp::AddressElement, ShapeOf(type));
        type = ElementOf(type);
      } while (IsArray(type) && Accept(","));
      Expect("]");
    } else if (IsRecord(type) && Accept(".")) {
      const ScriptToken& field = ExpectName();
      const auto& fields = StructureOf(type)->fields;
      const auto found = std::find_if(fields.begin(), fields.end(),
                                      [&](const auto& entry) { return entry.first == field.text; });
      if (found == fields.end())
        throw ScriptCompileError(field.place,
                                 "Unknown record field identifier \"" + field.spelling + "\"");
      Emit(ScriptOp::AddressField, static_cast<int>(found - fields.begin()));
      type = found->second;
    } else {
      return type;
    }
  }
}

// Pushes a reference to the variable (or its element or field) named next; returns its type.
// With `forWriting` false the variable may be a const parameter: its value is only read.
ScriptType ScriptCompilerPass::VariableReference(bool forWriting) {
  const ScriptSourcePlace place = Peek().place;
  const Symbol* variable = Peek().kind == ScriptTokenKind::Name ? Find(Peek().text) : nullptr;
  if (!variable || !IsVariable(*variable) || variable->type == ScriptType::Exception)
    throw ScriptCompileError(place, "Variable identifier expected");
  if (variable->readOnly && forWriting)
    throw ScriptCompileError(place, "Can't assign values to const variable");
  const Symbol symbol = *variable;
  Next();
  Address(symbol);
  const ScriptType type = Selectors(symbol.type);
  if (IsWord(Peek(), "[") || IsWord(Peek(), "."))
    throw ScriptCompileError(place, "Variable identifier expected");
  return type;
}

}  // namespace Platform::ScriptCompilation
