// Statements: assignment (appending to a String in place), calls, if, while, repeat, for, case,
// break, continue, exit, try..except, try..finally and raise.
#include <algorithm>

#include "Platform/Script/ScriptCompilerPass.h"

namespace Platform::ScriptCompilation {

// A loop's body, with its break and continue jumps sent to their targets.
template <typename Body, typename Close>
void ScriptCompilerPass::LoopBody(Body body, int continueTarget, Close close) {
  // Notes how many try blocks are open before the body. A break or continue inside then ends just
  // the try blocks opened within this loop: with 1 open here and 3 open at the break, it leaves 2.
  loops_.push_back({{}, {}, tries_.size()});
  body();
  // The body is finished, so Here() is the first instruction that close will emit. A target of -1
  // sends continue there, which a for loop needs to reach its step; while passes the address of
  // its condition instead.
  for (int jump : loops_.back().continues)
    PatchTo(jump, continueTarget >= 0 ? continueTarget : Here());
  // Copied because pop_back destroys the loop's record, while the break jumps can be patched only
  // after close has emitted the jump back. Patched earlier, a break would land on that jump and go
  // round again.
  const auto breaks = loops_.back().breaks;
  loops_.pop_back();
  close();
  for (int jump : breaks) PatchTo(jump, Here());
}

// Compiles statements separated by ";" and consumes the closing word itself; the opening word must
// already be consumed. Empty statements are allowed, so a ";" just before the closing word does no
// harm.
void ScriptCompilerPass::StatementList(const char* closing) {
  Statement();
  while (Accept(";")) Statement();
  // At the end of the source the closing word is what is missing. Anywhere else a further
  // statement has begun without a separator, so the message asks for ";".
  if (!Accept(closing)) FailExpected(Peek().kind == ScriptTokenKind::End ? Upper(closing) : "';'");
}

// Compiles one statement and stops at the token after it, leaving the ";" for the caller. A token
// that cannot start a statement is left unread, and the caller's check for ";" or a closing word
// then reports it.
void ScriptCompilerPass::Statement() {
  const Nesting nesting(*this);
  // Function 0 is the main block. Initializers still waiting are flushed before its next statement
  // compiles, so that statement's code follows theirs.
  if (function_ == 0 && !initializers_.empty()) FlushInitializers();
  const ScriptToken& token = Peek();
  if (token.kind != ScriptTokenKind::Name) return;  // the empty statement
  // A reference, read again after Next() in the branch for break and continue, so the token's text
  // must not change while its statement compiles.
  const std::string& word = token.text;
  if (word == "begin") {
    Next();
    StatementList("end");
  } else if (word == "if") {
    Next();
    Condition();
    ExpectKeyword("then");
    // The jump is emitted without a target and its position kept; PatchTo fills the target in once
    // the code to be skipped has been emitted.
    const int skip = EmitJump(ScriptOp::JumpIfFalse);
    Statement();
    // An else after nested ifs belongs to the innermost one, because the inner Statement call sees
    // the word first.
    if (Accept("else")) {
      const int over = EmitJump(ScriptOp::Jump);
      // Patched after the jump over the else part is emitted, so a false condition lands on the
      // else part and not on that jump.
      PatchTo(skip, Here());
      Statement();
      PatchTo(over, Here());
    } else {
      PatchTo(skip, Here());
    }
  } else if (word == "while") {
    Next();
    const int top = Here();
    Condition();
    ExpectKeyword("do");
    const int leave = EmitJump(ScriptOp::JumpIfFalse);
    // A continue goes back to top and tests the condition again. The false exit and the breaks
    // both land just after the jump back.
    LoopBody([&] { Statement(); }, top,
             [&] {
               EmitJump(ScriptOp::Jump, top);
               PatchTo(leave, Here());
             });
  } else if (word == "repeat") {
    Next();
    const int top = Here();
    // The loop's record stays open through the until condition, since its continues are patched
    // just before the condition and its breaks after the jump back.
    loops_.push_back({{}, {}, tries_.size()});
    Statement();
    while (Accept(";")) Statement();
    ExpectKeyword("until");
    // A continue goes to the until condition, not to the top of the body, so the loop can still
    // end on that pass.
    for (int jump : loops_.back().continues) PatchTo(jump, Here());
    Condition();
    EmitJump(ScriptOp::JumpIfFalse, top);
    for (int jump : loops_.back().breaks) PatchTo(jump, Here());
    loops_.pop_back();
  } else if (word == "for") {
    ForStatement();
  } else if (word == "case") {
    CaseStatement();
  } else if (word == "break" || word == "continue") {
    if (loops_.empty()) Fail("BREAK and CONTINUE are not allowed outside a loop");
    // TryLeave has to come before the jump, or the blocks being left would still be active at the
    // jump's target.
    LeaveTries(tries_.size() - loops_.back().tries);
    Next();
    // The innermost loop gets the jump; its target stays open until that loop's end is compiled.
    auto& jumps = word == "break" ? loops_.back().breaks : loops_.back().continues;
    jumps.push_back(EmitJump(ScriptOp::Jump));
  } else if (word == "exit") {
    LeaveTries(tries_.size());
    Next();
    if (Accept("(")) {
      const auto& function = module_.functions[function_];
      if (function.result == ScriptType::Void) Fail("Procedures cannot return a value");
      // Parameters take the first slots and the result the next one: with two parameters in slots
      // 0 and 1, the result is slot 2.
      Assign({Symbol::Kind::Local, function.result, static_cast<int>(function.parameters.size())});
      resultSet_ = true;
      Expect(")");
    }
    // The main block returns on the spot. In a routine the exit is a jump whose target is still
    // unknown here, so it is collected in exits_.
    if (function_ == 0) {
      Emit(ScriptOp::Return);
    } else {
      exits_.push_back(EmitJump(ScriptOp::Jump));
    }
  } else if (word == "try") {
    TryStatement();
  } else if (word == "raise") {
    Next();
    // One of these words directly after raise means that no expression follows. The word is not
    // consumed, since the enclosing statement needs it.
    if (IsWord(Peek(), ";") || IsWord(Peek(), "end") || IsWord(Peek(), "else") ||
        IsWord(Peek(), "until")) {
      // exceptions_ has an entry only while a handler's statements are being compiled, and its
      // last entry belongs to the innermost handler.
      if (exceptions_.empty())
        Fail("RAISE without an exception is allowed only in an except block");
      Load(exceptions_.back());  // raises the exception being handled again
    } else {
      const ScriptSourcePlace place = Peek().place;
      const ScriptType raised = Expression();
      if (raised != ScriptType::Exception)
        throw ScriptCompileError(place, Mismatch(raised, ScriptType::Exception));
    }
    // Both branches have left the exception on the stack for this instruction, in the form of its
    // message.
    Emit(ScriptOp::Raise);
  } else if (IsReserved(word)) {
    return;  // end, until, else: the statement was empty
  } else {
    NameStatement();
  }
}

// break, continue and exit end the try blocks they leave; leaving a finally block that way
// would skip its statements, so it is refused.
void ScriptCompilerPass::LeaveTries(std::size_t count) {
  // tries_ has one flag for each open try block, innermost last and true for finally, so this
  // looks at the last `count` blocks.
  if (std::count(tries_.end() - static_cast<std::ptrdiff_t>(count), tries_.end(), true))
    Fail("BREAK, CONTINUE and EXIT cannot leave a try..finally block");
  // One instruction ends all the blocks at once, with their number as its operand. Nothing is
  // emitted when the jump crosses none.
  if (count > 0) Emit(ScriptOp::TryLeave, static_cast<int>(count));
}

// Whether the try block that starts here ends in finally rather than except.
bool ScriptCompilerPass::FinallyFollows() const {
  // Looks ahead without consuming, because a break or exit in the body must know the block's kind
  // before the deciding word is reached. In "try try a finally b end; c except d end" the inner
  // try raises depth to 1, its finally is passed over, its end brings depth back to 0, and except
  // decides.
  int depth = 0;
  for (std::size_t at = at_; at < tokens_.size() && tokens_[at].kind != ScriptTokenKind::End;
       ++at) {
    const ScriptToken& token = tokens_[at];
    if (token.kind != ScriptTokenKind::Name) continue;
    if (token.text == "begin" || token.text == "try" || token.text == "case" ||
        token.text == "record")
      ++depth;
    else if (token.text == "end" && --depth < 0) return false;
    else if (depth == 0 && (token.text == "finally" || token.text == "except"))
      return token.text == "finally";
  }
  // Without a deciding word the answer is false, and TryStatement reports the missing word when it
  // gets there.
  return false;
}

// try ... except [on E: Exception do ...] ... end, or try ... finally ... end. The handler
// starts with the exception's message on the stack.
void ScriptCompilerPass::TryStatement() {
  // The normal path runs the body and then TryLeave; the exception path enters at the address
  // patched into TryEnter. The two paths meet again at the target of `over`.
  Next();
  const int enter = EmitJump(ScriptOp::TryEnter);
  // FinallyFollows scans from the current token, so it has to run after "try" is consumed and
  // before the body is compiled.
  tries_.push_back(FinallyFollows());
  Statement();
  while (Accept(";")) Statement();
  const bool finally = IsWord(Peek(), "finally");
  if (!finally && !IsWord(Peek(), "except")) FailExpected("EXCEPT");
  Next();
  // Popped before the handler or the finally statements are compiled, as the block has ended by
  // then: a break or exit among them counts just the try blocks further out.
  tries_.pop_back();
  Emit(ScriptOp::TryLeave, 1);
  const Symbol message = HiddenVariable(ScriptType::String);
  if (finally) {
    // The statements run after the block ends either way; the exception, if any, goes on.
    const Symbol pending = HiddenVariable(ScriptType::Boolean);
    // Cleared on each normal pass. If an earlier pass raised and an outer handler caught it, the
    // slot still holds 1 and would raise the old message again.
    Emit(ScriptOp::PushInteger, 0);
    Store(pending);
    const int over = EmitJump(ScriptOp::Jump);
    PatchTo(enter, Here());
    // The exception path arrives with the message on the stack; storing it leaves both paths with
    // the same stack where they join.
    Store(message);
    Emit(ScriptOp::PushInteger, 1);
    Store(pending);
    PatchTo(over, Here());
    // The statements are compiled once and serve both paths; afterwards `pending` tells whether to
    // raise the stored message again.
    StatementList("end");
    Load(pending);
    const int done = EmitJump(ScriptOp::JumpIfFalse);
    Load(message);
    Emit(ScriptOp::Raise);
    PatchTo(done, Here());
    return;
  }
  const int over = EmitJump(ScriptOp::Jump);
  PatchTo(enter, Here());
  Store(message);
  // Lets a bare raise find this handler's message. Handlers can nest, so the entry is popped at
  // the end to bring the outer one back.
  exceptions_.push_back(message);
  if (IsWord(Peek(), "on")) {
    Next();
    const ScriptToken& name = ExpectName();
    Expect(":");
    const ScriptToken& type = ExpectName();
    if (type.text != "exception")
      throw ScriptCompileError(type.place, "Unknown type '" + type.spelling + "'");
    ExpectKeyword("do");
    auto& scope = locals_ ? *locals_ : globals_;
    // A name already in this scope is refused; otherwise the erase after the handler would remove
    // the existing symbol.
    if (scope.count(name.text))
      throw ScriptCompileError(name.place, "Duplicate identifier '" + name.spelling + "'");
    // The name gets no slot of its own: it is the hidden message variable seen with the type
    // Exception.
    Symbol exception = message;
    exception.type = ScriptType::Exception;
    scope[name.text] = exception;
    Statement();
    // The name lives just for this statement, so a later handler in the same scope can use it
    // again.
    scope.erase(name.text);
    Accept(";");
    if (Accept("else")) {  // every exception is an Exception: what follows never runs
      StatementList("end");
    } else {
      ExpectKeyword("end");
    }
  } else {
    StatementList("end");
  }
  exceptions_.pop_back();
  PatchTo(over, Here());
}

void ScriptCompilerPass::ForStatement() {
  Next();
  const ScriptToken& name = ExpectName();
  const Symbol* found = Find(name.text);
  if (!found)
    throw ScriptCompileError(name.place, "Identifier not found \"" + name.spelling + "\"");
  // Copied, since the symbol is needed again after the body is compiled, and the body does lookups
  // of its own.
  const Symbol counter = *found;
  if (counter.kind != Symbol::Kind::Local && counter.kind != Symbol::Kind::Global)
    throw ScriptCompileError(name.place, "Illegal counter variable");
  if (!IsOrdinal(counter.type)) throw ScriptCompileError(name.place, "Ordinal expression expected");
  Expect(":=");
  Assign(counter);
  const bool down = Accept("downto");
  if (!down) ExpectKeyword("to");
  // The limit is computed once and kept in a hidden variable, so changes the body makes to the
  // variables it came from do not alter the number of passes.
  const Symbol limitSlot = HiddenVariable(counter.type);
  Assign(limitSlot);
  ExpectKeyword("do");
  const auto compare = [&](ScriptComparison comparison) {
    Load(counter);
    Load(limitSlot);
    Emit(ScriptOp::CompareInteger, static_cast<int>(comparison));
  };
  // Tests for an empty range before the first pass: "for i := 5 to 1" finds 5 greater than 1 and
  // skips the body, leaving i at 5.
  compare(down ? ScriptComparison::Less : ScriptComparison::Greater);
  const int skip = EmitJump(ScriptOp::JumpIfTrue);
  const int top = Here();
  // The counter stops at the limit rather than stepping past it, so a limit at the end of the
  // Integer range cannot wrap around.
  const bool local = counter.kind == Symbol::Kind::Local && limitSlot.kind == Symbol::Kind::Local;
  // The combined step instruction carries two slot numbers, which must both be local or both
  // global. A routine that counts with a global variable has its limit in a local, and takes the
  // longer sequence below.
  if (local || (counter.kind == Symbol::Kind::Global && limitSlot.kind == Symbol::Kind::Global)) {
    LoopBody([&] { Statement(); }, -1,
             [&] {
               const ScriptOp step = local
                                         ? (down ? ScriptOp::ForDownLocal : ScriptOp::ForUpLocal)
                                         : (down ? ScriptOp::ForDownGlobal : ScriptOp::ForUpGlobal);
               // Steps, tests and jumps back to top in a single instruction, which saves the
               // separate loads and compare on each pass.
               Write({step, counter.index, limitSlot.index, top});
             });
    PatchTo(skip, Here());
    return;
  }
  LoopBody([&] { Statement(); }, -1,
           [&] {
             // The test comes before the step: "1 to 3" runs the body with 1, 2 and 3, then finds
             // 3 equal to the limit and leaves without storing 4.
             compare(ScriptComparison::Equal);
             const int done = EmitJump(ScriptOp::JumpIfTrue);
             Load(counter);
             Emit(ScriptOp::PushInteger, 1);
             Emit(down ? ScriptOp::SubtractInteger : ScriptOp::AddInteger);
             Store(counter);
             EmitJump(ScriptOp::Jump, top);
             PatchTo(done, Here());
           });
  PatchTo(skip, Here());
}

// case: the selector is kept in a hidden variable and compared with each label in turn.
void ScriptCompilerPass::CaseStatement() {
  Next();
  const ScriptSourcePlace place = Peek().place;
  const ScriptType type = Expression();
  if (!IsOrdinal(type)) throw ScriptCompileError(place, "Ordinal expression expected");
  const Symbol selector = HiddenVariable(type);
  Store(selector);
  ExpectKeyword("of");
  std::vector<int> ends;
  while (!IsWord(Peek(), "else") && !IsWord(Peek(), "end")) {
    std::vector<int> matches;
    do {
      const Symbol low = CaseLabel(type);
      if (Accept("..")) {
        const Symbol high = CaseLabel(type);
        // A range needs two tests. For 3..5, a selector of 1 fails the first and jumps to `below`;
        // 7 passes the first, fails the second and falls through to the same place, where the next
        // label is tested.
        Load(selector);
        PushConstant(low);
        Emit(ScriptOp::CompareInteger, static_cast<int>(ScriptComparison::GreaterEqual));
        const int below = EmitJump(ScriptOp::JumpIfFalse);
        Load(selector);
        PushConstant(high);
        Emit(ScriptOp::CompareInteger, static_cast<int>(ScriptComparison::LessEqual));
        matches.push_back(EmitJump(ScriptOp::JumpIfTrue));
        PatchTo(below, Here());
      } else {
        Load(selector);
        PushConstant(low);
        Emit(ScriptOp::CompareInteger, static_cast<int>(ScriptComparison::Equal));
        matches.push_back(EmitJump(ScriptOp::JumpIfTrue));
      }
    } while (Accept(","));
    Expect(":");
    // Reached when none of this branch's labels matched. It must precede the branch's statement,
    // which only the match jumps may enter.
    const int next = EmitJump(ScriptOp::Jump);
    for (int match : matches) PatchTo(match, Here());
    Statement();
    // Leaves the whole case after the branch, so control does not run on into the next one.
    ends.push_back(EmitJump(ScriptOp::Jump));
    PatchTo(next, Here());
    // Without a ";" no further branch may follow, and the code below demands else or end.
    if (!Accept(";")) break;
  }
  if (Accept("else")) {
    StatementList("end");
  } else {
    ExpectKeyword("end");
  }
  for (int end : ends) PatchTo(end, Here());
}

Symbol ScriptCompilerPass::CaseLabel(ScriptType selector) {
  const ScriptSourcePlace place = Peek().place;
  const Symbol label = ConstantValue();
  // Integer types of different sizes may mix, so an Integer label suits a Byte selector.
  // Characters, Booleans and enumerations must match exactly.
  if (label.type != selector && !(IsInteger(label.type) && IsInteger(selector)))
    throw ScriptCompileError(place, Mismatch(label.type, selector));
  return label;
}

void ScriptCompilerPass::NameStatement() {
  const ScriptToken& name = Next();
  const auto& function = module_.functions[function_];
  Symbol target;
  // The script's own names come first, so a declaration hides a library routine of the same name.
  if (const Symbol* found = Find(name.text)) {
    target = *found;
  } else if (!LibraryNamed(name.text)) {
    throw ScriptCompileError(name.place, "Identifier not found \"" + name.spelling + "\"");
  } else {
    target = {Symbol::Kind::Library};
  }
  // Inside a function its own name on the left of := stands for Result.
  if (target.kind == Symbol::Kind::Function && target.index == function_ && IsWord(Peek(), ":=")) {
    target = {Symbol::Kind::Local, function.result, static_cast<int>(function.parameters.size())};
    resultSet_ = true;
  }
  switch (target.kind) {
    case Symbol::Kind::Global:
    case Symbol::Kind::Local:
    case Symbol::Kind::Reference:
    case Symbol::Kind::Outer:
      if (target.type == ScriptType::Exception)
        throw ScriptCompileError(name.place, "Variable identifier expected");
      if (target.readOnly)
        throw ScriptCompileError(name.place, "Can't assign values to const variable");
      if (DirectElement(target)) {  // stored by the array variable's slot
        Index();
        Expect(":=");
        AssignedValue(ElementOf(target.type));
        Emit(target.kind == Symbol::Kind::Global ? ScriptOp::StoreGlobalElement
                                                 : ScriptOp::StoreLocalElement,
             target.index, ShapeOf(target.type));
        return;
      }
      if (IsWord(Peek(), "[") || IsWord(Peek(), ".")) {
        Address(target);
        const ScriptType type = Selectors(target.type);
        // Selectors stops in front of an index into a String, because a character is stored by an
        // instruction of its own and takes a Char value.
        if (type == ScriptType::String && Accept("[")) {
          IndexValue();
          Expect("]");
          Expect(":=");
          AssignedValue(ScriptType::Char);
          Emit(ScriptOp::StoreTextChar);
          return;
        }
        if (IsWord(Peek(), "[") || IsWord(Peek(), "."))
          throw ScriptCompileError(Peek().place, "Illegal qualifier");
        Expect(":=");
        AssignedValue(type);
        Emit(IsWordType(type) ? ScriptOp::StoreThroughWord : ScriptOp::StoreThrough);
        return;
      }
      Expect(":=");
      // AppendAssignment compares the first name of the value with this one, so it must be set
      // before the call.
      currentName_ = name.text;
      // When AppendAssignment returns false it has consumed no token and emitted no code, so
      // Assign can start afresh.
      if (!AppendAssignment(target)) Assign(target);
      return;
    case Symbol::Kind::Constant:
      throw ScriptCompileError(name.place, "Variable identifier expected");
    default:
      // A function called as a statement leaves a result nobody reads; popping it keeps the stack
      // level.
      if (Call(name, target) != ScriptType::Void) Emit(ScriptOp::Pop);
      return;
  }
}

// Reads a value for a place of type `type` and converts it.
void ScriptCompilerPass::AssignedValue(ScriptType type) {
  const ScriptSourcePlace place = Peek().place;
  const ScriptType value = Expression();
  if (!Assignable(value, type)) throw ScriptCompileError(place, Mismatch(value, type));
  Convert(value, type, 0);
  if (type == ScriptType::Single) Emit(ScriptOp::RoundToSingle);
}

// "s := s + a" appends to s in place, so that building a long string is not quadratic. When the
// term calls a script function, which might change s, or more terms follow, s is read first.
bool ScriptCompilerPass::AppendAssignment(const Symbol& target) {
  if (target.type != ScriptType::String || Peek().kind != ScriptTokenKind::Name ||
      Peek().text != currentName_ || !IsWord(Peek(1), "+"))
    return false;
  const Symbol* read = Find(currentName_);
  if (!read || (read->kind != Symbol::Kind::Global && read->kind != Symbol::Kind::Local &&
                read->kind != Symbol::Kind::Reference))
    return false;
  // Skips the name and the "+". Address must then emit its instruction at `start`, since the
  // rewrite further down changes that one.
  at_ += 2;
  const int start = static_cast<int>(module_.code.size());
  Address(target);
  int terms = 0;
  do {
    ++terms;
    const ScriptToken& op = tokens_[at_ - 1];
    const ScriptType type = Term();
    if (type == ScriptType::Char) Emit(ScriptOp::AppendChar);
    else if (type == ScriptType::String) Emit(ScriptOp::AppendText);
    else FailOperator(op, ScriptType::String, type);
  } while (Accept("+"));
  // The terms were read without Expression, so an operator that would carry the expression on has
  // to be caught here. "s := s + a = b" is reported as a Boolean where a String is expected.
  static const char* const continuing[] = {"=", "<>", "<", ">", "<=", ">=", "-", "or", "xor"};
  for (const char* word : continuing)
    if (IsWord(Peek(), word))
      Fail(Mismatch(IsWord(Peek(), "-") || IsWord(Peek(), "or") || IsWord(Peek(), "xor")
                        ? ScriptType::Void
                        : ScriptType::Boolean,
                    ScriptType::String));
  auto& code = module_.code;
  const bool calls = std::any_of(code.begin() + start, code.end(), [](const ScriptInstruction& i) {
    return i.op == ScriptOp::Call || i.op == ScriptOp::CallHost;
  });
  // A second term could read s after the first was appended.
  if (!calls && terms == 1) {
    Emit(ScriptOp::Pop);
    return true;
  }
  // Rewrites the emitted code one instruction for another: address, a, append, b, append becomes
  // load, a, concatenate, b, concatenate, and a store follows. As nothing moves, jumps within the
  // terms stay right.
  const ScriptOp load = code[start].op == ScriptOp::AddressGlobal  ? ScriptOp::LoadGlobal
                        : code[start].op == ScriptOp::AddressLocal ? ScriptOp::LoadLocal
                                                                   : ScriptOp::LoadIndirect;
  code[start].op = load;
  for (std::size_t i = static_cast<std::size_t>(start) + 1; i < code.size(); ++i) {
    if (code[i].op == ScriptOp::AppendText) code[i].op = ScriptOp::Concatenate;
    else if (code[i].op == ScriptOp::AppendChar) code[i].op = ScriptOp::ConcatenateChar;
  }
  Store(target);
  return true;
}

void ScriptCompilerPass::Assign(const Symbol& target) {
  // Taken before the value is read, so that a type error points at the start of the expression and
  // not past its end.
  const ScriptSourcePlace place = Peek().place;
  const ScriptType type = Expression();
  if (!Assignable(type, target.type)) throw ScriptCompileError(place, Mismatch(type, target.type));
  Convert(type, target.type, 0);
  Store(target);
}

// Leaves a Boolean on the stack for the conditional jump that the caller emits next. Numbers are
// refused; there is no conversion to Boolean.
void ScriptCompilerPass::Condition() {
  const ScriptSourcePlace place = Peek().place;
  const ScriptType type = Expression();
  if (type != ScriptType::Boolean)
    throw ScriptCompileError(place, Mismatch(type, ScriptType::Boolean));
}

}  // namespace Platform::ScriptCompilation
