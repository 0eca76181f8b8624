// Writing byte code: each instruction is folded with the one before it when a known pair appears
// and no jump lands between them; loads, stores and conversions of values by their types.
#include <climits>

#include "Platform/Script/ScriptCompilerPass.h"

namespace Platform::ScriptCompilation {

// The current end of the code as a jump target: no instruction written later folds into the
// ones before it.
int ScriptCompilerPass::Here() {
  barrier_ = static_cast<int>(module_.code.size());
  return barrier_;
}

int ScriptCompilerPass::Emit(ScriptOp op, int a, int b) { return Write({op, a, b, 0}); }

int ScriptCompilerPass::EmitJump(ScriptOp op, int target) { return Write({op, 0, 0, target}); }

// Appends the instruction with the row of the token read last, which a runtime error reports.
int ScriptCompilerPass::Write(const ScriptInstruction& instruction) {
  module_.code.push_back(instruction);
  module_.rows.push_back(tokens_[at_ > 0 ? at_ - 1 : 0].place.row);
  FoldLast();
  return static_cast<int>(module_.code.size()) - 1;
}

// Folds the last instruction with the one before it while a known pair is found.
void ScriptCompilerPass::FoldLast() {
  auto& code = module_.code;
  while (code.size() >= 2 && barrier_ <= static_cast<int>(code.size()) - 2) {
    ScriptInstruction& previous = code[code.size() - 2];
    const ScriptInstruction last = code.back();
    const auto folded = Folded(previous, last);
    if (!folded) return;
    code.pop_back();
    code.back() = *folded;
    const int row = module_.rows.back();  // where the last of the pair, which may fail, stands
    module_.rows.pop_back();
    module_.rows.back() = row;
  }
}

std::optional<ScriptInstruction> ScriptCompilerPass::Folded(const ScriptInstruction& previous,
                                                            const ScriptInstruction& last) {
  using O = ScriptOp;
  const auto op = [](ScriptOp base, int form) {
    return static_cast<ScriptOp>(static_cast<int>(base) + form);
  };
  const auto family = [&](ScriptOp first, ScriptOp lastOfFamily, int& base, int& form) {
    const int at = static_cast<int>(last.op);
    if (at < static_cast<int>(first) || at > static_cast<int>(lastOfFamily) + 5) return false;
    form = (at - static_cast<int>(first)) % 6;
    base = at - form;
    return true;
  };
  int base = 0;
  int form = 0;
  bool real = false;
  bool found = family(O::AddInteger, O::ShiftRight, base, form) ||
               family(O::JumpUnlessEqualInteger, O::JumpUnlessGreaterEqualInteger, base, form);
  if (!found)
    found = real = family(O::AddReal, O::DivideReal, base, form) ||
                   family(O::JumpUnlessEqualReal, O::JumpUnlessGreaterEqualReal, base, form);
  const O constant = real ? O::PushReal : O::PushInteger;
  const O b = static_cast<O>(base);
  if (found) {
    if (form == 0 && previous.op == constant)
      return ScriptInstruction{op(b, 1), previous.operand, 0, last.c};
    if (form == 0 && previous.op == O::LoadLocalWord)
      return ScriptInstruction{op(b, 2), previous.operand, 0, last.c};
    if (form == 1 && previous.op == O::LoadLocalWord)
      return ScriptInstruction{op(b, 3), previous.operand, last.operand, last.c};
    if (form == 2 && previous.op == O::LoadLocalWord)
      return ScriptInstruction{op(b, 4), previous.operand, last.operand, last.c};
    if (form == 2 && previous.op == constant)
      return ScriptInstruction{op(b, 5), previous.operand, last.operand, last.c};
    return std::nullopt;
  }
  switch (last.op) {
    case O::JumpIfFalse:
      if (previous.op == O::CompareInteger)
        return ScriptInstruction{op(O::JumpUnlessEqualInteger, 6 * previous.operand), 0, 0, last.c};
      if (previous.op == O::CompareReal)
        return ScriptInstruction{op(O::JumpUnlessEqualReal, 6 * previous.operand), 0, 0, last.c};
      break;
    case O::StoreLocalWord:
      if (previous.op == O::LoadLocalWord)
        return ScriptInstruction{O::MoveLocalWord, last.operand, previous.operand, 0};
      if (previous.op == O::AddIntegerLK && previous.operand == last.operand)
        return ScriptInstruction{O::IncrementLocal, last.operand, previous.b, 0};
      if (previous.op == O::SubtractIntegerLK && previous.operand == last.operand &&
          previous.b != INT32_MIN)
        return ScriptInstruction{O::IncrementLocal, last.operand, -previous.b, 0};
      break;
    case O::LoadGlobalElement:
    case O::LoadLocalElement:
      if (previous.op == O::LoadLocalWord)
        return ScriptInstruction{last.op == O::LoadGlobalElement ? O::LoadGlobalElementAtLocal
                                                                 : O::LoadLocalElementAtLocal,
                                 last.operand, last.b, previous.operand};
      break;
    default: break;
  }
  return std::nullopt;
}

// Takes back the code written from `from` on; no jump from before it may land there.
void ScriptCompilerPass::DropCode(std::size_t from) {
  module_.code.resize(from);
  module_.rows.resize(from);
}

void ScriptCompilerPass::Load(const Symbol& symbol) {
  const bool word = IsWordType(symbol.type);
  switch (symbol.kind) {
    case Symbol::Kind::Global:
      Emit(word ? ScriptOp::LoadGlobalWord : ScriptOp::LoadGlobal, symbol.index);
      break;
    case Symbol::Kind::Local:
      Emit(word ? ScriptOp::LoadLocalWord : ScriptOp::LoadLocal, symbol.index);
      break;
    case Symbol::Kind::Reference:
      Emit(word ? ScriptOp::LoadIndirectWord : ScriptOp::LoadIndirect, symbol.index);
      break;
    case Symbol::Kind::Outer:
      Address(symbol);
      Emit(word ? ScriptOp::LoadThroughWord : ScriptOp::LoadThrough);
      break;
    default: PushConstant(symbol); break;
  }
}

void ScriptCompilerPass::Store(const Symbol& symbol) {
  if (symbol.type == ScriptType::Single) Emit(ScriptOp::RoundToSingle);
  const bool word = IsWordType(symbol.type);
  switch (symbol.kind) {
    case Symbol::Kind::Global:
      Emit(word ? ScriptOp::StoreGlobalWord : ScriptOp::StoreGlobal, symbol.index);
      break;
    case Symbol::Kind::Local:
      Emit(word ? ScriptOp::StoreLocalWord : ScriptOp::StoreLocal, symbol.index);
      break;
    case Symbol::Kind::Outer:
      Address(symbol);
      Emit(word ? ScriptOp::StoreBelowWord : ScriptOp::StoreBelow);
      break;
    default:
      Emit(word ? ScriptOp::StoreIndirectWord : ScriptOp::StoreIndirect, symbol.index);
      break;
  }
}

void ScriptCompilerPass::Address(const Symbol& symbol) {
  switch (symbol.kind) {
    case Symbol::Kind::Global: Emit(ScriptOp::AddressGlobal, symbol.index); break;
    case Symbol::Kind::Local: Emit(ScriptOp::AddressLocal, symbol.index); break;
    case Symbol::Kind::Reference: Emit(ScriptOp::AddressIndirect, symbol.index); break;
    case Symbol::Kind::Outer:
      Emit(ScriptOp::AddressOuter, symbol.index, symbol.owner);
      if (symbol.outerReference) Emit(ScriptOp::FollowReference);
      break;
    default: Fail("Variable identifier expected");
  }
}

void ScriptCompilerPass::PushConstant(const Symbol& constant) {
  switch (constant.type) {
    case ScriptType::Single:
    case ScriptType::Double:
      module_.reals.push_back(constant.constant.real);
      Emit(ScriptOp::PushReal, static_cast<int>(module_.reals.size() - 1));
      break;
    case ScriptType::String:
      module_.texts.push_back(constant.constant.text);
      Emit(ScriptOp::PushText, static_cast<int>(module_.texts.size() - 1));
      break;
    default:
      if (constant.constant.integer != WrapScriptInteger(constant.constant.integer)) {
        module_.wides.push_back(constant.constant.integer);
        Emit(ScriptOp::PushWide, static_cast<int>(module_.wides.size() - 1));
      } else {
        Emit(ScriptOp::PushInteger, static_cast<int>(constant.constant.integer));
      }
      break;
  }
}

// Converts the value `depth` places below the top of the stack from `from` to `to`.
void ScriptCompilerPass::Convert(ScriptType from, ScriptType to, int depth) {
  auto& code = module_.code;
  if (IsReal(to) && IsInteger(from) && depth == 0 && !code.empty() &&
      code.back().op == ScriptOp::PushInteger && barrier_ < static_cast<int>(code.size())) {
    module_.reals.push_back(code.back().operand);  // a constant becomes a real constant
    code.back() = {ScriptOp::PushReal, static_cast<int>(module_.reals.size() - 1)};
    return;
  }
  if (IsReal(to) && IsInteger(from)) Emit(ScriptOp::IntegerToReal, depth);
  if (IsInteger(from) && (IsInteger(to) || to == ScriptType::Char) && !Contains(to, from))
    Emit(ScriptOp::Narrow, static_cast<int>(to), depth);
  if (to == ScriptType::String && from == ScriptType::Char) Emit(ScriptOp::CharToText, depth);
}

}  // namespace Platform::ScriptCompilation
