// The script compiler. Each expression leaves its value on the machine's stack and returns its
// type; conversions (Integer to real, Char to String) are written where the types meet.
#include "Platform/Script/ScriptCompiler.h"

#include "Platform/Script/ScriptLibrary.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <climits>
#include <optional>

namespace Platform {

namespace {

bool IsInteger(ScriptType t) { return t == ScriptType::Integer; }
bool IsReal(ScriptType t) { return t == ScriptType::Single || t == ScriptType::Double; }
bool IsNumber(ScriptType t) { return IsInteger(t) || IsReal(t); }
bool IsTextual(ScriptType t) { return t == ScriptType::String || t == ScriptType::Char; }
bool IsOrdinal(ScriptType t) { return t == ScriptType::Integer || t == ScriptType::Char || t == ScriptType::Boolean; }

std::optional<ScriptType> TypeNamed(const std::string& name) {
  static const std::map<std::string, ScriptType> types = {
      {"integer", ScriptType::Integer}, {"longint", ScriptType::Integer}, {"single", ScriptType::Single},
      {"double", ScriptType::Double},   {"real", ScriptType::Double},     {"extended", ScriptType::Double},
      {"boolean", ScriptType::Boolean}, {"char", ScriptType::Char},       {"string", ScriptType::String}};
  const auto found = types.find(name);
  if (found == types.end()) return std::nullopt;
  return found->second;
}

struct Symbol {
  enum class Kind { Constant, Global, Local, Reference, Function, Host, Library };
  Symbol() = default;
  Symbol(Kind symbolKind, ScriptType symbolType = ScriptType::Void, int slot = 0, ScriptValue value = {})
      : kind(symbolKind), type(symbolType), index(slot), constant(std::move(value)) {}
  Kind kind = Kind::Constant;
  ScriptType type = ScriptType::Void;
  int index = 0;
  ScriptValue constant;
  ScriptType element = ScriptType::Void;  // an array's
  int shape = -1;                         // an array's bounds in the module's table
};

struct Loop {
  std::vector<int> breaks;
  std::vector<int> continues;
};

class Compiler {
 public:
  Compiler(const std::string& source, const std::vector<ScriptHostFunction>* hosts)
      : tokens_(SplitScriptTokens(source)), hosts_(hosts) {}

  ScriptModule CompileProgram() {
    if (hosts_) {
      for (std::size_t i = 0; i < hosts_->size(); ++i)
        globals_[Lower((*hosts_)[i].signature.name)] = {Symbol::Kind::Host, (*hosts_)[i].signature.result, static_cast<int>(i)};
    }
    module_.functions.push_back({"main", {}, ScriptType::Void, {}, -1});
    if (Accept("program")) {
      ExpectName();
      Expect(";");
    }
    Declarations(true);
    function_ = 0;
    module_.functions[0].entry = Here();
    ExpectKeyword("begin");
    StatementList("end");
    Expect(".");
    Emit(ScriptOp::Return);
    for (const auto& function : module_.functions)
      if (function.entry < 0) throw ScriptCompileError(declaredAt_[function.name], "Forward declaration not solved: \"" + function.name + "\"");
    return std::move(module_);
  }

  ScriptFunction Declaration() {
    const bool isFunction = Peek().text == "function";
    if (!Accept("function") && !Accept("procedure")) Fail("'procedure' or 'function' expected");
    ScriptFunction signature;
    signature.name = Next().spelling;
    Signature(signature, isFunction, nullptr);
    while (Accept(";")) {
    }  // a declaration may end in any number of semicolons, or none
    if (Peek().kind != ScriptTokenKind::End) Fail("end of declaration expected");
    return signature;
  }

 private:
  // ---- tokens
  const ScriptToken& Peek(int ahead = 0) const { return tokens_[std::min(at_ + ahead, tokens_.size() - 1)]; }
  const ScriptToken& Next() {
    const ScriptToken& token = Peek();
    if (at_ + 1 < tokens_.size()) ++at_;
    return token;
  }
  bool IsWord(const ScriptToken& token, const char* word) const {
    return (token.kind == ScriptTokenKind::Name || token.kind == ScriptTokenKind::Symbol) && token.text == word;
  }
  bool Accept(const char* word) {
    if (!IsWord(Peek(), word)) return false;
    Next();
    return true;
  }
  [[noreturn]] void Fail(const std::string& message) const { throw ScriptCompileError(Peek().place, message); }
  [[noreturn]] void FailExpected(const std::string& what) const {
    Fail(what + " expected but '" + Peek().spelling + "' found");
  }
  void Expect(const char* symbol) {
    if (!Accept(symbol)) FailExpected(std::string("'") + symbol + "'");
  }
  void ExpectKeyword(const char* word) {
    if (!Accept(word)) FailExpected(Upper(word));
  }
  const ScriptToken& ExpectName() {
    if (Peek().kind != ScriptTokenKind::Name || IsReserved(Peek().text)) FailExpected("Identifier");
    return Next();
  }
  static bool IsReserved(const std::string& word) {
    static const char* const words[] = {"and", "array", "begin", "case", "const", "div", "do", "downto", "else", "end",
                                        "for", "function", "if", "mod", "not", "of", "or", "procedure", "program",
                                        "repeat", "shl", "shr", "then", "to", "until", "var", "while", "xor"};
    for (const char* reserved : words)
      if (word == reserved) return true;
    return false;
  }
  static std::string Upper(const std::string& text) {
    std::string upper;
    for (char c : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  }
  static std::string Lower(const std::string& text) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
  }

