// The script machine's loop. Integer arithmetic is done in 64 bits and wrapped to 32, as Pascal's
// Integer wraps; Single values are rounded to float precision whenever they are stored.
#include "Platform/Script/ScriptMachine.h"

#include "Platform/Script/ScriptLibrary.h"

#include <cstdint>

namespace Platform {

namespace {

constexpr int kStackSlots = 1 << 16;

template <typename Value>
bool Compare(ScriptComparison comparison, const Value& left, const Value& right) {
  switch (comparison) {
    case ScriptComparison::Equal: return left == right;
    case ScriptComparison::NotEqual: return left != right;
    case ScriptComparison::Less: return left < right;
    case ScriptComparison::Greater: return left > right;
    case ScriptComparison::LessEqual: return left <= right;
    case ScriptComparison::GreaterEqual: return left >= right;
  }
  return false;
}

// Strings compare by character codes, so bytes count as unsigned.
int CompareBytes(const std::string& left, const std::string& right) {
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto a = static_cast<unsigned char>(left[i]);
    const auto b = static_cast<unsigned char>(right[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return left.size() < right.size() ? -1 : left.size() > right.size() ? 1 : 0;
}

void Clear(ScriptValue& slot) {
  slot.integer = 0;
  slot.real = 0;
  slot.text.clear();
  slot.items.clear();
  slot.reference = nullptr;
}

}  // namespace

ScriptMachine::ScriptMachine(const ScriptModule& module, const std::vector<ScriptHostFunction>& hosts)
    : module_(module), hosts_(hosts), globals_(module.globals.size()), stack_(kStackSlots) {}

ScriptValue& ScriptMachine::Push() {
  if (top_ >= kStackSlots) throw ScriptRuntimeError("Stack overflow");
  return stack_[top_++];
}

ScriptValue& ScriptMachine::Element(ScriptValue& array, int shape, std::int64_t index) {
  const std::int64_t at = index - module_.arrays[shape].low;
  if (at < 0 || at >= static_cast<std::int64_t>(array.items.size())) throw ScriptRuntimeError("Range check error");
  return array.items[static_cast<std::size_t>(at)];
}

void ScriptMachine::Enter(int index, int returnTo) {
  const ScriptFunction& function = module_.functions[index];
  if (static_cast<int>(frames_.size()) >= depthLimit_)
    throw ScriptRuntimeError("Stack overflow: calls nested deeper than " + std::to_string(depthLimit_));
  const int base = top_ - static_cast<int>(function.parameters.size());
  for (std::size_t i = 0; i < function.locals.size(); ++i) Clear(Push());
  frames_.push_back({index, base, returnTo});
}

ScriptCallResult ScriptMachine::Call(int index, std::span<const ScriptValue> arguments) {
  ScriptCallResult result;
  const ScriptFunction& function = module_.functions.at(static_cast<std::size_t>(index));
  if (arguments.size() != function.parameters.size()) {
    result.error = "Wrong number of arguments for " + function.name;
    return result;
  }
  const int startTop = top_;
  const std::size_t startDepth = frames_.size();
  try {
    for (const ScriptValue& argument : arguments) {
      ScriptValue& slot = Push();
      slot = argument;
      slot.reference = nullptr;
    }
    Enter(index, -1);
    Run(static_cast<int>(startDepth));
    result.ok = true;
    if (function.result != ScriptType::Void) result.value = std::move(stack_[--top_]);
  } catch (const ScriptRuntimeError& error) {
    result.error = error.what();
    frames_.resize(startDepth);
    top_ = startTop;
  }
  return result;
}

void ScriptMachine::Run(int stopDepth) {
  const ScriptInstruction* code = module_.code.data();
  int pc = module_.functions[frames_.back().function].entry;
  int base = frames_.back().base;
  long long steps = stepBudget_;
  ScriptValue* s = stack_.data();
  for (;;) {
    if (--steps < 0) throw ScriptRuntimeError("Script stopped after " + std::to_string(stepBudget_) + " steps without ending");
    const ScriptInstruction instruction = code[pc++];
    const int a = instruction.operand;
    switch (instruction.op) {
      case ScriptOp::PushInteger: Push().integer = a; break;
      case ScriptOp::PushReal: Push().real = module_.reals[a]; break;
      case ScriptOp::PushText: Push().text = module_.texts[a]; break;
      case ScriptOp::LoadGlobal: Push() = globals_[a]; break;
      case ScriptOp::StoreGlobal: globals_[a] = std::move(s[--top_]); break;
      case ScriptOp::LoadLocal: {
        ScriptValue& slot = Push();
        slot = s[base + a];
        break;
      }
      case ScriptOp::StoreLocal: s[base + a] = std::move(s[--top_]); break;
      case ScriptOp::LoadIndirect: {
        const ScriptValue* target = s[base + a].reference;
        Push() = *target;
        break;
      }
      case ScriptOp::StoreIndirect: {
        ScriptValue* target = s[base + a].reference;
        *target = std::move(s[--top_]);
        break;
      }
      case ScriptOp::AddressGlobal: Push().reference = &globals_[a]; break;
      case ScriptOp::AddressLocal: Push().reference = &s[base + a]; break;
      case ScriptOp::AddressIndirect: Push().reference = s[base + a].reference; break;
      case ScriptOp::RoundToSingle: s[top_ - 1].real = static_cast<float>(s[top_ - 1].real); break;
      case ScriptOp::IntegerToReal: {
        ScriptValue& value = s[top_ - 1 - a];
        value.real = static_cast<double>(value.integer);
        break;
      }
      case ScriptOp::CharToText: {
        ScriptValue& value = s[top_ - 1 - a];
        value.text.assign(1, static_cast<char>(value.integer));
        break;
      }
#define SCRIPT_INTEGER_BINARY(name, expression)        \
  case ScriptOp::name: {                               \
    const std::int64_t right = s[--top_].integer;      \
    std::int64_t& left = s[top_ - 1].integer;          \
    left = (expression);                               \
    break;                                             \
  }
      SCRIPT_INTEGER_BINARY(AddInteger, WrapScriptInteger(left + right))
      SCRIPT_INTEGER_BINARY(SubtractInteger, WrapScriptInteger(left - right))
      SCRIPT_INTEGER_BINARY(MultiplyInteger, WrapScriptInteger(left * right))
      SCRIPT_INTEGER_BINARY(AndBits, left & right)
      SCRIPT_INTEGER_BINARY(OrBits, left | right)
      SCRIPT_INTEGER_BINARY(XorBits, left ^ right)
      SCRIPT_INTEGER_BINARY(ShiftLeft, WrapScriptInteger(static_cast<std::uint32_t>(left) << (right & 31)))
      SCRIPT_INTEGER_BINARY(ShiftRight, WrapScriptInteger(static_cast<std::uint32_t>(left) >> (right & 31)))
#undef SCRIPT_INTEGER_BINARY
      case ScriptOp::DivideInteger:
      case ScriptOp::ModuloInteger: {
        const std::int64_t right = s[--top_].integer;
        if (right == 0) throw ScriptRuntimeError("Division by zero");
        std::int64_t& left = s[top_ - 1].integer;
        left = WrapScriptInteger(instruction.op == ScriptOp::DivideInteger ? left / right : left % right);
        break;
      }
      case ScriptOp::NegateInteger: s[top_ - 1].integer = WrapScriptInteger(-s[top_ - 1].integer); break;
      case ScriptOp::NotBits: s[top_ - 1].integer = ~s[top_ - 1].integer; break;
      case ScriptOp::NotBoolean: s[top_ - 1].integer = !s[top_ - 1].integer; break;
      case ScriptOp::AddReal: --top_; s[top_ - 1].real += s[top_].real; break;
      case ScriptOp::SubtractReal: --top_; s[top_ - 1].real -= s[top_].real; break;
      case ScriptOp::MultiplyReal: --top_; s[top_ - 1].real *= s[top_].real; break;
      case ScriptOp::DivideReal: --top_; s[top_ - 1].real /= s[top_].real; break;
      case ScriptOp::NegateReal: s[top_ - 1].real = -s[top_ - 1].real; break;
      case ScriptOp::Concatenate: --top_; s[top_ - 1].text += s[top_].text; break;
      case ScriptOp::CompareInteger:
        --top_;
        s[top_ - 1].integer = Compare(static_cast<ScriptComparison>(a), s[top_ - 1].integer, s[top_].integer);
        break;
      case ScriptOp::CompareReal:
        --top_;
        s[top_ - 1].integer = Compare(static_cast<ScriptComparison>(a), s[top_ - 1].real, s[top_].real);
        break;
      case ScriptOp::CompareText:
        --top_;
        s[top_ - 1].integer = Compare(static_cast<ScriptComparison>(a), CompareBytes(s[top_ - 1].text, s[top_].text), 0);
        break;
      case ScriptOp::TextCharAt: {
        const std::int64_t index = s[--top_].integer;
        ScriptValue& text = s[top_ - 1];
        if (index < 1 || index > static_cast<std::int64_t>(text.text.size())) throw ScriptRuntimeError("Range check error");
        text.integer = static_cast<unsigned char>(text.text[static_cast<std::size_t>(index - 1)]);
        break;
      }
      case ScriptOp::StoreTextChar: {
        top_ -= 3;
        std::string& text = s[top_].reference->text;
        const std::int64_t index = s[top_ + 1].integer;
        if (index < 1 || index > static_cast<std::int64_t>(text.size())) throw ScriptRuntimeError("Range check error");
        text[static_cast<std::size_t>(index - 1)] = static_cast<char>(s[top_ + 2].integer);
        break;
      }
      case ScriptOp::MakeArray:
        s[--top_].reference->items.assign(static_cast<std::size_t>(module_.arrays[a].length), ScriptValue{});
        break;
      case ScriptOp::LoadElement: {
        --top_;
        const ScriptValue& element = Element(*s[top_ - 1].reference, a, s[top_].integer);
        s[top_ - 1] = element;
        break;
      }
      case ScriptOp::StoreElement:
        top_ -= 3;
        Element(*s[top_].reference, a, s[top_ + 1].integer) = std::move(s[top_ + 2]);
        break;
      case ScriptOp::AddressElement:
        --top_;
        s[top_ - 1].reference = &Element(*s[top_ - 1].reference, a, s[top_].integer);
        break;
      case ScriptOp::Jump: pc = a; break;
      case ScriptOp::JumpIfFalse: if (!s[--top_].integer) pc = a; break;
      case ScriptOp::JumpIfTrue: if (s[--top_].integer) pc = a; break;
      case ScriptOp::AndThen:
        if (!s[top_ - 1].integer) pc = a; else --top_;
        break;
      case ScriptOp::OrElse:
        if (s[top_ - 1].integer) pc = a; else --top_;
        break;
      case ScriptOp::Call:
        Enter(a, pc);
        pc = module_.functions[a].entry;
        base = frames_.back().base;
        break;
      case ScriptOp::CallHost: {
        const ScriptHostFunction& host = hosts_[a];
        const int count = static_cast<int>(host.signature.parameters.size());
        top_ -= count;
        ScriptValue value = host.callback(ScriptArguments{s + top_, static_cast<std::size_t>(count)});
        if (host.signature.result != ScriptType::Void) {
          if (host.signature.result == ScriptType::Single) value.real = static_cast<float>(value.real);
          Push() = std::move(value);
        }
        break;
      }
      case ScriptOp::CallLibrary: {
        const ScriptLibraryRoutine& routine = ScriptLibraryRoutines()[a];
        top_ -= static_cast<int>(routine.parameters.size());
        ScriptValue value = routine.body(s + top_);
        Push() = std::move(value);
        break;
      }
      case ScriptOp::FormatText: {
        const int first = top_ - 2 * a - 1;
        s[first].text = FormatScriptText(s[first].text, s + first + 1, a);
        top_ = first + 1;
        break;
      }
      case ScriptOp::Return: {
        const Frame frame = frames_.back();
        const ScriptFunction& function = module_.functions[frame.function];
        frames_.pop_back();
        const int parameters = static_cast<int>(function.parameters.size());
        if (function.result != ScriptType::Void) {
          if (parameters > 0) s[frame.base] = std::move(s[frame.base + parameters]);
          s[frame.base].reference = nullptr;
          top_ = frame.base + 1;
        } else {
          top_ = frame.base;
        }
        if (static_cast<int>(frames_.size()) == stopDepth) return;
        pc = frame.returnTo;
        base = frames_.back().base;
        break;
      }
      case ScriptOp::Pop: --top_; break;
    }
  }
}

}  // namespace Platform
