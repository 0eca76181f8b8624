// The script machine's loop. Integer arithmetic is done in 64 bits and wrapped to 32, as Pascal's
// Integer wraps; Single values are rounded to float precision whenever they are stored.
#include "Platform/Script/ScriptMachine.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "Platform/Script/ScriptLibrary.h"

namespace Platform {

namespace {

// Executes compiled script functions on a fixed stack of value slots and hands each outcome back
// to the host as a result or an error with its source row. Call copies the arguments onto the
// stack, Enter turns them into a frame with its locals, and Run steps through the module's
// instructions until that frame returns. Run works on local copies of the stack top and frame
// base, so top_ has to be written back before Enter or a callback relies on it. Failures travel as
// exceptions: a runtime error goes to the innermost handler its own Run registered, while an abort
// ends the call. Memory is charged against a running allowance that Recount rebuilds from what
// globals and live slots hold.
constexpr int kStackSlots = 1 << 16;
constexpr const char* kOutOfMemory = "Out of memory";
// SetLength compares this with the length times the cells per item, so an array whose items count
// 4 cells each may have 250,000 items but not 250,001.
constexpr std::int64_t kMaxArrayCells = 1'000'000;  // slots SetLength may give one array

// Also serves text, where the result of CompareBytes is compared with 0. For reals, a NaN on
// either side makes every comparison false except NotEqual.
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
  // Only the shared prefix is compared byte by byte. When it is equal the shorter string sorts
  // first, so "ab" against "abc" gives -1.
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto a = static_cast<unsigned char>(left[i]);
    const auto b = static_cast<unsigned char>(right[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return left.size() < right.size() ? -1 : left.size() > right.size() ? 1 : 0;
}

// Strings are indexed from 1, so index 3 of "abc" reads text[2] and gives 99. Index 0 and anything
// past the length raise an error the script can catch. The cast keeps codes above 127 positive.
std::int64_t CharAt(const std::string& text, std::int64_t index) {
  if (index < 1 || index > static_cast<std::int64_t>(text.size()))
    throw ScriptRuntimeError("Range check error");
  return static_cast<unsigned char>(text[static_cast<std::size_t>(index - 1)]);
}

// The heap bytes a value holds: its text past the string's own inline room, its items' slots and
// what they hold in turn.
std::size_t ValueBytes(const ScriptValue& value) {
  // Text up to this capacity is taken to live inside the string object and counts as nothing.
  // FreeAbove tests against the same 15, so the two have to change together.
  constexpr std::size_t kInlineText = 15;
  std::size_t bytes = value.text.capacity() > kInlineText ? value.text.capacity() : 0;
  // Capacity is counted rather than size, because a vector that was cleared or shrunk still owns
  // its room.
  bytes += value.items.capacity() * sizeof(ScriptValue);
  for (const ScriptValue& item : value.items) bytes += ValueBytes(item);
  return bytes;
}

// Empties the contents but keeps the capacity of text and items, so a slot reused by the next call
// need not allocate again. Giving that memory back is the work of FreeAbove.
void Clear(ScriptValue& slot) {
  slot.integer = 0;
  slot.real = 0;
  slot.text.clear();
  slot.items.clear();
  slot.reference = nullptr;
}

}  // namespace

// The stack gets its full size here and the loop does not resize it, which is what lets slots hold
// plain pointers to other slots.
ScriptMachine::ScriptMachine(const ScriptModule& module,
                             const std::vector<ScriptHostFunction>& hosts)
    : module_(module), hosts_(hosts), stack_(kStackSlots) {
  // Each global starts as a copy of its type's prototype, which brings nested items along already
  // built.
  for (const int prototype : module.globalPrototypes)
    globals_.push_back(module.prototypes[static_cast<std::size_t>(prototype)]);
  // The globals' starting size is the zero point of the memory budget: Recount charges the script
  // for what it holds beyond this.
  for (const ScriptValue& global : globals_) memoryBaseline_ += ValueBytes(global);
  // Sized once per prototype, so that MakeValue and SetLength can charge for copies without
  // walking the prototype each time.
  for (const ScriptValue& prototype : module.prototypes)
    prototypeBytes_.push_back(ValueBytes(prototype));
  // Facts are stored in the order of module.functions, so one function index serves both tables.
  for (const ScriptFunction& function : module.functions) {
    Facts facts;
    facts.entry = function.entry;
    facts.parameters = static_cast<int>(function.parameters.size());
    facts.locals = static_cast<int>(function.locals.size());
    // True when every local is a word type, and also when there are none. Enter then resets two
    // numbers per local instead of emptying strings and vectors.
    facts.wordLocals = std::none_of(function.locals.begin(), function.locals.end(),
                                    [](ScriptType t) { return !IsWordType(t); });
    facts.result = function.result;
    facts_.push_back(facts);
  }
}

// Hands back the slot with whatever an earlier value left in it. The caller has to set the fields
// that will be read.
ScriptValue& ScriptMachine::Push() {
  if (top_ >= kStackSlots) throw ScriptRuntimeError("Stack overflow");
  return stack_[top_++];
}

// Replaces the running estimate in memoryRoom_ with a true count, then takes off the bytes about
// to be used. With a budget of 64 MB, 60 MB held beyond the baseline and 5 MB asked for, the room
// comes to -1 MB and the script is aborted.
void ScriptMachine::Recount(std::size_t bytes, int top) {
  // Slots from top upward are emptied first, since the count below leaves them out. A caller must
  // therefore pass a top that still covers every slot it is going to read.
  FreeAbove(top);
  std::size_t held = 0;
  for (const ScriptValue& global : globals_) held += ValueBytes(global);
  for (int slot = 0; slot < top; ++slot) held += ValueBytes(stack_[static_cast<std::size_t>(slot)]);
  // The script may have shrunk its globals below their starting size. Unsigned subtraction would
  // then wrap to a huge number, so that case counts as zero.
  const std::size_t beyond = held > memoryBaseline_ ? held - memoryBaseline_ : 0;
  memoryRoom_ = static_cast<std::int64_t>(memoryBudget_) - static_cast<std::int64_t>(beyond) -
                static_cast<std::int64_t>(bytes);
  if (memoryRoom_ < 0)
    throw ScriptAbort("Script memory budget of " + std::to_string(memoryBudget_ >> 20) +
                      " MB exceeded");
}

// Moves the remaining room by the difference and so keeps what has already been charged: going
// from 64 MB to 32 MB with 40 MB left leaves 8 MB. The arithmetic is signed because the room may
// drop below zero.
void ScriptMachine::SetMemoryBudget(std::size_t bytes) {
  memoryRoom_ += static_cast<std::int64_t>(bytes) - static_cast<std::int64_t>(memoryBudget_);
  memoryBudget_ = bytes;
}

void ScriptMachine::FreeAbove(int top) {
  for (auto slot = stack_.begin() + std::max(top, 0); slot != stack_.end(); ++slot) {
    ScriptValue& value = *slot;
    // Swapping with an empty temporary releases the heap block, which clear() would keep.
    if (value.text.capacity() > 15) std::string().swap(value.text);
    if (value.items.capacity() > 0) std::vector<ScriptValue>().swap(value.items);
  }
}

// The budget ran out before the instruction at `pc`, which is where the call stopped.
void ScriptMachine::StepsSpent(int pc) {
  // Recorded here because pc has not yet moved past the instruction. The handler in Run, which
  // otherwise takes pc - 1, leaves a position that is already set alone.
  failedAt_ = pc;
  throw ScriptAbort("Script stopped after " + std::to_string(stepBudget_) +
                    " steps without ending");
}

// Turns a script index into a position by taking off the array's lower bound: with a low of 5,
// index 7 is item 2. The result points into the items vector, so it holds only until that vector
// is resized.
ScriptValue& ScriptMachine::Element(ScriptValue& array, int shape, std::int64_t index) {
  const std::int64_t at = index - module_.arrays[shape].low;
  if (at < 0 || at >= static_cast<std::int64_t>(array.items.size()))
    throw ScriptRuntimeError("Range check error");
  return array.items[static_cast<std::size_t>(at)];
}

// Expects the arguments to be on the stack already. They become the frame's first slots and the
// locals follow: with top_ 12, two parameters and three locals, base is 10, the locals are slots
// 12 to 14 and top_ becomes 15. Both limits are checked before anything changes.
inline void ScriptMachine::Enter(int index, int returnTo) {
  const Facts& facts = facts_[index];
  if (static_cast<int>(frames_.size()) >= depthLimit_)
    throw ScriptAbort("Stack overflow: calls nested deeper than " + std::to_string(depthLimit_));
  if (top_ + facts.locals >= kStackSlots) throw ScriptRuntimeError("Stack overflow");
  const int base = top_ - facts.parameters;
  ScriptValue* locals = stack_.data() + top_;
  if (facts.wordLocals) {
    // Text and items of an earlier value may stay behind in these slots, which does no harm while
    // the code reads them as words.
    for (int i = 0; i < facts.locals; ++i) locals[i].integer = 0, locals[i].real = 0;
  } else {
    for (int i = 0; i < facts.locals; ++i) Clear(locals[i]);
  }
  top_ += facts.locals;
  frames_.push_back({index, base, returnTo});
}

// May be entered while an outer Run is waiting in a host callback. It notes the stack top, frame
// depth and handler count on entry, and a failure puts those three back so that the outer call
// finds its state unchanged.
ScriptCallResult ScriptMachine::Call(int index, std::span<const ScriptValue> arguments) {
  ScriptCallResult result;
  // The lookup stands before the try block, so an index outside the module leaves as
  // std::out_of_range and not as an error in the result.
  const ScriptFunction& function = module_.functions.at(static_cast<std::size_t>(index));
  if (arguments.size() != function.parameters.size()) {
    result.error = "Wrong number of arguments for " + function.name;
    return result;
  }
  const int startTop = top_;
  const std::size_t startDepth = frames_.size();
  const std::size_t startHandlers = handlers_.size();
  try {
    for (const ScriptValue& argument : arguments) {
      ScriptValue& slot = Push();
      slot = argument;
      // A pointer in the caller's value means nothing on this stack, so it is dropped.
      slot.reference = nullptr;
    }
    // The return position -1 is not jumped to, because Run stops when the frame depth is back at
    // startDepth, before it would use it.
    Enter(index, -1);
    Run(static_cast<int>(startDepth));
    result.ok = true;
    if (function.result != ScriptType::Void) {
      // Run leaves a result in the slot where the first argument stood, so taking it off brings
      // top_ back to startTop.
      ScriptValue& value = stack_[--top_];
      if (IsWordType(function.result)) {  // the slot's other fields may hold an earlier value
        result.value.integer = value.integer;
        result.value.real = value.real;
      } else {
        result.value = std::move(value);
        result.value.reference = nullptr;
      }
    }
  } catch (const ScriptRuntimeError& error) {
    result.error = error.what();
  } catch (const std::bad_alloc&) {
    result.error = kOutOfMemory;
  } catch (const std::length_error&) {
    result.error = kOutOfMemory;
  }
  if (!result.ok) {
    // failedAt_ stays -1 when the failure came before any instruction ran, such as too many
    // arguments for the stack, and the row then keeps its default. It is reset afterwards so that
    // a later failure does not report this position.
    if (failedAt_ >= 0) result.row = module_.rows[static_cast<std::size_t>(failedAt_)];
    failedAt_ = -1;
    frames_.resize(startDepth);
    handlers_.resize(startHandlers);
    top_ = startTop;
    FreeAbove(top_);  // what the ended call left on the stack
  }
  return result;
}

namespace {

// Kept out of line and marked cold so that the overflow path adds little to the code of each push.
[[noreturn, gnu::cold]] void StackOverflow() { throw ScriptRuntimeError("Stack overflow"); }

// Rounds toward zero, so -7 by 2 gives -3. The lowest Integer divided by -1 gives 2147483648,
// which fits in 64 bits and is then wrapped to -2147483648.
std::int64_t Divide(std::int64_t left, std::int64_t right) {
  if (right == 0) throw ScriptRuntimeError("Division by zero");
  return WrapScriptInteger(left / right);
}

// The remainder takes the sign of the left operand: -7 by 2 gives -1.
std::int64_t Modulo(std::int64_t left, std::int64_t right) {
  if (right == 0) throw ScriptRuntimeError("Division by zero");
  return WrapScriptInteger(left % right);
}

// Int64 division; the one quotient that does not fit wraps as the hardware's would.
std::int64_t DivideWide(std::int64_t left, std::int64_t right) {
  if (right == 0) throw ScriptRuntimeError("Division by zero");
  // Dividing the lowest Int64 by -1 is undefined in C++ and can trap on the processor. Unsigned
  // negation gives the same answer for every other value and wraps for that one.
  if (right == -1) return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(left));
  return left / right;
}

std::int64_t ModuloWide(std::int64_t left, std::int64_t right) {
  if (right == 0) throw ScriptRuntimeError("Division by zero");
  // Any remainder by -1 is 0, and answering directly avoids the same overflow for the lowest
  // Int64.
  return right == -1 ? 0 : left % right;
}

}  // namespace

// Runs the frame on top of frames_ until a return brings the depth down to stopDepth. Slots carry
// no type tag, so each instruction must read the field that the one before it wrote.
void ScriptMachine::Run(int stopDepth) {
  using O = ScriptOp;
  const ScriptInstruction* code = module_.code.data();
  const double* reals = module_.reals.data();
  // The next instruction; a pointer, so that a step needs no index arithmetic.
  const ScriptInstruction* pc = code + module_.functions[frames_.back().function].entry;
  int base = frames_.back().base;
  // The loop's own copy of the stack top. Calls, host callbacks and library routines get it
  // through top_, so it is written back before them and once more on return.
  int top = top_;
  // Each Run starts its own count. It carries on when an error is caught, so a script cannot gain
  // steps by looping through its try blocks.
  long long steps = stepBudget_;
  ScriptValue* s = stack_.data();
  ScriptValue* g = globals_.data();
  const std::size_t ownHandlers = handlers_.size();  // those below belong to an outer call
// Yields the next free slot and moves top, so it may appear only once per push. The s[0] after the
// throwing call is not reached; it gives both branches the same type, which lets the macro be
// assigned to.
#define PUSHED (top < kStackSlots ? s[top++] : (StackOverflow(), s[0]))
  // The try block encloses the inner loop, so ordinary steps do not enter it anew. The outer loop
  // is there to start again after an error has been given to a script handler.
  for (;;) {
    try {
      for (;;) {
        // A budget of 3 runs three instructions and stops before the fourth.
        if (--steps < 0) StepsSpent(static_cast<int>(pc - code));
        // pc moves on before the instruction runs. Jumps simply overwrite it, a call saves it as
        // the return position, and the error paths subtract 1 to find the instruction that failed.
        const ScriptInstruction& instruction = *pc++;
        const int a = instruction.operand;
        switch (instruction.op) {
          case O::PushInteger: PUSHED.integer = a; break;
          case O::PushReal: PUSHED.real = reals[a]; break;
          case O::PushText:
            // The charge comes before the copy, so a script over its budget stops before the
            // memory is taken. The same order holds for the other loads of whole values.
            Charge(module_.texts[a].size(), top);
            PUSHED.text = module_.texts[a];
            break;
          case O::LoadGlobal:
            Charge(ValueBytes(g[a]), top);
            PUSHED = g[a];
            break;
          // Moving takes over the text and items instead of copying them, so nothing new is
          // charged.
          case O::StoreGlobal: g[a] = std::move(s[--top]); break;
          case O::LoadLocal: {
            Charge(ValueBytes(s[base + a]), top);
            ScriptValue& slot = PUSHED;
            slot = s[base + a];
            break;
          }
          case O::StoreLocal: s[base + a] = std::move(s[--top]); break;
          case O::LoadIndirect: {
            const ScriptValue* target = s[base + a].reference;
            // The size is that of the variable referred to, not of the slot holding the reference.
            Charge(ValueBytes(*target), top);
            PUSHED = *target;
            break;
          }
          case O::StoreIndirect: {
            ScriptValue* target = s[base + a].reference;
            *target = std::move(s[--top]);
            break;
          }
#define SCRIPT_COPY_WORD(to, from)   \
  {                                  \
    ScriptValue& into = (to);        \
    const ScriptValue& out = (from); \
    into.integer = out.integer;      \
    into.real = out.real;            \
  }
          // The Word forms copy just the two numeric fields, which spares word types the cost of
          // string and vector assignment. What else the target slot holds is left alone.
          case O::LoadGlobalWord: SCRIPT_COPY_WORD(PUSHED, g[a]) break;
          case O::StoreGlobalWord: --top; SCRIPT_COPY_WORD(g[a], s[top]) break;
          case O::LoadLocalWord: SCRIPT_COPY_WORD(PUSHED, s[base + a]) break;
          case O::StoreLocalWord: --top; SCRIPT_COPY_WORD(s[base + a], s[top]) break;
          case O::LoadIndirectWord: SCRIPT_COPY_WORD(PUSHED, *s[base + a].reference) break;
          case O::StoreIndirectWord: --top; SCRIPT_COPY_WORD(*s[base + a].reference, s[top]) break;
          case O::MoveLocalWord: SCRIPT_COPY_WORD(s[base + a], s[base + instruction.b]) break;
          case O::IncrementLocal: {
            std::int64_t& value = s[base + a].integer;
            // The step may be negative as well as positive, and the sum wraps like any other
            // Integer sum.
            value = WrapScriptInteger(value + instruction.b);
            break;
          }
          // Plain pointers into the globals and the stack are good here because neither vector is
          // resized while the loop runs.
          case O::AddressGlobal: PUSHED.reference = &g[a]; break;
          case O::AddressLocal: PUSHED.reference = &s[base + a]; break;
          // Passes on the reference a slot already holds, so the new reference leads to the final
          // variable and not to the slot in between.
          case O::AddressIndirect: PUSHED.reference = s[base + a].reference; break;
          case O::AddressOuter: {
            // Walks from the newest frame outward to the latest activation of function b, whose
            // local a is wanted. When the enclosing routine has called itself, its innermost
            // activation is the one found.
            std::size_t frame = frames_.size();
            while (frame > 0 && frames_[frame - 1].function != instruction.b) --frame;
            if (frame == 0) throw ScriptRuntimeError("Nested routine called outside its routine");
            PUSHED.reference = &s[frames_[frame - 1].base + a];
            break;
          }
          case O::FollowReference: s[top - 1].reference = s[top - 1].reference->reference; break;
          case O::StoreBelow:
            // Here the address lies on top and the value beneath it, the reverse of StoreThrough.
            // After the subtraction they are s[top + 1] and s[top].
            top -= 2;
            *s[top + 1].reference = std::move(s[top]);
            break;
          case O::StoreBelowWord: {
            top -= 2;
            ScriptValue& target = *s[top + 1].reference;
            target.integer = s[top].integer;
            target.real = s[top].real;
            break;
          }
          // Dropping to float precision and back changes the value that later steps see: 0.1
          // becomes about 0.100000001490116.
          case O::RoundToSingle: s[top - 1].real = static_cast<float>(s[top - 1].real); break;
          case O::IntegerToReal: {
            // The operand says how far below the top the value lies. With 1, the left operand can
            // be converted after the right one has been pushed.
            ScriptValue& value = s[top - 1 - a];
            value.real = static_cast<double>(value.integer);
            break;
          }
          case O::CharToText: {
            ScriptValue& value = s[top - 1 - a];
            // assign replaces any text left over in the slot, where appending would add to it.
            value.text.assign(1, static_cast<char>(value.integer));
            break;
          }
// The six operand forms of one binary operation on the field `field`; `expression` combines
// `left` and `right`.
#define SCRIPT_BINARY_FORMS(name, field, constant, expression) \
  case O::name: {                                              \
    const auto right = s[--top].field;                         \
    auto& result = s[top - 1].field;                           \
    const auto left = result;                                  \
    result = (expression);                                     \
    break;                                                     \
  }                                                            \
  case O::name##K: {                                           \
    const auto right = constant(a);                            \
    auto& result = s[top - 1].field;                           \
    const auto left = result;                                  \
    result = (expression);                                     \
    break;                                                     \
  }                                                            \
  case O::name##L: {                                           \
    const auto right = s[base + a].field;                      \
    auto& result = s[top - 1].field;                           \
    const auto left = result;                                  \
    result = (expression);                                     \
    break;                                                     \
  }                                                            \
  case O::name##LK: {                                          \
    const auto left = s[base + a].field;                       \
    const auto right = constant(instruction.b);                \
    PUSHED.field = (expression);                               \
    break;                                                     \
  }                                                            \
  case O::name##LL: {                                          \
    const auto left = s[base + a].field;                       \
    const auto right = s[base + instruction.b].field;          \
    PUSHED.field = (expression);                               \
    break;                                                     \
  }                                                            \
  case O::name##KL: {                                          \
    const auto left = constant(a);                             \
    const auto right = s[base + instruction.b].field;          \
    PUSHED.field = (expression);                               \
    break;                                                     \
  }
// An integer constant is the operand itself, widened so that the arithmetic is done in 64 bits.
#define SCRIPT_INTEGER_CONSTANT(operand) static_cast<std::int64_t>(operand)
// A real does not fit in an operand, so the operand is an index into the module's table of reals.
#define SCRIPT_REAL_CONSTANT(operand) reals[operand]
            // The sum, difference or product of two 32-bit values fits in 64 bits, so overflow
            // shows up only in the wrap: 2147483647 + 1 gives -2147483648. The shifts below go
            // through an unsigned 32-bit value, so -8 shifted right by 1 gives 2147483644, and a
            // count of 33 acts as 1. Real division has no zero check and yields infinity or NaN.
            SCRIPT_BINARY_FORMS(AddInteger, integer, SCRIPT_INTEGER_CONSTANT,
                                WrapScriptInteger(left + right))
            SCRIPT_BINARY_FORMS(SubtractInteger, integer, SCRIPT_INTEGER_CONSTANT,
                                WrapScriptInteger(left - right))
            SCRIPT_BINARY_FORMS(MultiplyInteger, integer, SCRIPT_INTEGER_CONSTANT,
                                WrapScriptInteger(left * right))
            SCRIPT_BINARY_FORMS(DivideInteger, integer, SCRIPT_INTEGER_CONSTANT,
                                Divide(left, right))
            SCRIPT_BINARY_FORMS(ModuloInteger, integer, SCRIPT_INTEGER_CONSTANT,
                                Modulo(left, right))
            SCRIPT_BINARY_FORMS(AndBits, integer, SCRIPT_INTEGER_CONSTANT, left & right)
            SCRIPT_BINARY_FORMS(OrBits, integer, SCRIPT_INTEGER_CONSTANT, left | right)
            SCRIPT_BINARY_FORMS(XorBits, integer, SCRIPT_INTEGER_CONSTANT, left ^ right)
            SCRIPT_BINARY_FORMS(ShiftLeft, integer, SCRIPT_INTEGER_CONSTANT,
                                WrapScriptInteger(static_cast<std::uint32_t>(left) << (right & 31)))
            SCRIPT_BINARY_FORMS(ShiftRight, integer, SCRIPT_INTEGER_CONSTANT,
                                WrapScriptInteger(static_cast<std::uint32_t>(left) >> (right & 31)))
            SCRIPT_BINARY_FORMS(AddReal, real, SCRIPT_REAL_CONSTANT, left + right)
            SCRIPT_BINARY_FORMS(SubtractReal, real, SCRIPT_REAL_CONSTANT, left - right)
            SCRIPT_BINARY_FORMS(MultiplyReal, real, SCRIPT_REAL_CONSTANT, left * right)
            SCRIPT_BINARY_FORMS(DivideReal, real, SCRIPT_REAL_CONSTANT, left / right)
#undef SCRIPT_BINARY_FORMS
// The six operand forms of a comparison that jumps to c when it does not hold; the forms that
// read the stack pop what they read.
#define SCRIPT_JUMP_FORMS(name, field, constant, test) \
  case O::name: {                                      \
    const auto right = s[--top].field;                 \
    const auto left = s[--top].field;                  \
    if (!(test)) pc = code + instruction.c;            \
    break;                                             \
  }                                                    \
  case O::name##K: {                                   \
    const auto right = constant(a);                    \
    const auto left = s[--top].field;                  \
    if (!(test)) pc = code + instruction.c;            \
    break;                                             \
  }                                                    \
  case O::name##L: {                                   \
    const auto right = s[base + a].field;              \
    const auto left = s[--top].field;                  \
    if (!(test)) pc = code + instruction.c;            \
    break;                                             \
  }                                                    \
  case O::name##LK: {                                  \
    const auto left = s[base + a].field;               \
    const auto right = constant(instruction.b);        \
    if (!(test)) pc = code + instruction.c;            \
    break;                                             \
  }                                                    \
  case O::name##LL: {                                  \
    const auto left = s[base + a].field;               \
    const auto right = s[base + instruction.b].field;  \
    if (!(test)) pc = code + instruction.c;            \
    break;                                             \
  }                                                    \
  case O::name##KL: {                                  \
    const auto left = constant(a);                     \
    const auto right = s[base + instruction.b].field;  \
    if (!(test)) pc = code + instruction.c;            \
    break;                                             \
  }