  // ---- code
  // The current end of the code as a jump target: no instruction written later folds into the
  // ones before it.
  int Here() {
    barrier_ = static_cast<int>(module_.code.size());
    return barrier_;
  }
  int Emit(ScriptOp op, int a = 0, int b = 0) {
    module_.code.push_back({op, a, b, 0});
    FoldLast();
    return static_cast<int>(module_.code.size()) - 1;
  }
  int EmitJump(ScriptOp op, int target = 0) {
    module_.code.push_back({op, 0, 0, target});
    FoldLast();
    return static_cast<int>(module_.code.size()) - 1;
  }
  void PatchTo(int instruction, int target) { module_.code[instruction].c = target; }

  // Folds the last instruction with the one before it while a known pair is found.
  void FoldLast() {
    auto& code = module_.code;
    while (code.size() >= 2 && barrier_ <= static_cast<int>(code.size()) - 2) {
      ScriptInstruction& previous = code[code.size() - 2];
      const ScriptInstruction last = code.back();
      const auto folded = Folded(previous, last);
      if (!folded) return;
      code.pop_back();
      code.back() = *folded;
    }
  }
  static std::optional<ScriptInstruction> Folded(const ScriptInstruction& previous, const ScriptInstruction& last) {
    using O = ScriptOp;
    const auto op = [](ScriptOp base, int form) { return static_cast<ScriptOp>(static_cast<int>(base) + form); };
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
    bool found = family(O::AddInteger, O::ShiftRight, base, form) || family(O::JumpUnlessEqualInteger, O::JumpUnlessGreaterEqualInteger, base, form);
    if (!found) found = real = family(O::AddReal, O::DivideReal, base, form) || family(O::JumpUnlessEqualReal, O::JumpUnlessGreaterEqualReal, base, form);
    const O constant = real ? O::PushReal : O::PushInteger;
    const O b = static_cast<O>(base);
    if (found) {
      if (form == 0 && previous.op == constant) return ScriptInstruction{op(b, 1), previous.operand, 0, last.c};
      if (form == 0 && previous.op == O::LoadLocalWord) return ScriptInstruction{op(b, 2), previous.operand, 0, last.c};
      if (form == 1 && previous.op == O::LoadLocalWord) return ScriptInstruction{op(b, 3), previous.operand, last.operand, last.c};
      if (form == 2 && previous.op == O::LoadLocalWord) return ScriptInstruction{op(b, 4), previous.operand, last.operand, last.c};
      if (form == 2 && previous.op == constant) return ScriptInstruction{op(b, 5), previous.operand, last.operand, last.c};
      return std::nullopt;
    }
    switch (last.op) {
      case O::JumpIfFalse:
        if (previous.op == O::CompareInteger) return ScriptInstruction{op(O::JumpUnlessEqualInteger, 6 * previous.operand), 0, 0, last.c};
        if (previous.op == O::CompareReal) return ScriptInstruction{op(O::JumpUnlessEqualReal, 6 * previous.operand), 0, 0, last.c};
        break;
      case O::StoreLocalWord:
        if (previous.op == O::LoadLocalWord) return ScriptInstruction{O::MoveLocalWord, last.operand, previous.operand, 0};
        if (previous.op == O::AddIntegerLK && previous.operand == last.operand)
          return ScriptInstruction{O::IncrementLocal, last.operand, previous.b, 0};
        if (previous.op == O::SubtractIntegerLK && previous.operand == last.operand && previous.b != INT32_MIN)
          return ScriptInstruction{O::IncrementLocal, last.operand, -previous.b, 0};
        break;
      case O::LoadGlobalElement:
      case O::LoadLocalElement:
        if (previous.op == O::LoadLocalWord)
          return ScriptInstruction{last.op == O::LoadGlobalElement ? O::LoadGlobalElementAtLocal : O::LoadLocalElementAtLocal,
                                   last.operand, last.b, previous.operand};
        break;
      default:
        break;
    }
    return std::nullopt;
  }
  int AddLocal(ScriptType type) {
    auto& function = module_.functions[function_];
    function.locals.push_back(type);
    return static_cast<int>(function.parameters.size() + function.locals.size() - 1);
  }

  // ---- symbols
  const Symbol* Find(const std::string& name) const {
    if (locals_) {
      const auto local = locals_->find(name);
      if (local != locals_->end()) return &local->second;
    }
    const auto global = globals_.find(name);
    return global == globals_.end() ? nullptr : &global->second;
  }
  void Declare(const ScriptToken& name, Symbol symbol) {
    auto& scope = locals_ ? *locals_ : globals_;
    if (scope.count(name.text)) throw ScriptCompileError(name.place, "Duplicate identifier '" + name.spelling + "'");
    scope[name.text] = symbol;
  }

  ScriptType ParseType() {
    const ScriptToken& name = ExpectName();
    const auto type = TypeNamed(name.text);
    if (!type) throw ScriptCompileError(name.place, "Unknown type '" + name.spelling + "'");
    return *type;
  }

  // ---- declarations
  void Declarations(bool global) {
    for (;;) {
      if (Accept("var")) {
        while (Peek().kind == ScriptTokenKind::Name && !IsReserved(Peek().text)) VariableGroup(global);
      } else if (Accept("const")) {
        while (Peek().kind == ScriptTokenKind::Name && !IsReserved(Peek().text)) ConstantDeclaration();
      } else if (global && (IsWord(Peek(), "procedure") || IsWord(Peek(), "function"))) {
        Routine();
      } else {
        return;
      }
    }
  }

  void VariableGroup(bool global) {
    std::vector<ScriptToken> names{ExpectName()};
    while (Accept(",")) names.push_back(ExpectName());
    Expect(":");
    Symbol shaped;
    const ScriptType type = Accept("array") ? ArrayType(shaped) : ParseType();
    for (const auto& name : names) {
      Symbol variable = shaped;
      variable.type = type;
      if (global) {
        module_.globals.push_back(type);
        variable.kind = Symbol::Kind::Global;
        variable.index = static_cast<int>(module_.globals.size() - 1);
      } else {
        variable.kind = Symbol::Kind::Local;
        variable.index = AddLocal(type);
      }
      Declare(name, variable);
      if (type == ScriptType::Array) StoreInitial(variable, {});
    }
    if (Accept("=")) {
      if (names.size() != 1) Fail("Only one variable can be initialized");
      const Symbol constant = ConstantValue();
      StoreInitial(*Find(names[0].text), constant);
    }
    Expect(";");
  }

  // A global's initial value is stored by the main block's prologue; a local's at the routine's start.
  void StoreInitial(const Symbol& variable, const Symbol& constant) {
    initializers_.push_back({variable, constant});
    if (locals_) FlushInitializers();
  }
  void FlushInitializers() {
    for (const auto& [variable, constant] : initializers_) {
      if (variable.type == ScriptType::Array) {  // gets its elements
        Address(variable);
        Emit(ScriptOp::MakeArray, variable.shape);
        continue;
      }
      PushConstant(constant);
      Convert(constant.type, variable.type, 0);
      Store(variable);
    }
    initializers_.clear();
  }

  // "[low..high] of Element", after the word array.
  ScriptType ArrayType(Symbol& shaped) {
    Expect("[");
    const ScriptSourcePlace place = Peek().place;
    const Symbol low = ConstantValue();
    Expect("..");
    const Symbol high = ConstantValue();
    Expect("]");
    if (low.type != ScriptType::Integer || high.type != ScriptType::Integer) throw ScriptCompileError(place, "Integer bounds expected");
    const std::int64_t length = high.constant.integer - low.constant.integer + 1;
    if (length < 1) throw ScriptCompileError(place, "High range limit < low range limit");
    if (length > 1'000'000) throw ScriptCompileError(place, "Array too large");
    ExpectKeyword("of");
    shaped.element = ParseType();
    module_.arrays.push_back({static_cast<int>(low.constant.integer), static_cast<int>(length)});
    shaped.shape = static_cast<int>(module_.arrays.size() - 1);
    return ScriptType::Array;
  }

  Symbol ConstantValue() {
    const ScriptToken& token = Next();
    bool negative = false;
    const ScriptToken* value = &token;
    if (IsWord(token, "-")) {
      negative = true;
      value = &Next();
    }
    Symbol constant{Symbol::Kind::Constant};
    switch (value->kind) {
      case ScriptTokenKind::Integer:
        constant.type = ScriptType::Integer;
        constant.constant.integer = negative ? -value->integer : value->integer;
        return constant;
      case ScriptTokenKind::Real:
        constant.type = ScriptType::Double;
        constant.constant.real = negative ? -value->real : value->real;
        return constant;
      case ScriptTokenKind::Text:
        if (negative) break;
        constant.type = value->text.size() == 1 ? ScriptType::Char : ScriptType::String;
        constant.constant.text = value->text;
        constant.constant.integer = value->text.size() == 1 ? static_cast<unsigned char>(value->text[0]) : 0;
        return constant;
      case ScriptTokenKind::Name:
        if (negative) break;
        if (value->text == "true" || value->text == "false") {
          constant.type = ScriptType::Boolean;
          constant.constant.integer = value->text == "true";
          return constant;
        }
        if (const Symbol* named = Find(value->text); named && named->kind == Symbol::Kind::Constant) return *named;
        break;
      default:
        break;
    }
    throw ScriptCompileError(value->place, "Constant expression expected");
  }

  void ConstantDeclaration() {
    const ScriptToken& name = ExpectName();
    std::optional<ScriptType> type;
    if (Accept(":")) type = ParseType();
    Expect("=");
    Symbol constant = ConstantValue();
    if (type) {
      if (!Assignable(constant.type, *type)) throw ScriptCompileError(name.place, Mismatch(constant.type, *type));
      if (IsReal(*type) && IsInteger(constant.type)) constant.constant.real = static_cast<double>(constant.constant.integer);
      if (*type == ScriptType::String && constant.type == ScriptType::Char) constant.constant.text = std::string(1, static_cast<char>(constant.constant.integer));
      constant.type = *type;
    }
    Declare(name, constant);
    Expect(";");
  }

  // Reads "(a, b: Integer; var c: String): Double" into the signature; names its parameters in `names`.
  void Signature(ScriptFunction& signature, bool isFunction, std::map<std::string, Symbol>* names) {
    if (Accept("(")) {
      if (!Accept(")")) {
        do {
          const bool byReference = Accept("var");
          if (!byReference) Accept("const");
          std::vector<ScriptToken> group{ExpectName()};
          while (Accept(",")) group.push_back(ExpectName());
          Expect(":");
          const ScriptType type = ParseType();
          for (const auto& name : group) {
            if (names) {
              if (names->count(name.text)) throw ScriptCompileError(name.place, "Duplicate identifier '" + name.spelling + "'");
              (*names)[name.text] = {byReference ? Symbol::Kind::Reference : Symbol::Kind::Local, type,
                                     static_cast<int>(signature.parameters.size())};
            }
            signature.parameters.push_back({type, byReference});
          }
        } while (Accept(";"));
        Expect(")");
      }
    }
    if (isFunction) {
      Expect(":");
      signature.result = ParseType();
    }
  }