#define SCRIPT_JUMP_COMPARISONS(type, field, constant)                         \
  SCRIPT_JUMP_FORMS(JumpUnlessEqual##type, field, constant, left == right)     \
  SCRIPT_JUMP_FORMS(JumpUnlessNotEqual##type, field, constant, left != right)  \
  SCRIPT_JUMP_FORMS(JumpUnlessLess##type, field, constant, left < right)       \
  SCRIPT_JUMP_FORMS(JumpUnlessGreater##type, field, constant, left > right)    \
  SCRIPT_JUMP_FORMS(JumpUnlessLessEqual##type, field, constant, left <= right) \
  SCRIPT_JUMP_FORMS(JumpUnlessGreaterEqual##type, field, constant, left >= right)
            SCRIPT_JUMP_COMPARISONS(Integer, integer, SCRIPT_INTEGER_CONSTANT)
            SCRIPT_JUMP_COMPARISONS(Real, real, SCRIPT_REAL_CONSTANT)
#undef SCRIPT_JUMP_COMPARISONS
#undef SCRIPT_JUMP_FORMS
#undef SCRIPT_INTEGER_CONSTANT
#undef SCRIPT_REAL_CONSTANT
          case O::NegateInteger: s[top - 1].integer = WrapScriptInteger(-s[top - 1].integer); break;
          // The complement of a sign-extended 32-bit value stays in range, so no wrap is needed: 5
          // becomes -6.
          case O::NotBits: s[top - 1].integer = ~s[top - 1].integer; break;
          // Logical rather than bitwise: 0 becomes 1 and any other value becomes 0.
          case O::NotBoolean: s[top - 1].integer = !s[top - 1].integer; break;
          case O::NegateReal: s[top - 1].real = -s[top - 1].real; break;
          case O::Concatenate:
            // Charged while top still covers the right operand, because a recount empties
            // everything from top upward and the text would be lost before it is appended.
            Charge(s[top - 1].text.size(), top);
            --top;
            s[top - 1].text += s[top].text;
            break;
          case O::ConcatenateChar:
            Charge(1, top);
            --top;
            s[top - 1].text += static_cast<char>(s[top].integer);
            break;
          case O::AppendText:
            Charge(s[top - 1].text.size(), top);
            --top;
            // Grows the variable in place through its reference, so its existing text is not
            // copied to the stack and back.
            s[top - 1].reference->text += s[top].text;
            break;
          case O::AppendChar:
            Charge(1, top);
            --top;
            s[top - 1].reference->text += static_cast<char>(s[top].integer);
            break;
          case O::CompareInteger:
            --top;
            s[top - 1].integer =
                Compare(static_cast<ScriptComparison>(a), s[top - 1].integer, s[top].integer);
            break;
          case O::CompareReal:
            --top;
            // The answer goes into the integer field although the operands were reals. For NaN it
            // agrees with the fused jumps, which negate the whole test instead of using the
            // opposite operator.
            s[top - 1].integer =
                Compare(static_cast<ScriptComparison>(a), s[top - 1].real, s[top].real);
            break;
          case O::CompareText:
            --top;
            // CompareBytes gives -1, 0 or 1, and comparing that with 0 answers all six operators.
            s[top - 1].integer = Compare(static_cast<ScriptComparison>(a),
                                         CompareBytes(s[top - 1].text, s[top].text), 0);
            break;
          case O::TextCharAt: {
            const std::int64_t index = s[--top].integer;
            ScriptValue& text = s[top - 1];
            text.integer = CharAt(text.text, index);
            break;
          }
          // Reads the character straight from the variable, so the string need not be copied onto
          // the stack first. The index slot becomes the result slot.
          case O::GlobalCharAt: s[top - 1].integer = CharAt(g[a].text, s[top - 1].integer); break;
          case O::LocalCharAt:
            s[top - 1].integer = CharAt(s[base + a].text, s[top - 1].integer);
            break;
          case O::StoreTextChar: {
            // The slots are, from the bottom, the string's reference, the index and the character.
            // The character is replaced in place, so the length stays the same and nothing is
            // charged.
            top -= 3;
            std::string& text = s[top].reference->text;
            const std::int64_t index = s[top + 1].integer;
            if (index < 1 || index > static_cast<std::int64_t>(text.size()))
              throw ScriptRuntimeError("Range check error");
            text[static_cast<std::size_t>(index - 1)] = static_cast<char>(s[top + 2].integer);
            break;
          }
          case O::MakeValue:
            // The prototype is copied whole, including nested items, and its size was worked out
            // in the constructor.
            Charge(prototypeBytes_[a], top);
            *s[--top].reference = module_.prototypes[a];
            break;
          // The field number comes from the instruction and not from a script value, so it is not
          // range checked. The items must already exist, as they do in a value copied from its
          // prototype.
          case O::AddressField: s[top - 1].reference = &s[top - 1].reference->items[a]; break;
          case O::LoadThrough: {
            Charge(ValueBytes(*s[top - 1].reference), top);
            // The copy is finished before the slot is overwritten, so the source may even lie
            // inside the slot's own items.
            ScriptValue value = *s[top - 1].reference;
            s[top - 1] = std::move(value);
            break;
          }
          case O::LoadThroughWord: {
            ScriptValue& slot = s[top - 1];
            const ScriptValue& value = *slot.reference;
            slot.integer = value.integer;
            slot.real = value.real;
            break;
          }
          case O::StoreThrough:
            top -= 2;
            *s[top].reference = std::move(s[top + 1]);
            break;
          case O::StoreThroughWord: {
            top -= 2;
            ScriptValue& target = *s[top].reference;
            target.integer = s[top + 1].integer;
            target.real = s[top + 1].real;
            break;
          }
          case O::SetLength: {
            const std::int64_t length = s[top - 1].integer;
            // The length is weighed by the cells in one item, with at least 1 per item.
            if (length < 0 || length * std::max(instruction.b, 1) > kMaxArrayCells)
              throw ScriptRuntimeError("Range check error");
            std::vector<ScriptValue>& items = s[top - 2].reference->items;
            const std::int64_t added = length - static_cast<std::int64_t>(items.size());
            // Only growth is charged: for each added item, its slot plus the heap bytes of a
            // prototype copy. An array going from 10 items to 15 is charged for 5.
            if (added > 0)
              Charge(static_cast<std::size_t>(added) * (sizeof(ScriptValue) + prototypeBytes_[a]),
                     top);
            top -= 2;
            // Items that remain keep their values, new ones are copies of the prototype, and
            // shrinking drops the tail.
            items.resize(static_cast<std::size_t>(length), module_.prototypes[a]);
            break;
          }
          case O::Narrow: {
            // Operand b is the depth below the top, so a value can be narrowed after others have
            // been pushed over it.
            std::int64_t& value = s[top - 1 - instruction.b].integer;
            value = NarrowScriptInteger(static_cast<ScriptType>(a), value);
            break;
          }
          case O::ArrayLength:
            s[top - 1].integer = static_cast<std::int64_t>(s[top - 1].reference->items.size());
            break;
          case O::ItemCount: {
            ScriptValue& array = s[top - 1];
            array.integer = static_cast<std::int64_t>(array.items.size());
            // The array was a copy on the stack and just its count is wanted. The items are freed
            // at once, as the slot now serves as a number and would otherwise go on holding them.
            std::vector<ScriptValue>().swap(array.items);
            break;
          }
          case O::StepThrough: {
            top -= 2;
            std::int64_t& value = s[top].reference->integer;
            const auto step = static_cast<std::uint64_t>(s[top + 1].integer);
            const std::uint64_t sum =
                static_cast<std::uint64_t>(value) + (instruction.b > 0 ? step : 0 - step);
            value = NarrowScriptInteger(static_cast<ScriptType>(a), static_cast<std::int64_t>(sum));
            break;
          }
          // A 64-bit constant does not fit in an operand, so it is looked up in a table of its
          // own.
          case O::PushWide: PUSHED.integer = module_.wides[a]; break;
#define SCRIPT_INT64_BINARY(name, expression)    \
  case O::name: {                                \
    const std::int64_t right = s[--top].integer; \
    std::int64_t& result = s[top - 1].integer;   \
    const std::int64_t left = result;            \
    result = (expression);                       \
    break;                                       \
  }
            // The Int64 operations go through unsigned values, where wrapping is defined, so
            // 9223372036854775807 + 1 gives -9223372036854775808. Shift counts are taken modulo
            // 64, and shifting right fills with zeros, so a negative number becomes positive for
            // any count from 1 to 63.
            SCRIPT_INT64_BINARY(AddInt64,
                                static_cast<std::int64_t>(static_cast<std::uint64_t>(left) +
                                                          static_cast<std::uint64_t>(right)))
            SCRIPT_INT64_BINARY(SubtractInt64,
                                static_cast<std::int64_t>(static_cast<std::uint64_t>(left) -
                                                          static_cast<std::uint64_t>(right)))
            SCRIPT_INT64_BINARY(MultiplyInt64,
                                static_cast<std::int64_t>(static_cast<std::uint64_t>(left) *
                                                          static_cast<std::uint64_t>(right)))
            SCRIPT_INT64_BINARY(DivideInt64, DivideWide(left, right))
            SCRIPT_INT64_BINARY(ModuloInt64, ModuloWide(left, right))
            SCRIPT_INT64_BINARY(
                ShiftLeftInt64,
                static_cast<std::int64_t>(static_cast<std::uint64_t>(left) << (right & 63)))
            SCRIPT_INT64_BINARY(
                ShiftRightInt64,
                static_cast<std::int64_t>(static_cast<std::uint64_t>(left) >> (right & 63)))
#undef SCRIPT_INT64_BINARY
          case O::NegateInt64:
            // The lowest Int64 has no positive counterpart and comes out as itself.
            s[top - 1].integer =
                static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(s[top - 1].integer));
            break;
          case O::TryEnter:
            // Notes where the handler starts, how many frames are live and how high the stack is,
            // which is all that is needed to resume there after an error in a deeper call.
            handlers_.push_back({instruction.c, static_cast<int>(frames_.size()), top});
            break;
          // One instruction can close several nested try blocks. Return does not touch handlers_,
          // so a routine has to leave its blocks this way before it returns.
          case O::TryLeave: handlers_.resize(handlers_.size() - static_cast<std::size_t>(a)); break;
          // Takes the same path as the machine's own runtime errors, so a handler in this Run
          // catches both alike.
          case O::Raise: throw ScriptRuntimeError(s[top - 1].text);
          case O::LoadElement: {
            // The array's reference lies below the index. The operand picks the array shape, which
            // supplies the lower bound.
            const ScriptValue& element = Element(*s[top - 2].reference, a, s[top - 1].integer);
            Charge(ValueBytes(element), top);
            --top;
            s[top - 1] = element;
            break;
          }
          case O::StoreElement:
            top -= 3;
            // Reference, index and value were pushed in that order. The value is moved into the
            // element, so it is not charged again.
            Element(*s[top].reference, a, s[top + 1].integer) = std::move(s[top + 2]);
            break;
          case O::AddressElement:
            --top;
            s[top - 1].reference = &Element(*s[top - 1].reference, a, s[top].integer);
            break;
          case O::LoadGlobalElement:
            // The index slot is also the target. Element has read the index by the time the macro
            // writes the slot, so no other slot is needed.
            SCRIPT_COPY_WORD(s[top - 1], Element(g[a], instruction.b, s[top - 1].integer)) break;
          case O::LoadLocalElement:
            SCRIPT_COPY_WORD(s[top - 1], Element(s[base + a], instruction.b, s[top - 1].integer))
            break;
          case O::LoadGlobalElementAtLocal:
            // The index comes from local c, which saves pushing it. If the index is out of range
            // the new slot has already been taken, and the handler's saved top puts that right.
            SCRIPT_COPY_WORD(PUSHED, Element(g[a], instruction.b, s[base + instruction.c].integer))
            break;
          case O::LoadLocalElementAtLocal:
            SCRIPT_COPY_WORD(PUSHED,
                             Element(s[base + a], instruction.b, s[base + instruction.c].integer))
            break;
          case O::StoreGlobalElement:
            top -= 2;
            SCRIPT_COPY_WORD(Element(g[a], instruction.b, s[top].integer), s[top + 1]) break;
          case O::StoreLocalElement:
            top -= 2;
            SCRIPT_COPY_WORD(Element(s[base + a], instruction.b, s[top].integer), s[top + 1]) break;
#undef SCRIPT_COPY_WORD
          case O::Jump: pc = code + instruction.c; break;
          case O::JumpIfFalse:
            if (!s[--top].integer) pc = code + instruction.c;
            break;
          case O::JumpIfTrue:
            if (s[--top].integer) pc = code + instruction.c;
            break;
          case O::AndThen:
            // A false left side stays on the stack as the answer and the right side is skipped. A
            // true one is popped, so the right side's value becomes the answer. OrElse does the
            // same for true.
            if (!s[top - 1].integer) pc = code + instruction.c;
            else --top;
            break;
          case O::OrElse:
            if (s[top - 1].integer) pc = code + instruction.c;
            else --top;
            break;
          // A counter stops at its limit rather than stepping past it, so it never wraps.
          case O::ForUpLocal: {
            // For a loop from 1 to 3, the test after each pass moves the counter to 2 and then 3,
            // and at 3 it falls through. The test is for equality, so the loop must not be entered
            // with the counter already past its limit.
            std::int64_t& counter = s[base + a].integer;
            if (counter != s[base + instruction.b].integer) ++counter, pc = code + instruction.c;
            break;
          }
          case O::ForDownLocal: {
            std::int64_t& counter = s[base + a].integer;
            if (counter != s[base + instruction.b].integer) --counter, pc = code + instruction.c;
            break;
          }
          case O::ForUpGlobal: {
            // Both the counter and the limit are globals here, so b indexes g and not the frame.
            std::int64_t& counter = g[a].integer;
            if (counter != g[instruction.b].integer) ++counter, pc = code + instruction.c;
            break;
          }
          case O::ForDownGlobal: {
            std::int64_t& counter = g[a].integer;
            if (counter != g[instruction.b].integer) --counter, pc = code + instruction.c;
            break;
          }
          case O::Call:
            top_ = top;
            // pc already points past the call, which makes it the return position. It is changed
            // only after Enter succeeds, so a stack overflow is reported at the calling
            // instruction.
            Enter(a, static_cast<int>(pc - code));
            top = top_;
            pc = code + facts_[a].entry;
            base = frames_.back().base;
            break;
          case O::CallHost: {
            // The host's signature decides how many slots are taken as arguments, and the callback
            // sees them in the order they were pushed.
            const ScriptHostFunction& host = hosts_[a];
            const int count = static_cast<int>(host.signature.parameters.size());
            top -= count;
            top_ = top;
            ScriptValue value =
                host.callback(ScriptArguments{s + top, static_cast<std::size_t>(count)});
            // A host result's size is known only afterwards. The arguments may be emptied by a
            // recount at this point, but the result is held in a local variable and is unaffected.
            Charge(ValueBytes(value), top);
            if (host.signature.result != ScriptType::Void) {
              // Hosts hand back a double, so a Single result is rounded here to match stored
              // Single values.
              if (host.signature.result == ScriptType::Single)
                value.real = static_cast<float>(value.real);
              PUSHED = std::move(value);
            }
            break;
          }
          case O::CallLibrary: {
            // What the call takes is counted before it runs when the arguments say how much that
            // is, else its result after it.
            const ScriptLibraryRoutine& routine = ScriptLibraryRoutines()[a];
            const int first = top - static_cast<int>(routine.parameters.size());
            // Charged before top is lowered, so a recount cannot empty the arguments the routine
            // is about to read.
            if (routine.size) Charge(routine.size(s + first), top);
            top = first;
            top_ = top;
            ScriptValue value = routine.body(s + top);
            if (!routine.size) Charge(ValueBytes(value), top);
            if (routine.result != ScriptType::Void) PUSHED = std::move(value);
            break;
          }
          case O::FormatText: {
            // The format text lies lowest, followed by two slots for each of the a arguments. With
            // a at 3 and top at 20, first is 13, the arguments fill slots 14 to 19, and the result
            // replaces slot 13.
            const int first = top - 2 * a - 1;
            // Built in a separate string because the format text is still being read from the slot
            // that takes the result.
            std::string text = FormatScriptText(s[first].text, s + first + 1, a);
            Charge(text.size(), top);
            s[first].text = std::move(text);
            top = first + 1;
            break;
          }
          case O::Return: {
            // Copied, because the entry is popped before its fields are used.
            const Frame frame = frames_.back();
            const Facts& facts = facts_[frame.function];
            frames_.pop_back();
            if (facts.result == ScriptType::Void) {
              top = frame.base;
            } else {
              ScriptValue& result = s[frame.base];
              // The result is the first local, right after the parameters, and moves down to the
              // frame's base. With base 10 and two parameters it goes from slot 12 to slot 10, and
              // top becomes 11. Without parameters both are the same slot, so the move is skipped.
              ScriptValue& value = s[frame.base + facts.parameters];
              if (IsWordType(facts.result)) {
                result.integer = value.integer;
                result.real = value.real;
              } else if (facts.parameters > 0) {
                result = std::move(value);
              }
              // The base slot may have held a reference parameter, whose pointer must not go along
              // with the result.
              result.reference = nullptr;
              top = frame.base + 1;
            }
            // Checked before returnTo is used, since the frame that Call entered carries -1 there.
            if (static_cast<int>(frames_.size()) == stopDepth) {
              top_ = top;
              return;
            }
            pc = code + frame.returnTo;
            base = frames_.back().base;
            break;
          }
          // Leaves the slot's contents in place. They are overwritten by a later push or released
          // by FreeAbove.
          case O::Pop: --top; break;
        }
      }
    } catch (const ScriptAbort&) {
      // Handlers are not consulted here, so a script's try block cannot hold on to a call that has
      // run out of steps, memory or depth.
      if (failedAt_ < 0) failedAt_ = static_cast<int>(pc - code - 1);
      throw;
    } catch (const std::bad_alloc&) {  // nothing the machine allocates may end its host
      failedAt_ = static_cast<int>(pc - code - 1);
      // Turned into an abort so that running out of memory also passes by the script's own
      // handlers.
      throw ScriptAbort(kOutOfMemory);
    } catch (const std::length_error&) {
      failedAt_ = static_cast<int>(pc - code - 1);
      throw ScriptAbort(kOutOfMemory);
    } catch (const ScriptRuntimeError& error) {
      // The innermost try block of this call takes it: its frame and stack come back and its
      // handler starts with the message on the stack.
      if (handlers_.size() <= ownHandlers) {
        failedAt_ = static_cast<int>(pc - code - 1);
        throw;
      }
      const Handler handler = handlers_.back();
      // Removed before the handler's code starts, so an error raised inside that code goes to the
      // next block outward.
      handlers_.pop_back();
      frames_.resize(static_cast<std::size_t>(handler.depth));
      top = handler.top;
      // The message takes the place of whatever the failed code had left above the saved top.
      PUSHED.text = error.what();
      pc = code + handler.target;
      // The handler may belong to a caller of the routine that failed, so the base is read again
      // from the frame that is now on top.
      base = frames_.back().base;
    }
  }
#undef PUSHED
}

}  // namespace Platform