  void Routine() {
    const bool isFunction = Peek().text == "function";
    Next();
    const ScriptToken& name = ExpectName();
    std::map<std::string, Symbol> locals;
    ScriptFunction signature;
    signature.name = name.spelling;
    Signature(signature, isFunction, &locals);
    Expect(";");
    int index;
    const Symbol* existing = Find(name.text);
    if (existing && existing->kind == Symbol::Kind::Function && module_.functions[existing->index].entry < 0) {
      index = existing->index;  // the body of a forward declaration
      const auto& declared = module_.functions[index];
      bool same = declared.result == signature.result && declared.parameters.size() == signature.parameters.size();
      for (std::size_t i = 0; same && i < signature.parameters.size(); ++i)
        same = declared.parameters[i].type == signature.parameters[i].type &&
               declared.parameters[i].byReference == signature.parameters[i].byReference;
      if (!same) throw ScriptCompileError(name.place, "Function header doesn't match the previous declaration \"" + name.spelling + "\"");
    } else {
      module_.functions.push_back(signature);
      index = static_cast<int>(module_.functions.size() - 1);
      Declare(name, {Symbol::Kind::Function, signature.result, index});
      declaredAt_[signature.name] = name.place;
    }
    if (Accept("forward")) {
      Expect(";");
      return;
    }
    function_ = index;
    locals_ = &locals;
    auto& function = module_.functions[index];
    function.locals.clear();
    if (isFunction) locals["result"] = {Symbol::Kind::Local, signature.result, AddLocal(signature.result)};
    const int entry = Here();
    Declarations(false);
    module_.functions[index].entry = entry;
    ExpectKeyword("begin");
    StatementList("end");
    Expect(";");
    for (int exit : exits_) PatchTo(exit, Here());
    exits_.clear();
    Emit(ScriptOp::Return);
    locals_ = nullptr;
    function_ = 0;
  }

  // ---- statements
  void StatementList(const char* closing) {
    Statement();
    while (Accept(";")) Statement();
    if (!Accept(closing)) FailExpected(Peek().kind == ScriptTokenKind::End ? Upper(closing) : "';'");
  }

  void Statement() {
    if (function_ == 0 && !initializers_.empty()) FlushInitializers();
    const ScriptToken& token = Peek();
    if (token.kind != ScriptTokenKind::Name) return;  // the empty statement
    const std::string& word = token.text;
    if (word == "begin") {
      Next();
      StatementList("end");
    } else if (word == "if") {
      Next();
      Condition();
      ExpectKeyword("then");
      const int skip = EmitJump(ScriptOp::JumpIfFalse);
      Statement();
      if (Accept("else")) {
        const int over = EmitJump(ScriptOp::Jump);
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
      LoopBody([&] { Statement(); }, top, [&] {
        EmitJump(ScriptOp::Jump, top);
        PatchTo(leave, Here());
      });
    } else if (word == "repeat") {
      Next();
      const int top = Here();
      loops_.emplace_back();
      Statement();
      while (Accept(";")) Statement();
      ExpectKeyword("until");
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
      Next();
      auto& jumps = word == "break" ? loops_.back().breaks : loops_.back().continues;
      jumps.push_back(EmitJump(ScriptOp::Jump));
    } else if (word == "exit") {
      Next();
      if (Accept("(")) {
        const auto& function = module_.functions[function_];
        if (function.result == ScriptType::Void) Fail("Procedures cannot return a value");
        Assign({Symbol::Kind::Local, function.result, static_cast<int>(function.parameters.size())});
        Expect(")");
      }
      if (function_ == 0) {
        Emit(ScriptOp::Return);
      } else {
        exits_.push_back(EmitJump(ScriptOp::Jump));
      }
    } else if (IsReserved(word)) {
      return;  // end, until, else: the statement was empty
    } else {
      NameStatement();
    }
  }

  template <typename Body, typename Close>
  void LoopBody(Body body, int continueTarget, Close close) {
    loops_.emplace_back();
    body();
    for (int jump : loops_.back().continues) PatchTo(jump, continueTarget >= 0 ? continueTarget : Here());
    const auto breaks = loops_.back().breaks;
    loops_.pop_back();
    close();
    for (int jump : breaks) PatchTo(jump, Here());
  }

  void ForStatement() {
    Next();
    const ScriptToken& name = ExpectName();
    const Symbol* found = Find(name.text);
    if (!found) throw ScriptCompileError(name.place, "Identifier not found \"" + name.spelling + "\"");
    const Symbol counter = *found;
    if (counter.kind != Symbol::Kind::Local && counter.kind != Symbol::Kind::Global)
      throw ScriptCompileError(name.place, "Illegal counter variable");
    if (!IsOrdinal(counter.type)) throw ScriptCompileError(name.place, "Ordinal expression expected");
    Expect(":=");
    Assign(counter);
    const bool down = Accept("downto");
    if (!down) ExpectKeyword("to");
    const Symbol limitSlot = HiddenVariable(counter.type);
    Assign(limitSlot);
    ExpectKeyword("do");
    const auto compare = [&](ScriptComparison comparison) {
      Load(counter);
      Load(limitSlot);
      Emit(ScriptOp::CompareInteger, static_cast<int>(comparison));
    };
    compare(down ? ScriptComparison::Less : ScriptComparison::Greater);
    const int skip = EmitJump(ScriptOp::JumpIfTrue);
    const int top = Here();
    // The counter stops at the limit rather than stepping past it, so a limit at the end of the
    // Integer range cannot wrap around.
    const bool local = counter.kind == Symbol::Kind::Local && limitSlot.kind == Symbol::Kind::Local;
    if (local || (counter.kind == Symbol::Kind::Global && limitSlot.kind == Symbol::Kind::Global)) {
      LoopBody([&] { Statement(); }, -1, [&] {
        const ScriptOp step = local ? (down ? ScriptOp::ForDownLocal : ScriptOp::ForUpLocal)
                                    : (down ? ScriptOp::ForDownGlobal : ScriptOp::ForUpGlobal);
        module_.code.push_back({step, counter.index, limitSlot.index, top});
      });
      PatchTo(skip, Here());
      return;
    }
    LoopBody([&] { Statement(); }, -1, [&] {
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

  // A variable the compiler keeps for itself; the main block keeps its own among the globals.
  Symbol HiddenVariable(ScriptType type) {
    if (function_ != 0) return {Symbol::Kind::Local, type, AddLocal(type)};
    module_.globals.push_back(type);
    return {Symbol::Kind::Global, type, static_cast<int>(module_.globals.size() - 1)};
  }

  // case: the selector is kept in a hidden variable and compared with each label in turn.
  void CaseStatement() {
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
      const int next = EmitJump(ScriptOp::Jump);
      for (int match : matches) PatchTo(match, Here());
      Statement();
      ends.push_back(EmitJump(ScriptOp::Jump));
      PatchTo(next, Here());
      if (!Accept(";")) break;
    }
    if (Accept("else")) {
      StatementList("end");
    } else {
      ExpectKeyword("end");
    }
    for (int end : ends) PatchTo(end, Here());
  }

  Symbol CaseLabel(ScriptType selector) {
    const ScriptSourcePlace place = Peek().place;
    const Symbol label = ConstantValue();
    if (label.type != selector) throw ScriptCompileError(place, Mismatch(label.type, selector));
    return label;
  }

  void NameStatement() {
    const ScriptToken& name = Next();
    const auto& function = module_.functions[function_];
    Symbol target;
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
    }
    switch (target.kind) {
      case Symbol::Kind::Global:
      case Symbol::Kind::Local:
      case Symbol::Kind::Reference:
        if (target.type == ScriptType::Array) {
          // A numeric element of an array variable is stored by the variable's slot, any other
          // through a reference.
          const bool direct = target.kind != Symbol::Kind::Reference && IsWordType(target.element);
          if (direct) Index(); else ElementAddress(target);
          Expect(":=");
          const ScriptSourcePlace place = Peek().place;
          const ScriptType type = Expression();
          if (!Assignable(type, target.element)) throw ScriptCompileError(place, Mismatch(type, target.element));
          Convert(type, target.element, 0);
          if (target.element == ScriptType::Single) Emit(ScriptOp::RoundToSingle);
          if (!direct) Emit(ScriptOp::StoreElement, target.shape);
          else Emit(target.kind == Symbol::Kind::Global ? ScriptOp::StoreGlobalElement : ScriptOp::StoreLocalElement, target.index, target.shape);
          return;
        }
        if (Accept("[")) {
          if (target.type != ScriptType::String) throw ScriptCompileError(name.place, "Illegal qualifier");
          Address(target);
          RequireType(Expression(), ScriptType::Integer);
          Expect("]");
          Expect(":=");
          Convert(Expression(), ScriptType::Char, 0);
          Emit(ScriptOp::StoreTextChar);
          return;
        }
        Expect(":=");
        currentName_ = name.text;
        if (!AppendAssignment(target)) Assign(target);
        return;
      case Symbol::Kind::Constant:
        throw ScriptCompileError(name.place, "Variable identifier expected");
      default:
        if (Call(name, target) != ScriptType::Void) Emit(ScriptOp::Pop);
        return;
    }
  }

  // Pushes a reference to the array and the index in "[index]".
  void ElementAddress(const Symbol& array) {
    Address(array);
    Index();
  }
  // Pushes the index in "[index]".
  void Index() {
    Expect("[");
    const ScriptSourcePlace place = Peek().place;
    const ScriptType index = Expression();
    if (index != ScriptType::Integer) throw ScriptCompileError(place, Mismatch(index, ScriptType::Integer));
    Expect("]");
  }

  // "s := s + a" appends to s in place, so that building a long string is not quadratic. When the
  // term calls a script function, which might change s, or more terms follow, s is read first.
  bool AppendAssignment(const Symbol& target) {
    if (target.type != ScriptType::String || Peek().kind != ScriptTokenKind::Name || Peek().text != currentName_ ||
        !IsWord(Peek(1), "+"))
      return false;
    const Symbol* read = Find(currentName_);
    if (!read || (read->kind != Symbol::Kind::Global && read->kind != Symbol::Kind::Local && read->kind != Symbol::Kind::Reference))
      return false;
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
    static const char* const continuing[] = {"=", "<>", "<", ">", "<=", ">=", "-", "or", "xor"};
    for (const char* word : continuing)
      if (IsWord(Peek(), word)) Fail(Mismatch(IsWord(Peek(), "-") || IsWord(Peek(), "or") || IsWord(Peek(), "xor") ? ScriptType::Void : ScriptType::Boolean, ScriptType::String));
    auto& code = module_.code;
    const bool calls = std::any_of(code.begin() + start, code.end(), [](const ScriptInstruction& i) {
      return i.op == ScriptOp::Call || i.op == ScriptOp::CallHost;
    });
    // A second term could read s after the first was appended.
    if (!calls && terms == 1) {
      Emit(ScriptOp::Pop);
      return true;
    }
    const ScriptOp load = code[start].op == ScriptOp::AddressGlobal ? ScriptOp::LoadGlobal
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

  void Assign(const Symbol& target) {
    const ScriptSourcePlace place = Peek().place;
    const ScriptType type = Expression();
    if (!Assignable(type, target.type)) throw ScriptCompileError(place, Mismatch(type, target.type));
    Convert(type, target.type, 0);
    Store(target);
  }

  void Condition() {
    const ScriptSourcePlace place = Peek().place;
    const ScriptType type = Expression();
    if (type != ScriptType::Boolean) throw ScriptCompileError(place, Mismatch(type, ScriptType::Boolean));
  }

  // ---- variables
  void Load(const Symbol& symbol) {
    const bool word = IsWordType(symbol.type);
    switch (symbol.kind) {
      case Symbol::Kind::Global: Emit(word ? ScriptOp::LoadGlobalWord : ScriptOp::LoadGlobal, symbol.index); break;
      case Symbol::Kind::Local: Emit(word ? ScriptOp::LoadLocalWord : ScriptOp::LoadLocal, symbol.index); break;
      case Symbol::Kind::Reference: Emit(word ? ScriptOp::LoadIndirectWord : ScriptOp::LoadIndirect, symbol.index); break;
      default: PushConstant(symbol); break;
    }
  }
  void Store(const Symbol& symbol) {
    if (symbol.type == ScriptType::Single) Emit(ScriptOp::RoundToSingle);
    const bool word = IsWordType(symbol.type);
    switch (symbol.kind) {
      case Symbol::Kind::Global: Emit(word ? ScriptOp::StoreGlobalWord : ScriptOp::StoreGlobal, symbol.index); break;
      case Symbol::Kind::Local: Emit(word ? ScriptOp::StoreLocalWord : ScriptOp::StoreLocal, symbol.index); break;
      default: Emit(word ? ScriptOp::StoreIndirectWord : ScriptOp::StoreIndirect, symbol.index); break;
    }
  }
  void Address(const Symbol& symbol) {
    switch (symbol.kind) {
      case Symbol::Kind::Global: Emit(ScriptOp::AddressGlobal, symbol.index); break;
      case Symbol::Kind::Local: Emit(ScriptOp::AddressLocal, symbol.index); break;
      case Symbol::Kind::Reference: Emit(ScriptOp::AddressIndirect, symbol.index); break;
      default: Fail("Variable identifier expected");
    }
  }
  void PushConstant(const Symbol& constant) {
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
        Emit(ScriptOp::PushInteger, static_cast<int>(constant.constant.integer));
        break;
    }
  }

  // ---- types
  static bool Assignable(ScriptType from, ScriptType to) {
    if (from == to) return true;
    if (IsReal(to) && IsNumber(from)) return true;
    return to == ScriptType::String && from == ScriptType::Char;
  }
  static std::string Mismatch(ScriptType got, ScriptType expected) {
    return std::string("Incompatible types: got \"") + ScriptTypeName(got) + "\" expected \"" + ScriptTypeName(expected) + "\"";
  }
  void RequireType(ScriptType got, ScriptType expected) {
    if (got != expected) Fail(Mismatch(got, expected));
  }
  // Converts the value `depth` places below the top of the stack from `from` to `to`.
  void Convert(ScriptType from, ScriptType to, int depth) {
    auto& code = module_.code;
    if (IsReal(to) && IsInteger(from) && depth == 0 && !code.empty() && code.back().op == ScriptOp::PushInteger &&
        barrier_ < static_cast<int>(code.size())) {
      module_.reals.push_back(code.back().operand);  // a constant becomes a real constant
      code.back() = {ScriptOp::PushReal, static_cast<int>(module_.reals.size() - 1)};
      return;
    }
    if (IsReal(to) && IsInteger(from)) Emit(ScriptOp::IntegerToReal, depth);
    if (to == ScriptType::String && from == ScriptType::Char) Emit(ScriptOp::CharToText, depth);
  }

  // ---- expressions, Pascal's four levels
  ScriptType Expression() {
    ScriptType left = Simple();
    static const std::pair<const char*, ScriptComparison> comparisons[] = {
        {"=", ScriptComparison::Equal},    {"<>", ScriptComparison::NotEqual},   {"<", ScriptComparison::Less},
        {">", ScriptComparison::Greater}, {"<=", ScriptComparison::LessEqual}, {">=", ScriptComparison::GreaterEqual}};
    for (;;) {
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

  ScriptType Simple() {
    ScriptType left = Term();
    for (;;) {
      const ScriptToken& op = Peek();
      if (!IsWord(op, "+") && !IsWord(op, "-") && !IsWord(op, "or") && !IsWord(op, "xor")) return left;
      Next();
      left = Binary(op, left);
    }
  }

  ScriptType Term() {
    ScriptType left = Factor();
    for (;;) {
      const ScriptToken& op = Peek();
      static const char* const ops[] = {"*", "/", "div", "mod", "and", "shl", "shr"};
      if (std::none_of(std::begin(ops), std::end(ops), [&](const char* word) { return IsWord(op, word); })) return left;
      Next();
      left = Binary(op, left);
    }
  }

  // Reads the right operand of `op` and writes the operation.
  ScriptType Binary(const ScriptToken& op, ScriptType left) {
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
      static const std::pair<const char*, ScriptOp> realOps[] = {
          {"+", ScriptOp::AddReal}, {"-", ScriptOp::SubtractReal}, {"*", ScriptOp::MultiplyReal}, {"/", ScriptOp::DivideReal}};
      for (const auto& [word, realOp] : realOps) {
        if (o != word) continue;
        Convert(left, ScriptType::Double, 1);
        Convert(right, ScriptType::Double, 0);
        Emit(realOp);
        return left == ScriptType::Single && (right == ScriptType::Single || IsInteger(right)) ? ScriptType::Single
               : right == ScriptType::Single && IsInteger(left)                                  ? ScriptType::Single
                                                                                                  : ScriptType::Double;
      }
      FailOperator(op, left, right);
    }
    static const std::pair<const char*, ScriptOp> integerOps[] = {
        {"+", ScriptOp::AddInteger},   {"-", ScriptOp::SubtractInteger}, {"*", ScriptOp::MultiplyInteger},
        {"div", ScriptOp::DivideInteger}, {"mod", ScriptOp::ModuloInteger}, {"and", ScriptOp::AndBits},
        {"or", ScriptOp::OrBits},      {"xor", ScriptOp::XorBits},       {"shl", ScriptOp::ShiftLeft},
        {"shr", ScriptOp::ShiftRight}};
    for (const auto& [word, integerOp] : integerOps) {
      if (o == word) {
        Emit(integerOp);
        return ScriptType::Integer;
      }
    }
    FailOperator(op, left, right);
  }

  [[noreturn]] static void FailOperator(const ScriptToken& op, ScriptType left, ScriptType right) {
    throw ScriptCompileError(op.place, std::string("Operator is not overloaded: \"") + ScriptTypeName(left) + "\" " +
                                           op.spelling + " \"" + ScriptTypeName(right) + "\"");
  }

  ScriptType Factor() {
    const ScriptToken& token = Next();
    switch (token.kind) {
      case ScriptTokenKind::Integer:
        if (token.integer > 0x7fffffffLL) throw ScriptCompileError(token.place, "Integer constant out of range: " + token.spelling);
        Emit(ScriptOp::PushInteger, static_cast<int>(token.integer));
        return ScriptType::Integer;
      case ScriptTokenKind::Real:
        PushConstant({Symbol::Kind::Constant, ScriptType::Double, 0, ScriptValue::OfReal(token.real)});
        return ScriptType::Double;
      case ScriptTokenKind::Text:
        if (token.text.size() == 1) {
          Emit(ScriptOp::PushInteger, static_cast<unsigned char>(token.text[0]));
          return ScriptType::Char;
        }
        PushConstant({Symbol::Kind::Constant, ScriptType::String, 0, ScriptValue::OfText(token.text)});
        return ScriptType::String;
      default:
        break;
    }
    if (IsWord(token, "(")) {
      const ScriptType type = Expression();
      Expect(")");
      return type;
    }
    if (IsWord(token, "-") || IsWord(token, "+")) {
      const ScriptType type = Factor();
      if (!IsNumber(type)) throw ScriptCompileError(token.place, "Operator is not overloaded: " + token.spelling + " \"" + ScriptTypeName(type) + "\"");
      if (IsWord(token, "-")) Emit(IsReal(type) ? ScriptOp::NegateReal : ScriptOp::NegateInteger);
      return type;
    }
    if (IsWord(token, "not")) {
      const ScriptType type = Factor();
      if (type == ScriptType::Boolean) {
        Emit(ScriptOp::NotBoolean);
      } else if (type == ScriptType::Integer) {
        Emit(ScriptOp::NotBits);
      } else {
        throw ScriptCompileError(token.place, std::string("Operator is not overloaded: not \"") + ScriptTypeName(type) + "\"");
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
    const Symbol* found = Find(token.text);
    if (!found) {
      if (LibraryNamed(token.text)) return Call(token, {Symbol::Kind::Library});
      throw ScriptCompileError(token.place, "Identifier not found \"" + token.spelling + "\"");
    }
    const Symbol symbol = *found;
    if (symbol.kind == Symbol::Kind::Function || symbol.kind == Symbol::Kind::Host) {
      const ScriptType type = Call(token, symbol);
      if (type == ScriptType::Void) throw ScriptCompileError(token.place, "Illegal expression");
      return type;
    }
    const bool direct = symbol.kind == Symbol::Kind::Global || symbol.kind == Symbol::Kind::Local;
    if (symbol.type == ScriptType::Array) {
      if (direct && IsWordType(symbol.element)) {
        Index();
        Emit(symbol.kind == Symbol::Kind::Global ? ScriptOp::LoadGlobalElement : ScriptOp::LoadLocalElement, symbol.index, symbol.shape);
        return symbol.element;
      }
      ElementAddress(symbol);
      Emit(ScriptOp::LoadElement, symbol.shape);
      return symbol.element;
    }
    if (symbol.type == ScriptType::String && direct && IsWord(Peek(), "[")) {
      Index();
      Emit(symbol.kind == Symbol::Kind::Global ? ScriptOp::GlobalCharAt : ScriptOp::LocalCharAt, symbol.index);
      return ScriptType::Char;
    }
    Load(symbol);
    if (symbol.type == ScriptType::String && Accept("[")) {
      RequireType(Expression(), ScriptType::Integer);
      Expect("]");
      Emit(ScriptOp::TextCharAt);
      return ScriptType::Char;
    }
    return symbol.type;
  }

  // ---- calls
  static bool LibraryNamed(const std::string& name) {
    if (name == "inc" || name == "dec" || name == "format" || name == "low" || name == "high" || name == "chr" || name == "ord")
      return true;
    for (const auto& routine : ScriptLibraryRoutines())
      if (routine.name == name) return true;
    return false;
  }

  ScriptType Call(const ScriptToken& name, const Symbol& callee) {
    if (callee.kind == Symbol::Kind::Library) return LibraryCall(name);
    const ScriptFunction& signature =
        callee.kind == Symbol::Kind::Host ? (*hosts_)[callee.index].signature : module_.functions[callee.index];
    const auto parameters = signature.parameters;
    const ScriptType result = signature.result;
    std::size_t count = 0;
    if (Accept("(")) {
      if (!Accept(")")) {
        do {
          if (count >= parameters.size()) throw ScriptCompileError(name.place, "Wrong number of parameters in the call to \"" + name.spelling + "\"");
          Argument(parameters[count++]);
        } while (Accept(","));
        Expect(")");
      }
    }
    if (count != parameters.size()) throw ScriptCompileError(name.place, "Wrong number of parameters in the call to \"" + name.spelling + "\"");
    Emit(callee.kind == Symbol::Kind::Host ? ScriptOp::CallHost : ScriptOp::Call, callee.index);
    return result;
  }

  void Argument(const ScriptParameter& parameter) {
    const ScriptSourcePlace place = Peek().place;
    if (parameter.byReference) {
      const Symbol* variable = Peek().kind == ScriptTokenKind::Name ? Find(Peek().text) : nullptr;
      if (!variable || (variable->kind != Symbol::Kind::Global && variable->kind != Symbol::Kind::Local &&
                        variable->kind != Symbol::Kind::Reference) ||
          (IsWord(Peek(1), "[") && variable->type != ScriptType::Array))
        throw ScriptCompileError(place, "Variable identifier expected");
      const Symbol argument = *variable;
      Next();
      const bool element = argument.type == ScriptType::Array && IsWord(Peek(), "[");
      const ScriptType type = element ? argument.element : argument.type;
      if (type != parameter.type || type == ScriptType::Array)
        throw ScriptCompileError(place, std::string("Call by var requires type \"") + ScriptTypeName(parameter.type) +
                                            "\" but got \"" + ScriptTypeName(type) + "\"");
      if (element) {
        ElementAddress(argument);
        Emit(ScriptOp::AddressElement, argument.shape);
      } else {
        Address(argument);
      }
      return;
    }
    const ScriptType type = Expression();
    if (!Assignable(type, parameter.type)) throw ScriptCompileError(place, Mismatch(type, parameter.type));
    Convert(type, parameter.type, 0);
    if (parameter.type == ScriptType::Single) Emit(ScriptOp::RoundToSingle);
  }

  ScriptType LibraryCall(const ScriptToken& name) {
    if (name.text == "inc" || name.text == "dec") {
      Expect("(");
      const ScriptToken& target = Peek();
      const Symbol* variable = Find(target.text);
      if (!variable || variable->kind == Symbol::Kind::Constant || variable->kind == Symbol::Kind::Function ||
          variable->kind == Symbol::Kind::Host || !IsOrdinal(variable->type))
        throw ScriptCompileError(target.place, "Ordinal variable expected");
      const Symbol counter = *variable;
      Next();
      Load(counter);
      if (Accept(",")) {
        RequireType(Expression(), ScriptType::Integer);
      } else {
        Emit(ScriptOp::PushInteger, 1);
      }
      Expect(")");
      Emit(name.text == "inc" ? ScriptOp::AddInteger : ScriptOp::SubtractInteger);
      Store(counter);
      return ScriptType::Void;
    }
    if (name.text == "format") return FormatCall();
    if ((name.text == "chr" || name.text == "ord") && IsWord(Peek(), "(")) {  // no call needed
      Next();
      const ScriptSourcePlace place = Peek().place;
      const ScriptType type = Expression();
      Expect(")");
      if (name.text == "ord") {
        if (!IsOrdinal(type)) throw ScriptCompileError(place, "Ordinal expression expected");
        return ScriptType::Integer;
      }
      RequireType(type, ScriptType::Integer);
      Emit(ScriptOp::PushInteger, 255);
      Emit(ScriptOp::AndBits);
      return ScriptType::Char;
    }
    // Length, Low and High of an array are its bounds, known here.
    if (IsWord(Peek(), "(") && Peek(1).kind == ScriptTokenKind::Name && IsWord(Peek(2), ")")) {
      const Symbol* array = Find(Peek(1).text);
      if (array && array->type == ScriptType::Array &&
          (name.text == "length" || name.text == "low" || name.text == "high")) {
        const ScriptArrayShape shape = module_.arrays[array->shape];
        at_ += 3;
        Emit(ScriptOp::PushInteger, name.text == "length" ? shape.length
                                    : name.text == "low"  ? shape.low
                                                          : shape.low + shape.length - 1);
        return ScriptType::Integer;
      }
    }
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
    // The first overload that every argument can be assigned to; Integer forms come first.
    const auto routines = ScriptLibraryRoutines();
    for (std::size_t r = 0; r < routines.size(); ++r) {
      const auto& routine = routines[r];
      if (routine.name != name.text || routine.parameters.size() != arguments.size()) continue;
      bool fits = true;
      for (std::size_t i = 0; fits && i < arguments.size(); ++i) fits = Assignable(arguments[i].first, routine.parameters[i]);
      if (!fits) continue;
      for (std::size_t i = 0; i < arguments.size(); ++i)
        Convert(arguments[i].first, routine.parameters[i], static_cast<int>(arguments.size() - 1 - i));
      Emit(ScriptOp::CallLibrary, static_cast<int>(r));
      return routine.result;
    }
    throw ScriptCompileError(name.place, "Wrong number or types of parameters in the call to \"" + name.spelling + "\"");
  }

  // Format(text, [values]): each value goes on the stack followed by its type.
  ScriptType FormatCall() {
    Expect("(");
    const ScriptSourcePlace place = Peek().place;
    const ScriptType format = Expression();
    if (!IsTextual(format)) throw ScriptCompileError(place, Mismatch(format, ScriptType::String));
    Convert(format, ScriptType::String, 0);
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

  std::vector<ScriptToken> tokens_;
  std::size_t at_ = 0;
  const std::vector<ScriptHostFunction>* hosts_;
  ScriptModule module_;
  std::map<std::string, Symbol> globals_;
  std::map<std::string, Symbol>* locals_ = nullptr;
  std::map<std::string, ScriptSourcePlace> declaredAt_;
  std::vector<std::pair<Symbol, Symbol>> initializers_;
  std::vector<Loop> loops_;
  std::vector<int> exits_;
  int function_ = 0;
  int barrier_ = 0;
  std::string currentName_;  // the variable an assignment writes
};

}  // namespace

const char* ScriptTypeName(ScriptType type) {
  switch (type) {
    case ScriptType::Void: return "untyped";
    case ScriptType::Integer: return "Integer";
    case ScriptType::Single: return "Single";
    case ScriptType::Double: return "Double";
    case ScriptType::Boolean: return "Boolean";
    case ScriptType::Char: return "Char";
    case ScriptType::String: return "String";
    case ScriptType::Array: return "Array";
  }
  return "?";
}

ScriptFunction ParseScriptDeclaration(const std::string& declaration) { return Compiler(declaration, nullptr).Declaration(); }

ScriptModule CompileScript(const std::string& source, const std::vector<ScriptHostFunction>& hosts) {
  return Compiler(source, &hosts).CompileProgram();
}

}  // namespace Platform
