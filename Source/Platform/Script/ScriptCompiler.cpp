// The script compiler. Each expression leaves its value on the machine's stack and returns its
// type; conversions (Integer to real, Char to String) are written where the types meet.
#include "Platform/Script/ScriptCompiler.h"

#include "Platform/Script/ScriptLibrary.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <set>
#include <climits>
#include <optional>
#include <utility>

namespace Platform {

namespace {

// Translates script text to bytecode in one pass: the text is split into tokens up front, and each
// parsing method writes instructions as it reads, patching forward jumps once their targets are
// known. Expression methods leave one value on the machine's stack and return its type, which the
// caller checks and converts. Names are looked up in the current routine, then in the routines
// around it, then among the globals, so the state of the current routine has to be saved around a
// nested one. A fault ends the compile with a ScriptCompileError.
bool IsInteger(ScriptType t) {
  // Cardinal, Byte, Word, Int64, ShortInt and SmallInt stand in one run in ScriptType. A type
  // added between them would count as an integer here.
  return t == ScriptType::Integer || (t >= ScriptType::Cardinal && t <= ScriptType::SmallInt);
}
bool IsEnumeration(ScriptType t) {
  // Values 32 to 127 are the script's enumerations; from 128 on they are its records and arrays.
  return static_cast<int>(t) >= kFirstEnumeration && static_cast<int>(t) < kFirstStructure;
}
bool IsReal(ScriptType t) { return t == ScriptType::Single || t == ScriptType::Double; }
bool IsNumber(ScriptType t) { return IsInteger(t) || IsReal(t); }
bool IsTextual(ScriptType t) { return t == ScriptType::String || t == ScriptType::Char; }
// Ordinals keep their value in the slot's integer, which is why they can share CompareInteger and
// serve as indexes, case selectors and loop counters.
bool IsOrdinal(ScriptType t) { return IsInteger(t) || t == ScriptType::Char || t == ScriptType::Boolean || IsEnumeration(t); }
// The values of a built-in ordinal type.
std::optional<std::pair<std::int64_t, std::int64_t>> Range(ScriptType t) {
  // Enumerations are absent, since their size is known to the compiler object alone. Contains
  // reads the result without a test, so it may be asked about integer types only.
  static const std::map<ScriptType, std::pair<std::int64_t, std::int64_t>> ranges = {
      {ScriptType::Integer, {INT32_MIN, INT32_MAX}}, {ScriptType::Cardinal, {0, UINT32_MAX}},
      {ScriptType::Byte, {0, 255}},                 {ScriptType::Word, {0, 65535}},
      {ScriptType::ShortInt, {-128, 127}},          {ScriptType::SmallInt, {-32768, 32767}},
      {ScriptType::Int64, {INT64_MIN, INT64_MAX}},  {ScriptType::Char, {0, 255}},
      {ScriptType::Boolean, {0, 1}}};
  const auto found = ranges.find(t);
  if (found == ranges.end()) return std::nullopt;
  return found->second;
}

// Integer arithmetic runs in 32 bits unless an operand is an Int64, or a Cardinal meets a signed type.
bool IsWide(ScriptType left, ScriptType right) {
  const bool cardinal = left == ScriptType::Cardinal || right == ScriptType::Cardinal;
  // Two Cardinals are wide as well: Binary computes them in 64 bits and then narrows the result
  // back to Cardinal.
  return left == ScriptType::Int64 || right == ScriptType::Int64 || cardinal;
}

std::optional<ScriptType> TypeNamed(const std::string& name) {
  // The keys are in lower case and the name is compared as it comes, so callers pass a token's
  // text, not its spelling. Several names share a type: real and extended are both Double.
  static const std::map<std::string, ScriptType> types = {
      {"integer", ScriptType::Integer}, {"longint", ScriptType::Integer}, {"single", ScriptType::Single},
      {"double", ScriptType::Double},   {"real", ScriptType::Double},     {"extended", ScriptType::Double},
      {"boolean", ScriptType::Boolean}, {"char", ScriptType::Char},       {"string", ScriptType::String},
      {"cardinal", ScriptType::Cardinal}, {"longword", ScriptType::Cardinal}, {"byte", ScriptType::Byte},
      {"word", ScriptType::Word},       {"int64", ScriptType::Int64},     {"shortint", ScriptType::ShortInt},
      {"smallint", ScriptType::SmallInt}};
  const auto found = types.find(name);
  if (found == types.end()) return std::nullopt;
  return found->second;
}

// What a name stands for. The meaning of index follows the kind: a slot for variables, a place in
// the function table for Function, one in the host table for Host. A Reference symbol's slot holds
// a reference to the caller's variable rather than a value.
struct Symbol {
  // Outer: a local or parameter of an enclosing routine, seen from a routine nested in it.
  enum class Kind { Constant, Global, Local, Reference, Outer, Function, Host, Library, Type };
  Symbol() = default;
  Symbol(Kind symbolKind, ScriptType symbolType = ScriptType::Void, int slot = 0, ScriptValue value = {})
      : kind(symbolKind), type(symbolType), index(slot), constant(std::move(value)) {}
  Kind kind = Kind::Constant;
  ScriptType type = ScriptType::Void;
  int index = 0;
  ScriptValue constant;
  ScriptToken declared;  // a variable's name where it was declared, for the hint when it is never used
  bool readOnly = false;  // a const parameter
  int owner = -1;         // an Outer symbol's routine
  bool outerReference = false;  // an Outer symbol that is a var parameter there
};

// A record or array type of the script.
struct Structure {
  enum class Form { Record, StaticArray, DynamicArray };
  Form form = Form::Record;
  std::string name;
  ScriptType element = ScriptType::Void;                    // an array's
  int shape = -1;                                           // an array's bounds in the module's table
  std::vector<std::pair<std::string, ScriptType>> fields;  // a record's, names in lower case
  int prototype = 0;                                        // its initial value in the module's table
  // Starts at 1, so a dynamic array counts as one slot, its elements being made by SetLength, and
  // a record counts one besides its fields: three Integer fields make 4.
  std::int64_t cells = 1;                                   // how many slots one value holds
};

struct Enumeration {
  std::string name;
  int count = 0;
};

bool IsVariable(const Symbol& s) {
  using K = Symbol::Kind;
  return s.kind == K::Global || s.kind == K::Local || s.kind == K::Reference || s.kind == K::Outer;
}

// The jumps of break and continue, by instruction index, waiting for targets that are known only
// when the loop has been compiled.
struct Loop {
  std::vector<int> breaks;
  std::vector<int> continues;
  std::size_t tries = 0;  // the try blocks open where the loop starts
};

constexpr std::int64_t kMaxCells = 1'000'000;  // slots in one value of a record or array type
constexpr int kMaxNesting = 400;              // statements and expressions inside each other
constexpr std::int64_t kMaxGlobalCells = 2'000'000;  // slots of all globals together
constexpr std::int64_t kMaxTypeCells = 4'000'000;    // slots of all types' prototypes together
// A local array[0..63, 0..63] of Integer has 64 * 64 = 4096 slots and fills a frame by itself; one
// more local is refused.
constexpr std::int64_t kMaxFrameCells = 4096;        // slots of one routine's locals and parameters

// One object serves one text through one of its two entry points: CompileProgram for a whole
// script, which moves the module out at its end, or Declaration for a single header without a
// body. Without hosts no host names are known; without notes, hints and warnings are dropped.
class Compiler {
 public:
  Compiler(const std::string& source, const std::vector<ScriptHostFunction>* hosts, std::vector<std::string>* notes = nullptr)
      : tokens_(SplitScriptTokens(source)), hosts_(hosts), notes_(notes) {}

  ScriptModule CompileProgram() {
    if (hosts_) {
      // Hosts enter the global scope before anything of the script, so a global of the same name
      // is a duplicate. Of two hosts with one name, the later replaces the earlier.
      for (std::size_t i = 0; i < hosts_->size(); ++i)
        globals_[Lower((*hosts_)[i].signature.name)] = {Symbol::Kind::Host, (*hosts_)[i].signature.result, static_cast<int>(i)};
    }
    // Takes index 0 before any routine is declared, so the script's routines are numbered from 1.
    // The rest of the compiler reads function_ == 0 as the main block.
    module_.functions.push_back({"main", {}, ScriptType::Void, {}, -1});
    module_.prototypes.emplace_back();  // every value that is not a record or an array starts empty
    if (Accept("program")) {
      ExpectName();
      Expect(";");
    }
    Declarations(true);
    function_ = 0;
    // The routines' code has already been written, so the main block starts behind it. Taking the
    // entry through Here also keeps its first instructions from folding into the last routine.
    module_.functions[0].entry = Here();
    ExpectKeyword("begin");
    StatementList("end");
    Expect(".");
    Emit(ScriptOp::Return);
    HintUnused(globals_);
    // A forward declaration may be completed anywhere before the main block, so this test has to
    // wait until all declarations are read. An entry still at -1 means that no body followed.
    for (const auto& function : module_.functions)
      if (function.entry < 0) throw ScriptCompileError(declaredAt_[function.name], "Forward declaration not solved: \"" + function.name + "\"");
    return std::move(module_);
  }

  ScriptFunction Declaration() {
    const bool isFunction = Peek().text == "function";
    if (!Accept("function") && !Accept("procedure")) Fail("'procedure' or 'function' expected");
    ScriptFunction signature;
    signature.name = Next().spelling;
    const ScriptSourcePlace place = Peek().place;
    Signature(signature, isFunction, nullptr);
    // A type declared here would mean nothing to the scripts that call the function.
    const auto builtIn = [](ScriptType type) { return static_cast<int>(type) < kFirstEnumeration && type != ScriptType::Exception; };
    // Signature accepts a type written in place, such as array of Integer, and numbers it like a
    // script's own type, from 32 up. Such a header therefore parses without a fault and is refused
    // here.
    if (!builtIn(signature.result) || std::any_of(signature.parameters.begin(), signature.parameters.end(),
                                                  [&](const ScriptParameter& p) { return !builtIn(p.type); }))
      throw ScriptCompileError(place, "Host functions take and return built-in types only");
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
    // The last token is not passed, so reading on at the end of the text keeps returning it
    // instead of running out of the vector. The returned reference stays valid, because tokens_ is
    // not changed after construction.
    if (at_ + 1 < tokens_.size()) ++at_;
    return token;
  }
  bool IsWord(const ScriptToken& token, const char* word) const {
    // Text tokens are left out, so the literal '+' is not taken for an operator nor 'end' for a
    // keyword.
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
    // Words that have a meaning only in certain places, such as break, exit, forward, on and true,
    // are not in this list, so ExpectName lets them through as identifiers.
    static const char* const words[] = {"and", "array", "begin", "case", "const", "div", "do", "downto", "else", "end",
                                        "except", "finally", "for", "function", "if", "in", "mod", "not", "of", "or",
                                        "procedure", "program", "raise", "record", "repeat", "shl", "shr", "then", "to",
                                        "try", "type", "until", "var", "while", "xor"};
    for (const char* reserved : words)
      if (word == reserved) return true;
    return false;
  }
  static std::string Upper(const std::string& text) {
    std::string upper;
    // toupper and tolower are defined for values of unsigned char; a negative char passed directly
    // would be undefined behaviour.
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
    // Every position that a jump may reach has to be taken here. If code after it were merged with
    // code before it, the target would point past an instruction that the jump needs.
    barrier_ = static_cast<int>(module_.code.size());
    return barrier_;
  }
  int Emit(ScriptOp op, int a = 0, int b = 0) {
    module_.code.push_back({op, a, b, 0});
    FoldLast();
    // Read after folding, which can shorten the code. A comparison followed by JumpIfFalse becomes
    // one jump, and the index returned is that jump's, so that PatchTo finds it.
    return static_cast<int>(module_.code.size()) - 1;
  }
  int EmitJump(ScriptOp op, int target = 0) {
    // A forward jump is written with target 0 and patched later. Folding carries c along, so a
    // target given here survives the merge.
    module_.code.push_back({op, 0, 0, target});
    FoldLast();
    return static_cast<int>(module_.code.size()) - 1;
  }
  void PatchTo(int instruction, int target) { module_.code[instruction].c = target; }

  // Folds the last instruction with the one before it while a known pair is found.
  void FoldLast() {
    auto& code = module_.code;
    // Both instructions must lie at or after the barrier. The loop lets one fold enable the next:
    // for a local in slot 3, i := i + 1 begins as LoadLocalWord 3, PushInteger 1, AddInteger. That
    // becomes AddIntegerK 1, then AddIntegerLK 3, 1, and the StoreLocalWord 3 that follows turns
    // it into IncrementLocal 3, 1.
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
    // Depends on the order in SCRIPT_OPERAND_FORMS: the plain form is 0, K is 1, L is 2, LK is 3,
    // LL is 4 and KL is 5. Reordering the macro would silently change which instruction is
    // written.
    const auto op = [](ScriptOp base, int form) { return static_cast<ScriptOp>(static_cast<int>(base) + form); };
    const auto family = [&](ScriptOp first, ScriptOp lastOfFamily, int& base, int& form) {
      const int at = static_cast<int>(last.op);
      // The family ends five past the plain form of its last operation, so that all its six forms
      // are covered. The remainder by 6 is the form, and what is left is the plain form.
      if (at < static_cast<int>(first) || at > static_cast<int>(lastOfFamily) + 5) return false;
      form = (at - static_cast<int>(first)) % 6;
      base = at - form;
      return true;
    };
    int base = 0;
    int form = 0;
    bool real = false;
    // The arithmetic operations and the conditional jumps are separate runs in ScriptOp but share
    // the layout of six forms, so one set of rules folds both.
    bool found = family(O::AddInteger, O::ShiftRight, base, form) || family(O::JumpUnlessEqualInteger, O::JumpUnlessGreaterEqualInteger, base, form);
    if (!found) found = real = family(O::AddReal, O::DivideReal, base, form) || family(O::JumpUnlessEqualReal, O::JumpUnlessGreaterEqualReal, base, form);
    // An Integer constant travels in the operand itself and a real one as its pool index; either
    // way the operand can be copied unchanged into the folded instruction.
    const O constant = real ? O::PushReal : O::PushInteger;
    const O b = static_cast<O>(base);
    if (found) {
      // The right operand was loaded last, so it is folded first and moves to b when the left one
      // follows. For 5 - x the load of x gives the L form and the 5 then gives KL with a = 5 and b
      // = x, which keeps the order of the subtraction. Forms 3 to 5 take nothing from the stack
      // and fold no further.
      if (form == 0 && previous.op == constant) return ScriptInstruction{op(b, 1), previous.operand, 0, last.c};
      if (form == 0 && previous.op == O::LoadLocalWord) return ScriptInstruction{op(b, 2), previous.operand, 0, last.c};
      if (form == 1 && previous.op == O::LoadLocalWord) return ScriptInstruction{op(b, 3), previous.operand, last.operand, last.c};
      if (form == 2 && previous.op == O::LoadLocalWord) return ScriptInstruction{op(b, 4), previous.operand, last.operand, last.c};
      if (form == 2 && previous.op == constant) return ScriptInstruction{op(b, 5), previous.operand, last.operand, last.c};
      return std::nullopt;
    }
    switch (last.op) {
      case O::JumpIfFalse:
        // Comparisons come in the order of ScriptComparison with six forms each, so LessEqual,
        // number 4, lies 24 past JumpUnlessEqualInteger. The result is the plain form, which the
        // loop in FoldLast can then combine with its operands.
        if (previous.op == O::CompareInteger) return ScriptInstruction{op(O::JumpUnlessEqualInteger, 6 * previous.operand), 0, 0, last.c};
        if (previous.op == O::CompareReal) return ScriptInstruction{op(O::JumpUnlessEqualReal, 6 * previous.operand), 0, 0, last.c};
        break;
      case O::StoreLocalWord:
        if (previous.op == O::LoadLocalWord) return ScriptInstruction{O::MoveLocalWord, last.operand, previous.operand, 0};
        // Applies only when the local that was read is the one written; i := j + 1 keeps its
        // addition and store.
        if (previous.op == O::AddIntegerLK && previous.operand == last.operand)
          return ScriptInstruction{O::IncrementLocal, last.operand, previous.b, 0};
        // The step is negated to turn a subtraction into an increment, and INT32_MIN has no
        // positive counterpart in 32 bits.
        if (previous.op == O::SubtractIntegerLK && previous.operand == last.operand && previous.b != INT32_MIN)
          return ScriptInstruction{O::IncrementLocal, last.operand, -previous.b, 0};
        break;
      case O::LoadGlobalElement:
      case O::LoadLocalElement:
        // The index is the value on top of the stack, so its load can vanish into c while the
        // array's slot and shape stay in a and b.
        if (previous.op == O::LoadLocalWord)
          return ScriptInstruction{last.op == O::LoadGlobalElement ? O::LoadGlobalElementAtLocal : O::LoadLocalElementAtLocal,
                                   last.operand, last.b, previous.operand};
        break;
      default:
        break;
    }
    return std::nullopt;
  }
  // A global starts as its type's prototype when the machine is made, before any code runs.
  int AddGlobal(ScriptType type) {
    // Counted before the global is added. The hidden variables of the main block come through here
    // too and count toward the same limit.
    if ((globalCells_ += CellsOf(type)) > kMaxGlobalCells) Fail("Global variables too large");
    module_.globals.push_back(type);
    module_.globalPrototypes.push_back(PrototypeOf(type));
    return static_cast<int>(module_.globals.size() - 1);
  }
  int AddLocal(ScriptType type) {
    CountFrameCells(type);
    auto& function = module_.functions[function_];
    function.locals.push_back(type);
    // Slots continue after the parameters: with two parameters the first local gets slot 2. In a
    // function that first local is Result.
    return static_cast<int>(function.parameters.size() + function.locals.size() - 1);
  }

  // Every call of a routine holds its locals and value parameters, so their size times the depth
  // of calls bounds what recursion can take; large data belongs in globals.
  void CountFrameCells(ScriptType type) {
    if ((frameCells_ += CellsOf(type)) > kMaxFrameCells) Fail("Local variables too large: declare large arrays as globals");
  }

  // ---- symbols
  // Finds a name in scope; finding a variable counts as using it.
  const Symbol* Find(const std::string& name) {
    // Any mention of Result inside a routine, even a read, keeps Routine from warning that the
    // return value might be undefined.
    if (name == "result" && locals_) resultSet_ = true;  // read or written, it is no longer a surprise
    if (locals_) {
      const auto local = locals_->find(name);
      if (local != locals_->end()) return Used(local->second);
    }
    // Goes from the innermost enclosing routine outward, so the nearest declaration of a name
    // wins.
    for (auto scope = enclosing_.rbegin(); scope != enclosing_.rend(); ++scope) {
      const auto found = scope->names->find(name);
      if (found == scope->names->end()) continue;
      const Symbol& symbol = *Used(found->second);
      // Constants, types and routines of an enclosing routine need no frame and are returned as
      // they are; so is a symbol that is already global.
      if (symbol.kind != Symbol::Kind::Local && symbol.kind != Symbol::Kind::Reference) return &symbol;
      Symbol outer = symbol;  // reached through the enclosing routine's frame
      outer.kind = Symbol::Kind::Outer;
      outer.owner = scope->function;
      outer.outerReference = symbol.kind == Symbol::Kind::Reference;
      // A deque does not move its elements when it grows at the end, so pointers returned by
      // earlier calls stay valid.
      return &outerSymbols_.emplace_back(std::move(outer));
    }
    const auto global = globals_.find(name);
    return global == globals_.end() ? nullptr : Used(global->second);
  }
  const Symbol* Used(const Symbol& symbol) {
    // Keyed by address, which works because the entries of a std::map do not move while others are
    // added.
    used_.insert(&symbol);
    return &symbol;
  }
  void HintUnused(const std::map<std::string, Symbol>& scope) {
    std::vector<const Symbol*> unused;
    for (const auto& [name, symbol] : scope)
      if (symbol.declared.kind == ScriptTokenKind::Name && !used_.count(&symbol)) unused.push_back(&symbol);
    // The map is ordered by name; sorting by row and column gives the hints in the order of the
    // text.
    std::sort(unused.begin(), unused.end(), [](const Symbol* a, const Symbol* b) {
      return std::pair(a->declared.place.row, a->declared.place.column) < std::pair(b->declared.place.row, b->declared.place.column);
    });
    for (const Symbol* symbol : unused) Note("Hint", symbol->declared.place, "Variable '" + symbol->declared.spelling + "' never used");
    for (const auto& entry : scope) used_.erase(&entry.second);  // the addresses may be reused
  }
  void Note(const char* kind, ScriptSourcePlace place, const std::string& text) {
    if (notes_) notes_->push_back(ScriptMessageLine(kind, place, text));
  }
  void Declare(const ScriptToken& name, Symbol symbol) {
    // Only the innermost scope is searched for a duplicate, so a local may hide a global, a host
    // function or a name of an enclosing routine.
    auto& scope = locals_ ? *locals_ : globals_;
    if (scope.count(name.text)) throw ScriptCompileError(name.place, "Duplicate identifier '" + name.spelling + "'");
    scope[name.text] = symbol;
  }

  ScriptType ParseType() {
    // Types can nest, as in an array of records that hold arrays, so this recursion counts toward
    // the same limit as statements and expressions.
    const Nesting nesting(*this);
    if (Accept("array")) return ArrayType();
    if (Accept("record")) return RecordType();
    if (IsWord(Peek(), "(")) return EnumerationType();
    const ScriptToken& name = ExpectName();
    // Built-in names are tried before the script's own, so a declared type with a built-in name is
    // not reached from here.
    if (const auto type = TypeNamed(name.text)) return *type;
    if (const Symbol* named = Find(name.text); named && named->kind == Symbol::Kind::Type) return named->type;
    throw ScriptCompileError(name.place, "Unknown type '" + name.spelling + "'");
  }

  // ---- the script's own types
  const Structure* StructureOf(ScriptType t) const {
    // Built-in types give a negative index and enumerations do too, so both yield nullptr. The
    // pointer leads into a vector and must not be kept across a call that can add a type, such as
    // ParseType.
    const int at = static_cast<int>(t) - kFirstStructure;
    return at >= 0 && at < static_cast<int>(structures_.size()) ? &structures_[static_cast<std::size_t>(at)] : nullptr;
  }
  bool IsArray(ScriptType t) const { return StructureOf(t) && StructureOf(t)->form != Structure::Form::Record; }
  bool IsRecord(ScriptType t) const { return StructureOf(t) && StructureOf(t)->form == Structure::Form::Record; }
  bool IsDynamic(ScriptType t) const { return StructureOf(t) && StructureOf(t)->form == Structure::Form::DynamicArray; }
  ScriptType ElementOf(ScriptType t) const { return StructureOf(t)->element; }
  int ShapeOf(ScriptType t) const { return StructureOf(t)->shape; }
  // Prototype 0 is the empty value that CompileProgram adds first, so it serves each type that is
  // neither a record nor an array.
  int PrototypeOf(ScriptType t) const { return StructureOf(t) ? StructureOf(t)->prototype : 0; }
  std::int64_t CellsOf(ScriptType t) const { return StructureOf(t) ? StructureOf(t)->cells : 1; }
  std::string TypeName(ScriptType t) const {
    if (const Structure* structure = StructureOf(t)) {
      if (!structure->name.empty()) return structure->name;
      if (structure->form == Structure::Form::Record) return "record";
      if (structure->form == Structure::Form::DynamicArray) return "array of " + TypeName(structure->element);
      const ScriptArrayShape& shape = module_.arrays[structure->shape];
      // A type without a name is described by its bounds: low 1 and length 3 give array[1..3].
      return "array[" + std::to_string(shape.low) + ".." + std::to_string(shape.low + shape.length - 1) + "] of " + TypeName(structure->element);
    }
    if (IsEnumeration(t)) return enumerations_[static_cast<std::size_t>(static_cast<int>(t) - kFirstEnumeration)].name;
    return ScriptTypeName(t);
  }

  ScriptType AddStructure(Structure structure) {
    const ScriptSourcePlace place = Peek().place;
    // ScriptType is one byte and the structures begin at 128, which leaves room for 128 of them.
    if (structures_.size() >= 256 - kFirstStructure) throw ScriptCompileError(place, "Too many types");
    if (structure.cells > kMaxCells) throw ScriptCompileError(place, "Array too large");
    // The limits are tested before the prototype is built, because building it really allocates
    // that many slots.
    if ((typeCells_ += structure.cells) > kMaxTypeCells) throw ScriptCompileError(place, "Types too large");
    ScriptValue prototype;
    if (structure.form == Structure::Form::Record) {
      // Field types were added before their record, so their prototypes already exist and can be
      // copied in. A record inside a record thus starts with all its own fields in place.
      for (const auto& field : structure.fields) prototype.items.push_back(module_.prototypes[PrototypeOf(field.second)]);
    } else if (structure.form == Structure::Form::StaticArray) {
      prototype.items.assign(static_cast<std::size_t>(module_.arrays[structure.shape].length), module_.prototypes[PrototypeOf(structure.element)]);
    }
    structure.prototype = static_cast<int>(module_.prototypes.size());
    module_.prototypes.push_back(std::move(prototype));
    structures_.push_back(std::move(structure));
    return static_cast<ScriptType>(kFirstStructure + static_cast<int>(structures_.size()) - 1);
  }

  // After the word array: "of Element", or "[low..high, ...] of Element".
  ScriptType ArrayType() {
    Structure array;
    if (Accept("of")) {
      array.form = Structure::Form::DynamicArray;
      array.element = ParseType();
      // A dynamic array's length is that of its items at run time, so the table holds no real
      // length for it, only the lower bound 0.
      module_.arrays.push_back({0, -1});
      array.shape = static_cast<int>(module_.arrays.size() - 1);
      return AddStructure(std::move(array));
    }
    Expect("[");
    return ArrayRanges();
  }
  ScriptType ArrayRanges() {
    const ScriptSourcePlace place = Peek().place;
    const Symbol low = ConstantValue();
    Expect("..");
    const Symbol high = ConstantValue();
    // Both bounds need the same ordinal type, so 'a'..'z' and two values of one enumeration are
    // accepted as well as integers.
    if (!IsOrdinal(low.type) || low.type != high.type) throw ScriptCompileError(place, "Integer bounds expected");
    // Both bounds are included: 1..10 gives 10 - 1 + 1 = 10, and equal bounds give 1.
    const std::int64_t length = high.constant.integer - low.constant.integer + 1;
    if (length < 1) throw ScriptCompileError(place, "High range limit < low range limit");
    if (length > 1'000'000) throw ScriptCompileError(place, "Array too large");
    Structure array;
    array.form = Structure::Form::StaticArray;
    if (Accept(",")) {
      // Further ranges make the element type itself an array, so array[1..2, 1..3] of Byte is the
      // same as array[1..2] of array[1..3] of Byte. The inner type is added first, and the outer
      // one then counts 2 * 3 = 6 slots.
      array.element = ArrayRanges();
    } else {
      Expect("]");
      ExpectKeyword("of");
      array.element = ParseType();
    }
    array.cells = length * CellsOf(array.element);
    module_.arrays.push_back({static_cast<int>(low.constant.integer), static_cast<int>(length)});
    array.shape = static_cast<int>(module_.arrays.size() - 1);
    return AddStructure(std::move(array));
  }

  // After the word record: "a, b: Type; ... end".
  ScriptType RecordType() {
    Structure record;
    while (!Accept("end")) {
      std::vector<ScriptToken> names{ExpectName()};
      while (Accept(",")) names.push_back(ExpectName());
      Expect(":");
      const ScriptType type = ParseType();
      for (const auto& name : names) {
        for (const auto& field : record.fields)
          if (field.first == name.text) throw ScriptCompileError(name.place, "Duplicate identifier '" + name.spelling + "'");
        record.fields.push_back({name.text, type});
        // Counted once for each name, since a, b: Type gives two separate fields of that type.
        record.cells += CellsOf(type);
      }
      // The semicolon before end may be left out; without one, end has to follow at once.
      if (!Accept(";")) {
        ExpectKeyword("end");
        break;
      }
    }
    return AddStructure(std::move(record));
  }

  // "(Red, Green, Blue)": each name a constant of the new type, numbered from 0.
  ScriptType EnumerationType() {
    Expect("(");
    // The numbers from 32 to 127 allow 96 enumerations.
    if (enumerations_.size() >= kFirstStructure - kFirstEnumeration) Fail("Too many types");
    const auto type = static_cast<ScriptType>(kFirstEnumeration + static_cast<int>(enumerations_.size()));
    enumerations_.push_back({"enumeration", 0});
    do {
      const ScriptToken& name = ExpectName();
      // The names join the scope that surrounds the type, so they must be unique there. For (Red,
      // Green, Blue) they get 0, 1 and 2, and count ends at 3, which Bound uses for High.
      Declare(name, {Symbol::Kind::Constant, type, 0, ScriptValue::OfInteger(enumerations_.back().count++)});
    } while (Accept(","));
    Expect(")");
    return type;
  }

  // "type Name = Type;" gives the type its name, for messages as well.
  void TypeDeclaration() {
    const ScriptToken& name = ExpectName();
    Expect("=");
    const std::size_t structures = structures_.size();
    const std::size_t enumerations = enumerations_.size();
    const ScriptType type = ParseType();
    // Only a type that ParseType has just created takes the new name. For type A = B nothing was
    // added, so B keeps its name in messages and A is another name for the same type.
    if (structures_.size() > structures && StructureOf(type) == &structures_.back()) structures_.back().name = name.spelling;
    if (enumerations_.size() > enumerations && IsEnumeration(type)) enumerations_.back().name = name.spelling;
    // Entered after the type has been read, so a declaration cannot refer to the type it is
    // defining.
    Declare(name, {Symbol::Kind::Type, type});
    Expect(";");
  }

  // ---- declarations
  void Declarations(bool global) {
    for (;;) {
      // Sections may come in any order and repeat. Each group loop ends at the first reserved
      // word, which is then tried as the next section.
      if (Accept("var")) {
        while (Peek().kind == ScriptTokenKind::Name && !IsReserved(Peek().text)) VariableGroup(global);
      } else if (Accept("const")) {
        while (Peek().kind == ScriptTokenKind::Name && !IsReserved(Peek().text)) ConstantDeclaration();
      } else if (Accept("type")) {
        while (Peek().kind == ScriptTokenKind::Name && !IsReserved(Peek().text)) TypeDeclaration();
      } else if (IsWord(Peek(), "procedure") || IsWord(Peek(), "function")) {
        if (global) {
          Routine();
        } else {
          NestedRoutine();
        }
      } else {
        return;
      }
    }
  }

  void VariableGroup(bool global) {
    std::vector<ScriptToken> names{ExpectName()};
    while (Accept(",")) names.push_back(ExpectName());
    Expect(":");
    const ScriptType type = ParseType();
    for (const auto& name : names) {
      Symbol variable;
      variable.type = type;
      variable.declared = name;
      if (global) {
        variable.kind = Symbol::Kind::Global;
        variable.index = AddGlobal(type);
      } else {
        variable.kind = Symbol::Kind::Local;
        variable.index = AddLocal(type);
      }
      Declare(name, variable);
      // A global record or array is filled from its prototype when the machine is made. A local
      // one needs code at the start of its routine, so that each call builds it anew with all its
      // elements or fields.
      if (StructureOf(type) && !global) StoreInitial(variable, {});
    }
    if (Accept("=")) {
      // The value belongs to a single name; a, b: Integer = 1 is refused rather than applied to
      // both.
      if (names.size() != 1) Fail("Only one variable can be initialized");
      const ScriptSourcePlace place = Peek().place;
      const Symbol constant = ConstantValue();
      const Symbol& variable = (locals_ ? *locals_ : globals_)[names[0].text];
      if (!Assignable(constant.type, variable.type)) throw ScriptCompileError(place, Mismatch(constant.type, variable.type));
      StoreInitial(variable, constant);
    }
    Expect(";");
  }

  // A global's initial value is stored by the main block's prologue; a local's at the routine's start.
  void StoreInitial(const Symbol& variable, const Symbol& constant) {
    if (locals_) {
      Initialize(variable, constant);
    } else {
      // Kept back because global declarations may stand between routines, where code written now
      // would not belong to the main block.
      initializers_.push_back({variable, constant});
    }
  }
  void FlushInitializers() {
    for (const auto& [variable, constant] : initializers_) Initialize(variable, constant);
    // Emptied so that the next statement of the main block does not store the initial values a
    // second time.
    initializers_.clear();
  }
  void Initialize(const Symbol& variable, const Symbol& constant) {
    // The prototype already holds the starting value of each part, so the constant is ignored
    // here; callers pass an empty symbol for such variables.
    if (StructureOf(variable.type)) {  // gets its fields or elements
      Address(variable);
      Emit(ScriptOp::MakeValue, PrototypeOf(variable.type));
      return;
    }
    PushConstant(constant);
    Convert(constant.type, variable.type, 0);
    Store(variable);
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
        constant.constant.integer = negative ? -value->integer : value->integer;
        // The sign is applied before the test, so -2147483648 is still an Integer while 2147483648
        // becomes an Int64.
        constant.type = constant.constant.integer == WrapScriptInteger(constant.constant.integer) ? ScriptType::Integer : ScriptType::Int64;
        return constant;
      case ScriptTokenKind::Real:
        constant.type = ScriptType::Double;
        constant.constant.real = negative ? -value->real : value->real;
        return constant;
      case ScriptTokenKind::Text:
        // A minus is accepted before a number only, so text and named constants with a sign end in
        // the error below.
        if (negative) break;
        // Text of one character is a Char and keeps both forms: 'A' holds the code 65 and the text
        // A. An array bound or case label reads the code, while a String constant needs the text.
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
        // Returns a copy, so the caller may change its type without touching the declared
        // constant.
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
      // PushConstant picks the field by type. For X: Double = 3 the value lies in the integer
      // field and has to be copied to the real one before the type changes.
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
          const bool readOnly = !byReference && Accept("const");
          std::vector<ScriptToken> group{ExpectName()};
          while (Accept(",")) group.push_back(ExpectName());
          Expect(":");
          const ScriptType type = ParseType();
          for (const auto& name : group) {
            // A host declaration passes nullptr: it has no body in which the parameter names could
            // be used, so only their types are recorded.
            if (names) {
              if (names->count(name.text)) throw ScriptCompileError(name.place, "Duplicate identifier '" + name.spelling + "'");
              // A parameter's slot is its position in the whole list, counted across groups. In
              // (a, b: Integer; var c: String) c gets slot 2 and, being a Reference, is accessed
              // through the reference it holds.
              Symbol parameter{byReference ? Symbol::Kind::Reference : Symbol::Kind::Local, type,
                               static_cast<int>(signature.parameters.size())};
              // Lives in the symbol alone and not in the signature, so a body may differ from its
              // forward declaration in const without being refused.
              parameter.readOnly = readOnly;
              (*names)[name.text] = parameter;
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

  // Compiles one header with its body or the word forward. It sets the fields that describe the
  // current routine and leaves them as for the main block, so a caller inside another routine must
  // put its own back.
  void Routine(const std::string& prefix = {}) {
    const bool isFunction = Peek().text == "function";
    Next();
    const ScriptToken& name = ExpectName();
    std::map<std::string, Symbol> locals;
    ScriptFunction signature;
    signature.name = prefix + name.spelling;
    Signature(signature, isFunction, &locals);
    Expect(";");
    int index;
    const Symbol* existing = Find(name.text);
    // An entry of -1 marks a declared function without a body, so this header has to be its
    // completion. Otherwise the name is new and Declare reports a duplicate.
    if (existing && existing->kind == Symbol::Kind::Function && module_.functions[existing->index].entry < 0) {
      index = existing->index;  // the body of a forward declaration
      const auto& declared = module_.functions[index];
      // Result, parameter types and var must agree, because calls compiled since the forward
      // declaration rely on them. Parameter names may differ; the body uses those of its own
      // header.
      bool same = declared.result == signature.result && declared.parameters.size() == signature.parameters.size();
      for (std::size_t i = 0; same && i < signature.parameters.size(); ++i)
        same = declared.parameters[i].type == signature.parameters[i].type &&
               declared.parameters[i].byReference == signature.parameters[i].byReference;
      if (!same) throw ScriptCompileError(name.place, "Function header doesn't match the previous declaration \"" + name.spelling + "\"");
    } else {
      module_.functions.push_back(signature);
      index = static_cast<int>(module_.functions.size() - 1);
      // Declared before the body is read, so that the routine can call itself.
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
    frameCells_ = 0;
    // A var parameter is a reference and counts as one slot, however large the variable behind it
    // is.
    for (const auto& parameter : signature.parameters) CountFrameCells(parameter.byReference ? ScriptType::Integer : parameter.type);
    resultSet_ = false;
    // Taken before the declarations, so that the code they write, such as building local arrays,
    // runs on each call. Nested routines also land behind this point, and their code is jumped
    // over.
    const int entry = Here();
    if (isFunction) {
      // Has to be the first local, so that its slot equals the number of parameters. Exit with a
      // value and an assignment to the function's own name both compute the slot that way.
      locals["result"] = {Symbol::Kind::Local, signature.result, AddLocal(signature.result)};
      if (StructureOf(signature.result)) StoreInitial(locals["result"], {});
    }
    Declarations(false);
    // Looked up again by index, because nested routines add to module_.functions and can move its
    // storage, which leaves the reference above invalid.
    module_.functions[index].entry = entry;
    ExpectKeyword("begin");
    StatementList("end");
    Expect(";");
    // All exits of a routine meet at its one Return. Here also sets the barrier, so the Return
    // stays a separate instruction that they can reach.
    for (int exit : exits_) PatchTo(exit, Here());
    exits_.clear();
    Emit(ScriptOp::Return);
    if (isFunction && !resultSet_) Note("Warning", name.place, "Return value of function '" + name.spelling + "' might be undefined");
    HintUnused(locals);
    // Back to the state in which global declarations and the main block are compiled.
    locals_ = nullptr;
    function_ = 0;
  }

  // A routine declared inside another: its code lies where its declaration stands, so the outer
  // routine's code jumps over it; it reaches the outer routine's locals through that routine's
  // frame. Its name is the outer one's and its own, joined by a dot, so no host calls it by name.
  void NestedRoutine() {
    // Runs as part of the outer routine's opening code, where it skips the nested body. The
    // distance is unknown until that body is compiled.
    const int over = EmitJump(ScriptOp::Jump);
    enclosing_.push_back({locals_, function_});
    // These fields describe one routine at a time and Routine overwrites them. The nested body
    // starts without open try blocks or pending exits; otherwise its exit would try to end
    // handlers of the outer routine.
    const auto exits = std::exchange(exits_, {});
    const auto tries = std::exchange(tries_, {});
    const bool resultSet = resultSet_;
    const std::int64_t frameCells = frameCells_;
    const int outer = function_;
    Routine(module_.functions[outer].name + ".");
    // Routine has left function_ at 0 and locals_ empty, so both are restored before more of the
    // outer routine is compiled.
    function_ = outer;
    frameCells_ = frameCells;
    locals_ = enclosing_.back().names;
    enclosing_.pop_back();
    exits_ = exits;
    tries_ = tries;
    resultSet_ = resultSet;
    PatchTo(over, Here());
  }

  // ---- statements
  void StatementList(const char* closing) {
    Statement();
    while (Accept(";")) Statement();
    // If the text has run out, the missing closing word is named; otherwise another statement was
    // found where a semicolon should have separated it.
    if (!Accept(closing)) FailExpected(Peek().kind == ScriptTokenKind::End ? Upper(closing) : "';'");
  }

  // Bounds how deeply statements and expressions nest, so that no text can exhaust the
  // compiler's own stack.
  struct Nesting {
    // The destructor gives the level back on each way out of a method. One pair of parentheses
    // uses two levels, one in Factor and one in Expression, so about 200 pairs fill the limit of
    // 400.
    explicit Nesting(Compiler& compiler) : depth(compiler.nesting_) {
      if (++depth > kMaxNesting) compiler.Fail("Statement or expression nested too deeply");
    }
    ~Nesting() { --depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    int& depth;
  };

  void Statement() {
    const Nesting nesting(*this);
    // Only the main block's statements meet this condition. Even an empty main block calls
    // Statement once, so the initial values are stored before anything else in it runs.
    if (function_ == 0 && !initializers_.empty()) FlushInitializers();
    const ScriptToken& token = Peek();
    // Nothing is consumed, so the caller sees the same token and decides whether it may stand
    // there.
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
        // The then branch must jump past the else branch. The failed condition lands right behind
        // this jump, at the first instruction of the else branch.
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
      // Continue goes back to the condition at the top. The closing step writes the jump back and
      // then sets the exit of the failed condition behind it, where breaks land too.
      LoopBody([&] { Statement(); }, top, [&] {
        EmitJump(ScriptOp::Jump, top);
        PatchTo(leave, Here());
      });
    } else if (word == "repeat") {
      Next();
      const int top = Here();
      loops_.push_back({{}, {}, tries_.size()});
      Statement();
      while (Accept(";")) Statement();
      ExpectKeyword("until");
      // The condition follows the body, so continue must land here and not at the top, or until
      // would be skipped. That is why this loop does not go through LoopBody.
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
      // Ends just the try blocks opened inside the loop. With one open around the loop and another
      // around the break, 2 - 1 = 1 handler ends and the outer one stays active.
      LeaveTries(tries_.size() - loops_.back().tries);
      Next();
      auto& jumps = word == "break" ? loops_.back().breaks : loops_.back().continues;
      jumps.push_back(EmitJump(ScriptOp::Jump));
    } else if (word == "exit") {
      LeaveTries(tries_.size());
      Next();
      if (Accept("(")) {
        const auto& function = module_.functions[function_];
        if (function.result == ScriptType::Void) Fail("Procedures cannot return a value");
        // Writes the value into Result, the slot right after the parameters, and then leaves as a
        // plain exit does.
        Assign({Symbol::Kind::Local, function.result, static_cast<int>(function.parameters.size())});
        resultSet_ = true;
        Expect(")");
      }
      // The main block has no common end to patch exits to, so it returns on the spot.
      if (function_ == 0) {
        Emit(ScriptOp::Return);
      } else {
        exits_.push_back(EmitJump(ScriptOp::Jump));
      }
    } else if (word == "try") {
      TryStatement();
    } else if (word == "raise") {
      Next();
      if (IsWord(Peek(), ";") || IsWord(Peek(), "end") || IsWord(Peek(), "else") || IsWord(Peek(), "until")) {
        if (exceptions_.empty()) Fail("RAISE without an exception is allowed only in an except block");
        // The innermost except block being compiled is the last in the list, and its hidden
        // variable still holds the message.
        Load(exceptions_.back());  // raises the exception being handled again
      } else {
        const ScriptSourcePlace place = Peek().place;
        const ScriptType raised = Expression();
        // Only Exception.Create and Exception.CreateFmt give this type. They leave the message
        // text on the stack, which is what Raise takes; a bare String is refused.
        if (raised != ScriptType::Exception) throw ScriptCompileError(place, Mismatch(raised, ScriptType::Exception));
      }
      Emit(ScriptOp::Raise);
    } else if (IsReserved(word)) {
      return;  // end, until, else: the statement was empty
    } else {
      NameStatement();
    }
  }

  // break, continue and exit end the try blocks they leave; leaving a finally block that way
  // would skip its statements, so it is refused.
  void LeaveTries(std::size_t count) {
    // The innermost blocks are at the end of tries_, and an entry is true for a block with
    // finally. The test covers just those being left, so a loop wholly inside such a block may
    // still use break.
    if (std::count(tries_.end() - static_cast<std::ptrdiff_t>(count), tries_.end(), true))
      Fail("BREAK, CONTINUE and EXIT cannot leave a try..finally block");
    if (count > 0) Emit(ScriptOp::TryLeave, static_cast<int>(count));
  }

  // Whether the try block that starts here ends in finally rather than except.
  bool FinallyFollows() const {
    int depth = 0;
    // The kind of block is needed while its body is compiled, before the deciding word is reached,
    // so the tokens are scanned ahead without moving at_.
    for (std::size_t at = at_; at < tokens_.size() && tokens_[at].kind != ScriptTokenKind::End; ++at) {
      const ScriptToken& token = tokens_[at];
      if (token.kind != ScriptTokenKind::Name) continue;
      // Each of these words has an end of its own. A finally found at depth 1 therefore belongs to
      // an inner try and is passed over.
      if (token.text == "begin" || token.text == "try" || token.text == "case" || token.text == "record") ++depth;
      else if (token.text == "end" && --depth < 0) return false;
      else if (depth == 0 && (token.text == "finally" || token.text == "except")) return token.text == "finally";
    }
    return false;
  }

  // try ... except [on E: Exception do ...] ... end, or try ... finally ... end. The handler
  // starts with the exception's message on the stack.
  void TryStatement() {
    Next();
    const int enter = EmitJump(ScriptOp::TryEnter);
    tries_.push_back(FinallyFollows());
    Statement();
    while (Accept(";")) Statement();
    const bool finally = IsWord(Peek(), "finally");
    if (!finally && !IsWord(Peek(), "except")) FailExpected("EXCEPT");
    Next();
    // Removed before the handler part is compiled, so break or exit inside an except or finally
    // part does not count this block.
    tries_.pop_back();
    // Reached when the body ends without an exception; the handler must not stay active for the
    // code that follows.
    Emit(ScriptOp::TryLeave, 1);
    const Symbol message = HiddenVariable(ScriptType::String);
    if (finally) {
      // The statements run after the block ends either way; the exception, if any, goes on.
      const Symbol pending = HiddenVariable(ScriptType::Boolean);
      // Both ways through the block meet at one copy of the finally statements. Here pending is 0
      // for a body that ended normally; the handler sets it to 1, and after the statements that
      // decides whether the message is raised again.
      Emit(ScriptOp::PushInteger, 0);
      Store(pending);
      const int over = EmitJump(ScriptOp::Jump);
      PatchTo(enter, Here());
      // The handler is entered with the message on the stack, so it is stored before anything else
      // is pushed.
      Store(message);
      Emit(ScriptOp::PushInteger, 1);
      Store(pending);
      PatchTo(over, Here());
      StatementList("end");
      Load(pending);
      const int done = EmitJump(ScriptOp::JumpIfFalse);
      Load(message);
      Emit(ScriptOp::Raise);
      PatchTo(done, Here());
      return;
    }
    // The normal way skips the handler, which is entered only through the target of TryEnter.
    const int over = EmitJump(ScriptOp::Jump);
    PatchTo(enter, Here());
    Store(message);
    exceptions_.push_back(message);
    if (IsWord(Peek(), "on")) {
      Next();
      const ScriptToken& name = ExpectName();
      Expect(":");
      const ScriptToken& type = ExpectName();
      if (type.text != "exception") throw ScriptCompileError(type.place, "Unknown type '" + type.spelling + "'");
      ExpectKeyword("do");
      auto& scope = locals_ ? *locals_ : globals_;
      if (scope.count(name.text)) throw ScriptCompileError(name.place, "Duplicate identifier '" + name.spelling + "'");
      // E shares the hidden variable's slot and differs in type alone. The type Exception limits
      // it to E.Message in Factor and keeps it from being assigned.
      Symbol exception = message;
      exception.type = ScriptType::Exception;
      scope[name.text] = exception;
      Statement();
      // The name holds for this one statement; removing it lets a later block use the same name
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

  // Compiles a loop body and settles its jumps. A negative continueTarget means the point right
  // after the body, where close writes the step to the next round; breaks go behind whatever close
  // has written. The list of breaks is copied first, because the loop is removed before close
  // runs.
  template <typename Body, typename Close>
  void LoopBody(Body body, int continueTarget, Close close) {
    loops_.push_back({{}, {}, tries_.size()});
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
    // The loop instructions name the counter by its slot, so a var parameter or a variable of an
    // enclosing routine cannot serve.
    if (counter.kind != Symbol::Kind::Local && counter.kind != Symbol::Kind::Global)
      throw ScriptCompileError(name.place, "Illegal counter variable");
    if (!IsOrdinal(counter.type)) throw ScriptCompileError(name.place, "Ordinal expression expected");
    Expect(":=");
    Assign(counter);
    const bool down = Accept("downto");
    if (!down) ExpectKeyword("to");
    // The limit is evaluated once, after the start value is stored, and kept in its own slot, so
    // changing its variables in the body does not alter the number of rounds.
    const Symbol limitSlot = HiddenVariable(counter.type);
    Assign(limitSlot);
    ExpectKeyword("do");
    const auto compare = [&](ScriptComparison comparison) {
      Load(counter);
      Load(limitSlot);
      Emit(ScriptOp::CompareInteger, static_cast<int>(comparison));
    };
    // Tests before the first round, because the closing step compares after the body: for i := 5
    // to 3 skips the body at once as 5 is greater than 3.
    compare(down ? ScriptComparison::Less : ScriptComparison::Greater);
    const int skip = EmitJump(ScriptOp::JumpIfTrue);
    const int top = Here();
    // The counter stops at the limit rather than stepping past it, so a limit at the end of the
    // Integer range cannot wrap around.
    const bool local = counter.kind == Symbol::Kind::Local && limitSlot.kind == Symbol::Kind::Local;
    // One instruction can step the loop when counter and limit are both locals or both globals. A
    // routine that counts with a global has a hidden local limit, so it takes the longer sequence
    // below.
    if (local || (counter.kind == Symbol::Kind::Global && limitSlot.kind == Symbol::Kind::Global)) {
      LoopBody([&] { Statement(); }, -1, [&] {
        const ScriptOp step = local ? (down ? ScriptOp::ForDownLocal : ScriptOp::ForUpLocal)
                                    : (down ? ScriptOp::ForDownGlobal : ScriptOp::ForUpGlobal);
        // Written straight into the code because Emit cannot set c. For 1 to 3 it steps to 2 and
        // to 3 and jumps to top each time; with the counter at 3 it falls through, so the counter
        // keeps the value 3.
        module_.code.push_back({step, counter.index, limitSlot.index, top});
      });
      PatchTo(skip, Here());
      return;
    }
    LoopBody([&] { Statement(); }, -1, [&] {
      // Does with separate instructions what the single step does: leave if the counter has
      // reached the limit, else change it by one and go back.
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
    // Each call takes a new slot, so nested loops, case statements and sets do not overwrite each
    // other's values.
    if (function_ != 0) return {Symbol::Kind::Local, type, AddLocal(type)};
    return {Symbol::Kind::Global, type, AddGlobal(type)};
  }

  // case: the selector is kept in a hidden variable and compared with each label in turn.
  void CaseStatement() {
    Next();
    const ScriptSourcePlace place = Peek().place;
    const ScriptType type = Expression();
    if (!IsOrdinal(type)) throw ScriptCompileError(place, "Ordinal expression expected");
    // Storing the selector means its expression runs once, however many labels are compared.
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
          // A value below the range skips the second test and goes on to the next label. For 3..7
          // and the selector 2 the upper bound is not compared.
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
      // Reached when no label matched. Each match jumps just past it to the branch's statement.
      const int next = EmitJump(ScriptOp::Jump);
      for (int match : matches) PatchTo(match, Here());
      Statement();
      // A finished branch leaves the whole statement, so one branch does not run into the next.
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
    // Integer types mix freely, so a Byte selector accepts Integer labels; Char, Boolean and each
    // enumeration need their own type.
    if (label.type != selector && !(IsInteger(label.type) && IsInteger(selector)))
      throw ScriptCompileError(place, Mismatch(label.type, selector));
    return label;
  }

  void NameStatement() {
    const ScriptToken& name = Next();
    const auto& function = module_.functions[function_];
    Symbol target;
    // The script's and the host's names come before the library's, so a script may replace a
    // library routine by declaring its own.
    if (const Symbol* found = Find(name.text)) {
      target = *found;
    } else if (!LibraryNamed(name.text)) {
      throw ScriptCompileError(name.place, "Identifier not found \"" + name.spelling + "\"");
    } else {
      target = {Symbol::Kind::Library};
    }
    // Inside a function its own name on the left of := stands for Result.
    if (target.kind == Symbol::Kind::Function && target.index == function_ && IsWord(Peek(), ":=")) {
      // Before := the function's name means Result, as in F := 3. Without := the same name is a
      // call, so F(3) is still recursion.
      target = {Symbol::Kind::Local, function.result, static_cast<int>(function.parameters.size())};
      resultSet_ = true;
    }
    switch (target.kind) {
      case Symbol::Kind::Global:
      case Symbol::Kind::Local:
      case Symbol::Kind::Reference:
      case Symbol::Kind::Outer:
        if (target.type == ScriptType::Exception) throw ScriptCompileError(name.place, "Variable identifier expected");
        if (target.readOnly) throw ScriptCompileError(name.place, "Can't assign values to const variable");
        // The array is named by its slot in the final instruction, so the stack holds just the
        // index and, above it, the value.
        if (DirectElement(target)) {  // stored by the array variable's slot
          Index();
          Expect(":=");
          AssignedValue(ElementOf(target.type));
          Emit(target.kind == Symbol::Kind::Global ? ScriptOp::StoreGlobalElement : ScriptOp::StoreLocalElement, target.index, ShapeOf(target.type));
          return;
        }
        if (IsWord(Peek(), "[") || IsWord(Peek(), ".")) {
          // The reference is pushed before the value is evaluated and ends up below it, which is
          // the order StoreThrough expects. For a character of a String the index lies between the
          // two.
          Address(target);
          const ScriptType type = Selectors(target.type);
          if (type == ScriptType::String && Accept("[")) {
            IndexValue();
            Expect("]");
            Expect(":=");
            AssignedValue(ScriptType::Char);
            Emit(ScriptOp::StoreTextChar);
            return;
          }
          if (IsWord(Peek(), "[") || IsWord(Peek(), ".")) throw ScriptCompileError(Peek().place, "Illegal qualifier");
          Expect(":=");
          AssignedValue(type);
          Emit(IsWordType(type) ? ScriptOp::StoreThroughWord : ScriptOp::StoreThrough);
          return;
        }
        Expect(":=");
        currentName_ = name.text;
        if (!AppendAssignment(target)) Assign(target);
        return;
      case Symbol::Kind::Constant:
        throw ScriptCompileError(name.place, "Variable identifier expected");
      default:
        // A statement must leave the stack as it found it, so the unused result of a function is
        // dropped.
        if (Call(name, target) != ScriptType::Void) Emit(ScriptOp::Pop);
        return;
    }
  }

  // Pushes the index in "[index]".
  void Index() {
    Expect("[");
    IndexValue();
    Expect("]");
  }
  void IndexValue() {
    const ScriptSourcePlace place = Peek().place;
    const ScriptType index = Expression();
    // Any ordinal is accepted, whatever type the array's bounds were written in; the index is used
    // by its integer value.
    if (!IsOrdinal(index)) throw ScriptCompileError(place, Mismatch(index, ScriptType::Integer));
  }

  // Reads a value for a place of type `type` and converts it.
  void AssignedValue(ScriptType type) {
    const ScriptSourcePlace place = Peek().place;
    const ScriptType value = Expression();
    if (!Assignable(value, type)) throw ScriptCompileError(place, Mismatch(value, type));
    Convert(value, type, 0);
    // Store does this for whole variables. Elements and fields are written by other instructions,
    // so the rounding must happen here.
    if (type == ScriptType::Single) Emit(ScriptOp::RoundToSingle);
  }

  // "a[i]" of an array variable of numbers with one index and nothing after it: read and written
  // by the variable's slot, without a reference.
  bool DirectElement(const Symbol& array) {
    // IsWordType limits this to elements held in the integer or real of a slot; strings, records
    // and inner arrays need a reference.
    if ((array.kind != Symbol::Kind::Global && array.kind != Symbol::Kind::Local) || !IsArray(array.type) || !IsWordType(ElementOf(array.type)) || !IsWord(Peek(), "["))
      return false;
    // Counts brackets and parentheses up to the one that closes the index. In a[f(x, y)] the comma
    // lies at depth 2 and is allowed, while in a[i, j] it lies at depth 1 and means a second
    // index.
    int depth = 0;
    for (std::size_t at = at_; at < tokens_.size(); ++at) {
      const ScriptToken& token = tokens_[at];
      if (token.kind == ScriptTokenKind::End) return false;
      if (IsWord(token, "[") || IsWord(token, "(")) ++depth;
      else if (IsWord(token, "]") || IsWord(token, ")")) --depth;
      else if (depth == 1 && IsWord(token, ",")) return false;
      if (depth == 0) return at + 1 < tokens_.size() && !IsWord(tokens_[at + 1], "[") && !IsWord(tokens_[at + 1], ".");
    }
    return false;
  }

  // With a reference to a variable of `type` on the stack, follows "[index, ...]" and ".field"
  // to the part they name; stops before an index into a String.
  ScriptType Selectors(ScriptType type) {
    for (;;) {
      if (IsArray(type) && Accept("[")) {
        // Each index replaces the reference on the stack by one to the element, so a[i, j] and
        // a[i][j] write the same code. The loop ends when the element is not an array.
        do {
          IndexValue();
          Emit(ScriptOp::AddressElement, ShapeOf(type));
          type = ElementOf(type);
        } while (IsArray(type) && Accept(","));
        Expect("]");
      } else if (IsRecord(type) && Accept(".")) {
        const ScriptToken& field = ExpectName();
        const auto& fields = StructureOf(type)->fields;
        const auto found = std::find_if(fields.begin(), fields.end(), [&](const auto& entry) { return entry.first == field.text; });
        if (found == fields.end()) throw ScriptCompileError(field.place, "Unknown record field identifier \"" + field.spelling + "\"");
        // The field's number is its position in the record, which is also its place in the
        // prototype's items.
        Emit(ScriptOp::AddressField, static_cast<int>(found - fields.begin()));
        type = found->second;
      } else {
        return type;
      }
    }
  }

  // Pushes a reference to the variable (or its element or field) named next; returns its type.
  ScriptType VariableReference() {
    const ScriptSourcePlace place = Peek().place;
    const Symbol* variable = Peek().kind == ScriptTokenKind::Name ? Find(Peek().text) : nullptr;
    if (!variable || !IsVariable(*variable) || variable->type == ScriptType::Exception)
      throw ScriptCompileError(place, "Variable identifier expected");
    // A reference would let the callee write to the variable, so a const parameter is refused here
    // as in an assignment.
    if (variable->readOnly) throw ScriptCompileError(place, "Can't assign values to const variable");
    const Symbol symbol = *variable;
    Next();
    Address(symbol);
    const ScriptType type = Selectors(symbol.type);
    // A character inside a String has no slot of its own to refer to, so s[1] is not accepted as a
    // variable.
    if (IsWord(Peek(), "[") || IsWord(Peek(), ".")) throw ScriptCompileError(place, "Variable identifier expected");
    return type;
  }

  // "s := s + a" appends to s in place, so that building a long string is not quadratic. When the
  // term calls a script function, which might change s, or more terms follow, s is read first.
  bool AppendAssignment(const Symbol& target) {
    if (target.type != ScriptType::String || Peek().kind != ScriptTokenKind::Name || Peek().text != currentName_ ||
        !IsWord(Peek(1), "+"))
      return false;
    const Symbol* read = Find(currentName_);
    // A variable of an enclosing routine is left to Assign: its address begins with AddressOuter,
    // for which the rewriting below has no matching load.
    if (!read || (read->kind != Symbol::Kind::Global && read->kind != Symbol::Kind::Local && read->kind != Symbol::Kind::Reference))
      return false;
    // Skips the name and the plus sign; the value of s is represented by its address from here on.
    at_ += 2;
    // Remembers where the address is pushed, so that this one instruction can be turned into a
    // load later.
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
      // The text was changed in place and only the reference is left on the stack.
      Emit(ScriptOp::Pop);
      return true;
    }
    // Falls back to reading s first by rewriting the code already written. With s = x and a = y,
    // appending for s + a + s would give xyxy, since the second term reads the changed s; reading
    // s first gives xyx. The stack layout is the same either way, so the terms' own code stays as
    // it is.
    const ScriptOp load = code[start].op == ScriptOp::AddressGlobal ? ScriptOp::LoadGlobal
                          : code[start].op == ScriptOp::AddressLocal ? ScriptOp::LoadLocal
                                                                    : ScriptOp::LoadIndirect;
    code[start].op = load;
    // Append instructions are written by this method alone, so those found from start on are its
    // own and each has a concatenation that takes a text in place of the reference.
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
      case Symbol::Kind::Outer:
        // No single instruction reads another routine's frame, so the address is pushed and then
        // replaced by the value.
        Address(symbol);
        Emit(word ? ScriptOp::LoadThroughWord : ScriptOp::LoadThrough);
        break;
      default: PushConstant(symbol); break;
    }
  }
  void Store(const Symbol& symbol) {
    // Reals are held as double in a slot; rounding before each store keeps a Single variable at
    // float precision.
    if (symbol.type == ScriptType::Single) Emit(ScriptOp::RoundToSingle);
    const bool word = IsWordType(symbol.type);
    switch (symbol.kind) {
      case Symbol::Kind::Global: Emit(word ? ScriptOp::StoreGlobalWord : ScriptOp::StoreGlobal, symbol.index); break;
      case Symbol::Kind::Local: Emit(word ? ScriptOp::StoreLocalWord : ScriptOp::StoreLocal, symbol.index); break;
      case Symbol::Kind::Outer:
        // The value is already on the stack when its address is pushed, so the reference is on
        // top. StoreBelow serves this order, while StoreThrough serves the opposite one.
        Address(symbol);
        Emit(word ? ScriptOp::StoreBelowWord : ScriptOp::StoreBelow);
        break;
      default: Emit(word ? ScriptOp::StoreIndirectWord : ScriptOp::StoreIndirect, symbol.index); break;
    }
  }
  void Address(const Symbol& symbol) {
    switch (symbol.kind) {
      case Symbol::Kind::Global: Emit(ScriptOp::AddressGlobal, symbol.index); break;
      case Symbol::Kind::Local: Emit(ScriptOp::AddressLocal, symbol.index); break;
      // Pushes the reference the slot holds, which leads to the caller's variable and not to the
      // parameter's own slot.
      case Symbol::Kind::Reference: Emit(ScriptOp::AddressIndirect, symbol.index); break;
      case Symbol::Kind::Outer:
        Emit(ScriptOp::AddressOuter, symbol.index, symbol.owner);
        // The slot found in the outer frame is itself a var parameter, so one more step leads to
        // the variable it stands for.
        if (symbol.outerReference) Emit(ScriptOp::FollowReference);
        break;
      default: Fail("Variable identifier expected");
    }
  }
  void PushConstant(const Symbol& constant) {
    switch (constant.type) {
      case ScriptType::Single:
      case ScriptType::Double:
        // Each use adds a pool entry, even for an equal value; an instruction refers to it by
        // index.
        module_.reals.push_back(constant.constant.real);
        Emit(ScriptOp::PushReal, static_cast<int>(module_.reals.size() - 1));
        break;
      case ScriptType::String:
        module_.texts.push_back(constant.constant.text);
        Emit(ScriptOp::PushText, static_cast<int>(module_.texts.size() - 1));
        break;
      default:
        // An operand has 32 bits. A larger Int64 such as 3000000000 goes to the pool of wide
        // constants, while Boolean, Char and enumeration values fit the operand.
        if (constant.constant.integer != WrapScriptInteger(constant.constant.integer)) {
          module_.wides.push_back(constant.constant.integer);
          Emit(ScriptOp::PushWide, static_cast<int>(module_.wides.size() - 1));
        } else {
          Emit(ScriptOp::PushInteger, static_cast<int>(constant.constant.integer));
        }
        break;
    }
  }

  // ---- types
  static bool Assignable(ScriptType from, ScriptType to) {
    if (from == to) return true;
    // The way back is missing on purpose: a real does not go into an integer variable without a
    // library routine, nor a String into a Char.
    if (IsReal(to) && IsNumber(from)) return true;
    if (IsInteger(to) && IsInteger(from)) return true;
    return to == ScriptType::String && from == ScriptType::Char;
  }
  std::string Mismatch(ScriptType got, ScriptType expected) const {
    return "Incompatible types: got \"" + TypeName(got) + "\" expected \"" + TypeName(expected) + "\"";
  }
  void RequireType(ScriptType got, ScriptType expected) {
    if (got != expected) Fail(Mismatch(got, expected));
  }
  // Whether every value of integer type `inner` is one of type `outer`.
  static bool Contains(ScriptType outer, ScriptType inner) {
    const auto a = Range(outer);
    const auto b = Range(inner);
    // Every Byte is an Integer, but an Integer may be negative and so is not always a Cardinal.
    // Convert narrows exactly when this is false.
    return a->first <= b->first && b->second <= a->second;
  }
  // Converts the value `depth` places below the top of the stack from `from` to `to`.
  void Convert(ScriptType from, ScriptType to, int depth) {
    auto& code = module_.code;
    // A constant just written can become a real constant with no conversion at run time: x := 3
    // for a Double pushes 3.0. An instruction before the barrier is left alone, since other paths
    // may join after it.
    if (IsReal(to) && IsInteger(from) && depth == 0 && !code.empty() && code.back().op == ScriptOp::PushInteger &&
        barrier_ < static_cast<int>(code.size())) {
      module_.reals.push_back(code.back().operand);  // a constant becomes a real constant
      code.back() = {ScriptOp::PushReal, static_cast<int>(module_.reals.size() - 1)};
      return;
    }
    if (IsReal(to) && IsInteger(from)) Emit(ScriptOp::IntegerToReal, depth);
    // Needed only when the target cannot hold all values of the source. Storing the Integer 300 in
    // a Byte leaves 300 - 256 = 44.
    if (IsInteger(from) && IsInteger(to) && !Contains(to, from)) Emit(ScriptOp::Narrow, static_cast<int>(to), depth);
    if (to == ScriptType::String && from == ScriptType::Char) Emit(ScriptOp::CharToText, depth);
  }

  // ---- expressions, Pascal's four levels
  ScriptType Expression() {
    const Nesting nesting(*this);
    ScriptType left = Simple();
    static const std::pair<const char*, ScriptComparison> comparisons[] = {
        {"=", ScriptComparison::Equal},    {"<>", ScriptComparison::NotEqual},   {"<", ScriptComparison::Less},
        {">", ScriptComparison::Greater}, {"<=", ScriptComparison::LessEqual}, {">=", ScriptComparison::GreaterEqual}};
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
          // Slots hold 64 bits, so integers of different types compare by their true values: -1 is
          // less than the Cardinal 3000000000.
          Emit(ScriptOp::CompareInteger, static_cast<int>(match->second));
        } else {
          // Both operands are on the stack by now, so the left one is converted in place one below
          // the top.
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
      // The result can be compared again, so a = b = c first gives a Boolean and then compares
      // that with c.
      left = ScriptType::Boolean;
    }
  }

  // "x in [a, b..c]": the value is kept in a hidden variable and compared with each element or
  // range of the set written there.
  ScriptType Membership(ScriptType value) {
    const ScriptToken& op = Next();
    if (!IsOrdinal(value)) throw ScriptCompileError(op.place, "Ordinal expression expected");
    // The value is needed once for each comparison, but the stack holds it once.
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
        if (element != value && !(IsInteger(element) && IsInteger(value))) throw ScriptCompileError(place, Mismatch(element, value));
        Emit(ScriptOp::CompareInteger, static_cast<int>(comparison));
      };
      // Written before it is known whether a range follows. For a range this is the test of its
      // lower bound; for a single element its operand is changed afterwards, which works because
      // CompareInteger does not fold and is still the last instruction.
      compare(ScriptComparison::GreaterEqual);
      if (Accept("..")) {
        compare(ScriptComparison::LessEqual);
        Emit(ScriptOp::AndBits);
      } else {
        // A single element after all: the comparison just written becomes equality.
        module_.code.back().operand = static_cast<int>(ScriptComparison::Equal);
      }
      // Joins the 0 or 1 of each element, so all of them are evaluated without a short circuit.
      // For 5 in [1, 3..7] this is 0 or (1 and 1) = 1.
      if (!first) Emit(ScriptOp::OrBits);
      first = false;
    } while (Accept(","));
    Expect("]");
    return ScriptType::Boolean;
  }

  ScriptType Simple() {
    // Operators of one level group from the left, so a - b - c is (a - b) - c. As and, or and xor
    // bind tighter than comparisons, conditions joined by them need parentheses: (a = 1) and (b =
    // 2).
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
      // Must be written before the right operand, so that it can be skipped. The jump keeps the
      // left value as the result; otherwise that value is dropped and the right one takes its
      // place.
      const int jump = EmitJump(o == "and" ? ScriptOp::AndThen : ScriptOp::OrElse);
      const ScriptType right = o == "and" ? Factor() : Term();
      if (right != ScriptType::Boolean) FailOperator(op, left, right);
      // The end is a jump target, so Here stops later instructions from folding with the right
      // operand's code.
      PatchTo(jump, Here());
      return ScriptType::Boolean;
    }
    // The right operand is read one level tighter than the operator: a + b * c takes b * c as a
    // whole, while a * b + c takes just b.
    const ScriptType right = o == "+" || o == "-" || o == "or" || o == "xor" ? Term() : Factor();
    if (o == "xor" && left == ScriptType::Boolean && right == ScriptType::Boolean) {
      Emit(ScriptOp::XorBits);
      return ScriptType::Boolean;
    }
    if (o == "+" && IsTextual(left) && IsTextual(right)) {
      // A Char is turned into text wherever it lies, so two Chars joined by a plus give a String
      // of two characters.
      Convert(left, ScriptType::String, 1);
      Convert(right, ScriptType::String, 0);
      Emit(ScriptOp::Concatenate);
      return ScriptType::String;
    }
    if (!IsNumber(left) || !IsNumber(right)) FailOperator(op, left, right);
    // A slash gives a real even for two integers: 7 / 2 is 3.5, while 7 div 2 stays an Integer.
    if (o == "/" || (IsReal(left) || IsReal(right))) {
      static const std::pair<const char*, ScriptOp> realOps[] = {
          {"+", ScriptOp::AddReal}, {"-", ScriptOp::SubtractReal}, {"*", ScriptOp::MultiplyReal}, {"/", ScriptOp::DivideReal}};
      for (const auto& [word, realOp] : realOps) {
        if (o != word) continue;
        Convert(left, ScriptType::Double, 1);
        Convert(right, ScriptType::Double, 0);
        Emit(realOp);
        // The result is Single if one side is Single and the other is Single or an integer; a
        // Double on either side makes it Double. The computation itself runs on doubles, and the
        // rounding comes with the store.
        return left == ScriptType::Single && (right == ScriptType::Single || IsInteger(right)) ? ScriptType::Single
               : right == ScriptType::Single && IsInteger(left)                                  ? ScriptType::Single
                                                                                                  : ScriptType::Double;
      }
      // Reached by operators without a real form, such as div, mod and shl.
      FailOperator(op, left, right);
    }
    if (!IsInteger(left) || !IsInteger(right)) FailOperator(op, left, right);
    struct IntegerOp {
      const char* word;
      ScriptOp narrow;
      ScriptOp wide;
    };
    static const IntegerOp integerOps[] = {
        {"+", ScriptOp::AddInteger, ScriptOp::AddInt64},           {"-", ScriptOp::SubtractInteger, ScriptOp::SubtractInt64},
        {"*", ScriptOp::MultiplyInteger, ScriptOp::MultiplyInt64}, {"div", ScriptOp::DivideInteger, ScriptOp::DivideInt64},
        {"mod", ScriptOp::ModuloInteger, ScriptOp::ModuloInt64},   {"and", ScriptOp::AndBits, ScriptOp::AndBits},
        {"or", ScriptOp::OrBits, ScriptOp::OrBits},                {"xor", ScriptOp::XorBits, ScriptOp::XorBits},
        {"shl", ScriptOp::ShiftLeft, ScriptOp::ShiftLeftInt64},    {"shr", ScriptOp::ShiftRight, ScriptOp::ShiftRightInt64}};
    const bool wide = IsWide(left, right);
    for (const auto& integerOp : integerOps) {
      // The bit operations and, or and xor use one instruction for both widths; the others need
      // the wide form, so that their result is not wrapped to 32 bits.
      if (o != integerOp.word) continue;
      Emit(wide ? integerOp.wide : integerOp.narrow);
      // Two Cardinals stay a Cardinal, wrapping at 32 bits without a sign.
      if (left == ScriptType::Cardinal && right == ScriptType::Cardinal) {
        // Computed in 64 bits first: 1 - 2 gives -1, which narrows to 4294967295, and 3000000000 +
        // 2000000000 narrows to 705032704.
        Emit(ScriptOp::Narrow, static_cast<int>(ScriptType::Cardinal));
        return ScriptType::Cardinal;
      }
      return wide ? ScriptType::Int64 : ScriptType::Integer;
    }
    FailOperator(op, left, right);
  }

  [[noreturn]] void FailOperator(const ScriptToken& op, ScriptType left, ScriptType right) const {
    throw ScriptCompileError(op.place, "Operator is not overloaded: \"" + TypeName(left) + "\" " + op.spelling + " \"" + TypeName(right) + "\"");
  }

  ScriptType Factor() {
    const Nesting nesting(*this);
    const ScriptToken& token = Next();
    switch (token.kind) {
      case ScriptTokenKind::Integer: {
        // The sign is a separate token here, so -2147483648 is a negated Int64 and has that type,
        // unlike in ConstantValue.
        const bool wide = token.integer > INT32_MAX;
        PushConstant({Symbol::Kind::Constant, wide ? ScriptType::Int64 : ScriptType::Integer, 0, ScriptValue::OfInteger(token.integer)});
        return wide ? ScriptType::Int64 : ScriptType::Integer;
      }
      case ScriptTokenKind::Real:
        PushConstant({Symbol::Kind::Constant, ScriptType::Double, 0, ScriptValue::OfReal(token.real)});
        return ScriptType::Double;
      case ScriptTokenKind::Text:
        if (token.text.size() == 1) {
          // The code is pushed as an unsigned value from 0 to 255. The empty literal and longer
          // ones are Strings.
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
      // The sign applies to the next factor alone, so -a * b is (-a) * b.
      const ScriptType type = Factor();
      if (!IsNumber(type)) throw ScriptCompileError(token.place, "Operator is not overloaded: " + token.spelling + " \"" + TypeName(type) + "\"");
      if (IsWord(token, "+")) return type;
      if (IsReal(type)) {
        Emit(ScriptOp::NegateReal);
        return type;
      }
      // A Cardinal's negative does not fit its own type, so it is computed and typed as Int64.
      const bool wide = type == ScriptType::Int64 || type == ScriptType::Cardinal;
      Emit(wide ? ScriptOp::NegateInt64 : ScriptOp::NegateInteger);
      return wide ? ScriptType::Int64 : ScriptType::Integer;
    }
    if (IsWord(token, "not")) {
      const ScriptType type = Factor();
      if (type == ScriptType::Boolean) {
        Emit(ScriptOp::NotBoolean);
      } else if (IsInteger(type)) {
        Emit(ScriptOp::NotBits);
        // Inverting works on 64 bits: not 0 is -1, which for a Cardinal has to become 4294967295.
        if (type == ScriptType::Cardinal) Emit(ScriptOp::Narrow, static_cast<int>(ScriptType::Cardinal));
        // The smaller integer types give an Integer: not applied to a Byte of 1 is -2.
        return type == ScriptType::Int64 || type == ScriptType::Cardinal ? type : ScriptType::Integer;
      } else {
        throw ScriptCompileError(token.place, "Operator is not overloaded: not \"" + TypeName(type) + "\"");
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
    // The name of a built-in type begins a cast here before any declaration of the script is
    // looked up.
    if (const auto type = TypeNamed(token.text)) return TypeCast(token, *type);
    // Exception is not a declared symbol, so it is recognized by name, provided the script has not
    // declared that name itself.
    if (token.text == "exception" && !Find(token.text) && IsWord(Peek(), ".")) {  // Exception.Create(text)
      Next();
      const ScriptToken& method = ExpectName();
      if (method.text == "createfmt") {
        FormatCall();
        // The value on the stack is the formatted text; only the type returned here marks it as an
        // exception for raise.
        return ScriptType::Exception;
      }
      if (method.text != "create") throw ScriptCompileError(method.place, "Identifier not found \"" + method.spelling + "\"");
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
      // A procedure leaves nothing on the stack, so it cannot be part of an expression.
      if (type == ScriptType::Void) throw ScriptCompileError(token.place, "Illegal expression");
      return type;
    }
    if (symbol.kind == Symbol::Kind::Type) return TypeCast(token, symbol.type);
    const bool direct = symbol.kind == Symbol::Kind::Global || symbol.kind == Symbol::Kind::Local;
    if (symbol.type == ScriptType::Exception) {  // E.Message
      // An exception has no value apart from its message, so the name alone is refused. The
      // message is loaded like any String.
      Expect(".");
      const ScriptToken& member = ExpectName();
      if (member.text != "message") throw ScriptCompileError(member.place, "Unknown record field identifier \"" + member.spelling + "\"");
      Load(symbol);
      return ScriptType::String;
    }
    if (DirectElement(symbol)) {
      Index();
      Emit(symbol.kind == Symbol::Kind::Global ? ScriptOp::LoadGlobalElement : ScriptOp::LoadLocalElement, symbol.index, ShapeOf(symbol.type));
      return ElementOf(symbol.type);
    }
    if (StructureOf(symbol.type) && (IsWord(Peek(), "[") || IsWord(Peek(), "."))) {
      Address(symbol);
      const ScriptType type = Selectors(symbol.type);
      // The reference is replaced by the part it names. If that is a String, an index may follow
      // and picks a character from the loaded text.
      Emit(IsWordType(type) ? ScriptOp::LoadThroughWord : ScriptOp::LoadThrough);
      if (type == ScriptType::String && Accept("[")) {
        IndexValue();
        Expect("]");
        Emit(ScriptOp::TextCharAt);
        return ScriptType::Char;
      }
      return type;
    }
    // Reads one character by the variable's slot, without putting the whole text on the stack
    // first.
    if (symbol.type == ScriptType::String && direct && IsWord(Peek(), "[")) {
      Index();
      Emit(symbol.kind == Symbol::Kind::Global ? ScriptOp::GlobalCharAt : ScriptOp::LocalCharAt, symbol.index);
      return ScriptType::Char;
    }
    Load(symbol);
    // Strings behind a var parameter or in an outer routine, and constant ones, come here: the
    // whole text is loaded and then indexed.
    if (symbol.type == ScriptType::String && Accept("[")) {
      IndexValue();
      Expect("]");
      Emit(ScriptOp::TextCharAt);
      return ScriptType::Char;
    }
    return symbol.type;
  }

  // "Integer(x)", "TColor(2)": an ordinal value seen as another ordinal type, a number as a real.
  ScriptType TypeCast(const ScriptToken& name, ScriptType type) {
    Expect("(");
    const ScriptSourcePlace place = Peek().place;
    const ScriptType value = Expression();
    Expect(")");
    if (IsOrdinal(type) && IsOrdinal(value)) {
      // Treats the value as an Int64 whatever its type, so that each smaller target gets a Narrow:
      // Byte(300) is 44. For Int64 itself nothing is written.
      if (IsInteger(type)) Convert(ScriptType::Int64, type, 0);
      return type;
    }
    if (IsReal(type) && IsNumber(value)) {
      Convert(value, type, 0);
      return type;
    }
    // A cast to the type the value already has is accepted, as with String(s). A real to an
    // integer type ends in the error.
    if (value == type) return type;
    throw ScriptCompileError(place, "Invalid type cast");
  }

  // ---- calls
  static bool LibraryNamed(const std::string& name) {
    // The compiler writes code for these itself, so they are recognized here apart from the
    // routines in the library's table.
    static const char* const inline_[] = {"inc", "dec", "format", "low", "high", "chr", "ord", "succ", "pred"};
    for (const char* routine : inline_)
      if (name == routine) return true;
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
      // Empty parentheses mean the same as none, so F and F() both call without arguments.
      if (!Accept(")")) {
        do {
          // Tested before the argument is read, because the next line takes that parameter from
          // the list.
          if (count >= parameters.size()) throw ScriptCompileError(name.place, "Wrong number of parameters in the call to \"" + name.spelling + "\"");
          Argument(parameters[count++]);
        } while (Accept(","));
        Expect(")");
      }
    }
    if (count != parameters.size()) throw ScriptCompileError(name.place, "Wrong number of parameters in the call to \"" + name.spelling + "\"");
    // The arguments are on the stack in declaration order, the last on top, already converted to
    // the parameters' types.
    Emit(callee.kind == Symbol::Kind::Host ? ScriptOp::CallHost : ScriptOp::Call, callee.index);
    return result;
  }

  void Argument(const ScriptParameter& parameter) {
    const ScriptSourcePlace place = Peek().place;
    if (parameter.byReference) {
      const ScriptType type = VariableReference();
      // A reference gives the callee the caller's own slot, so nothing can be converted on the
      // way: the types must be the same, not just assignable.
      if (type != parameter.type)
        throw ScriptCompileError(place, "Call by var requires type \"" + TypeName(parameter.type) + "\" but got \"" + TypeName(type) + "\"");
      return;
    }
    const ScriptType type = Expression();
    if (!Assignable(type, parameter.type)) throw ScriptCompileError(place, Mismatch(type, parameter.type));
    Convert(type, parameter.type, 0);
    if (parameter.type == ScriptType::Single) Emit(ScriptOp::RoundToSingle);
  }

  ScriptType LibraryCall(const ScriptToken& name) {
    const std::string& routine = name.text;
    if (routine == "inc" || routine == "dec") {
      Expect("(");
      const ScriptToken& target = Peek();
      const Symbol* variable = Find(target.text);
      if (!variable || !IsVariable(*variable) || !IsOrdinal(variable->type))
        throw ScriptCompileError(target.place, "Ordinal variable expected");
      const Symbol counter = *variable;
      Next();
      // The variable is read first and written back at the end, with the step in between. For a
      // local Integer the four instructions fold into one IncrementLocal.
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
      Emit(routine == "inc" ? (wide ? ScriptOp::AddInt64 : ScriptOp::AddInteger) : (wide ? ScriptOp::SubtractInt64 : ScriptOp::SubtractInteger));
      // Brings the sum back into the variable's type: Inc on a Byte of 255 gives 256, which
      // narrows to 0.
      Convert(wide ? ScriptType::Int64 : ScriptType::Integer, counter.type, 0);
      Store(counter);
      return ScriptType::Void;
    }
    if (routine == "format") return FormatCall();
    if ((routine == "chr" || routine == "ord" || routine == "succ" || routine == "pred") && IsWord(Peek(), "(")) {  // no call needed
      Next();
      const ScriptSourcePlace place = Peek().place;
      const ScriptType type = Expression();
      Expect(")");
      if (routine == "chr") {
        if (!IsInteger(type)) throw ScriptCompileError(place, Mismatch(type, ScriptType::Integer));
        // Keeps the code within a Char's range: Chr(321) is 321 and 255 = 65, the letter A.
        Emit(ScriptOp::PushInteger, 255);
        Emit(ScriptOp::AndBits);
        return ScriptType::Char;
      }
      if (!IsOrdinal(type)) throw ScriptCompileError(place, "Ordinal expression expected");
      // Nothing is written, since an ordinal already lies in the slot as its integer; only the
      // type changes.
      if (routine == "ord") return IsInteger(type) ? type : ScriptType::Integer;
      // Pred adds -1, so both routines share one addition and the result keeps the argument's
      // type.
      Emit(ScriptOp::PushInteger, routine == "succ" ? 1 : -1);
      Emit(type == ScriptType::Int64 ? ScriptOp::AddInt64 : ScriptOp::AddInteger);
      return type;
    }
    if ((routine == "length" || routine == "low" || routine == "high") && IsWord(Peek(), "(")) {
      // Without a result here nothing has been written or consumed, so Length of a String variable
      // or of an expression goes on to the library's routines.
      if (const auto bound = Bound(routine)) return *bound;
    }
    if (routine == "setlength" || routine == "delete" || routine == "insert") return ChangingCall(name);
    std::vector<std::pair<ScriptType, ScriptSourcePlace>> arguments;
    if (Accept("(")) {
      if (!Accept(")")) {
        do {
          // The arguments are compiled before the overload is known, because it depends on their
          // types. Each type is kept with its place for the choice below.
          const ScriptSourcePlace place = Peek().place;
          arguments.push_back({Expression(), place});
        } while (Accept(","));
        Expect(")");
      }
    }
    // The overload whose parameters are the arguments' own types, else the first that every
    // argument can be assigned to; Integer forms come first.
    const auto routines = ScriptLibraryRoutines();
    // The exact pass comes first, so that a Double argument is not lost to an earlier overload and
    // an Integer is not turned into a real when a form of its own exists.
    for (const bool exact : {true, false}) {
      for (std::size_t r = 0; r < routines.size(); ++r) {
        const auto& candidate = routines[r];
        if (candidate.name != routine || candidate.parameters.size() != arguments.size()) continue;
        bool fits = true;
        for (std::size_t i = 0; fits && i < arguments.size(); ++i)
          fits = exact ? arguments[i].first == candidate.parameters[i] : Assignable(arguments[i].first, candidate.parameters[i]);
        if (!fits) continue;
        // The arguments are all on the stack, the last on top. Of three, the first is converted at
        // depth 3 - 1 - 0 = 2.
        for (std::size_t i = 0; i < arguments.size(); ++i)
          Convert(arguments[i].first, candidate.parameters[i], static_cast<int>(arguments.size() - 1 - i));
        // The operand is the position in ScriptLibraryRoutines, so the order of that table is part
        // of the compiled code.
        Emit(ScriptOp::CallLibrary, static_cast<int>(r));
        return candidate.result;
      }
    }
    throw ScriptCompileError(name.place, "Wrong number or types of parameters in the call to \"" + name.spelling + "\"");
  }

  int LibraryIndex(const char* routine) const {
    const auto routines = ScriptLibraryRoutines();
    for (std::size_t r = 0; r < routines.size(); ++r)
      if (routines[r].name == routine) return static_cast<int>(r);
    return -1;
  }

  // Length, Low and High of a type (an enumeration, an integer type, an array type) or of an
  // array variable; nothing when the argument is some other expression.
  std::optional<ScriptType> Bound(const std::string& routine) {
    const ScriptToken& argument = Peek(1);
    if (argument.kind != ScriptTokenKind::Name) return std::nullopt;
    std::optional<ScriptType> type = TypeNamed(argument.text);
    const Symbol* named = Find(argument.text);
    if (!type && named && named->kind == Symbol::Kind::Type) type = named->type;
    // The closing parenthesis must follow the name directly. The three tokens read are the opening
    // parenthesis, the name and the closing one.
    if (type && IsWord(Peek(2), ")")) {
      at_ += 3;
      std::int64_t low = 0;
      std::int64_t high = 0;
      ScriptType result = *type;
      if (IsEnumeration(result)) {
        // With three names Low is 0 and High is 2.
        high = enumerations_[static_cast<std::size_t>(static_cast<int>(result) - kFirstEnumeration)].count - 1;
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
        // Length is high - low + 1: for array[5..9] it is 9 - (5 - 1) = 5. The value is left in
        // high, which is the one pushed for any routine but Low.
        high -= module_.arrays[ShapeOf(*type)].low - 1;
        result = ScriptType::Integer;
      }
      // Low and High of an ordinal type have that type, so they can bound a loop over an
      // enumeration; those of an array are Integers.
      PushConstant({Symbol::Kind::Constant, result, 0, ScriptValue::OfInteger(routine == "low" ? low : high)});
      return result;
    }
    // Plain String variables and numbers are left to the library; the rest of this method deals
    // with arrays, records and their parts.
    if (!named || !IsVariable(*named) || !StructureOf(named->type))
      return std::nullopt;
    Next();  // (
    const ScriptType array = VariableReference();
    Expect(")");
    // An element or field may be a String; its text is loaded through the reference and measured
    // by the library routine.
    if (array == ScriptType::String && routine == "length") {
      Emit(ScriptOp::LoadThrough);
      Emit(ScriptOp::CallLibrary, LibraryIndex("length"));
      return ScriptType::Integer;
    }
    if (!IsArray(array)) throw ScriptCompileError(argument.place, "Illegal expression");
    if (IsDynamic(array)) {
      if (routine == "low") {
        // The reference was pushed before the type was known and is not needed for a fixed answer,
        // so it is removed.
        Emit(ScriptOp::Pop);
        Emit(ScriptOp::PushInteger, 0);
      } else {
        Emit(ScriptOp::ArrayLength);
        if (routine == "high") {
          // An empty array gives 0 - 1 = -1, so a loop from 0 to High does not run at all.
          Emit(ScriptOp::PushInteger, 1);
          Emit(ScriptOp::SubtractInteger);
        }
      }
      return ScriptType::Integer;
    }
    const ScriptArrayShape shape = module_.arrays[ShapeOf(array)];
    // The bounds are known now, so the reference is dropped and a constant takes its place. The
    // code that computed an index inside the argument still runs.
    Emit(ScriptOp::Pop);
    Emit(ScriptOp::PushInteger, routine == "length" ? shape.length : routine == "low" ? shape.low : shape.low + shape.length - 1);
    return ScriptType::Integer;
  }

  // SetLength(a, n), Delete(s, from, count) and Insert(piece, s, at): they change their variable.
  ScriptType ChangingCall(const ScriptToken& name) {
    Expect("(");
    // Reads a comma and an integer, so that each further argument is one call.
    const auto integer = [&] {
      Expect(",");
      const ScriptSourcePlace place = Peek().place;
      const ScriptType type = Expression();
      if (!IsInteger(type)) throw ScriptCompileError(place, Mismatch(type, ScriptType::Integer));
    };
    const auto text = [&] {
      const ScriptSourcePlace place = Peek().place;
      const ScriptType type = VariableReference();
      if (type != ScriptType::String) throw ScriptCompileError(place, "Call by var requires type \"String\" but got \"" + TypeName(type) + "\"");
    };
    if (name.text == "setlength") {
      const ScriptSourcePlace place = Peek().place;
      const ScriptType array = VariableReference();
      if (!IsDynamic(array) && array != ScriptType::String) throw ScriptCompileError(place, "Dynamic array or String expected");
      integer();
      Expect(")");
      // A String is changed by the library. A dynamic array needs the prototype for its new
      // elements and the slots each of them takes, so that the machine can tell how much a length
      // asks for.
      if (array == ScriptType::String) Emit(ScriptOp::CallLibrary, LibraryIndex("setlength"));
      else Emit(ScriptOp::SetLength, PrototypeOf(ElementOf(array)), static_cast<int>(CellsOf(ElementOf(array))));
      return ScriptType::Void;
    }
    if (name.text == "delete") {
      text();
      integer();
      integer();
    } else {
      // The piece is pushed first, then the reference, then the position, following the order in
      // the text; Delete has its reference lowest.
      TextArgument();
      Expect(",");
      text();
      integer();
    }
    Expect(")");
    Emit(ScriptOp::CallLibrary, LibraryIndex(name.text.c_str()));
    return ScriptType::Void;
  }

  // A String or Char expression, left on the stack as a String.
  void TextArgument() {
    const ScriptSourcePlace place = Peek().place;
    const ScriptType type = Expression();
    if (!IsTextual(type)) throw ScriptCompileError(place, Mismatch(type, ScriptType::String));
    Convert(type, ScriptType::String, 0);
  }

  // Format(text, [values]): each value goes on the stack followed by its type.
  ScriptType FormatCall() {
    Expect("(");
    TextArgument();
    Expect(",");
    Expect("[");
    int count = 0;
    if (!Accept("]")) {
      do {
        // Expression runs before Emit, so the value lies below its type. The type is passed as a
        // number because a slot does not record what it holds.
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
  // Empty while global declarations and the main block are compiled; its presence decides where
  // names are declared and whether initial values are written at once.
  std::map<std::string, Symbol>* locals_ = nullptr;
  std::map<std::string, ScriptSourcePlace> declaredAt_;
  std::vector<std::pair<Symbol, Symbol>> initializers_;
  std::vector<Loop> loops_;
  // Jumps of the current routine's exit statements, patched to its Return at the end.
  std::vector<int> exits_;
  int function_ = 0;
  // The first instruction that may still be folded or rewritten; code before it can be reached by
  // a jump.
  int barrier_ = 0;
  std::int64_t globalCells_ = 0;
  std::int64_t typeCells_ = 0;
  std::int64_t frameCells_ = 0;
  struct Scope {
    std::map<std::string, Symbol>* names;
    int function;
  };
  std::vector<Scope> enclosing_;      // the routines the current one is nested in, outermost first
  std::deque<Symbol> outerSymbols_;   // what Find made of their locals
  int nesting_ = 0;
  std::vector<Structure> structures_;
  std::vector<Enumeration> enumerations_;
  // Addresses of entries in the scopes' maps. HintUnused removes those of a finished routine
  // before its map is destroyed.
  std::set<const Symbol*> used_;
  std::vector<std::string>* notes_ = nullptr;
  bool resultSet_ = false;
  std::vector<bool> tries_;            // the current routine's open try blocks; true for finally
  std::vector<Symbol> exceptions_;     // the message of each except block being compiled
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
    case ScriptType::Cardinal: return "Cardinal";
    case ScriptType::Byte: return "Byte";
    case ScriptType::Word: return "Word";
    case ScriptType::Int64: return "Int64";
    case ScriptType::ShortInt: return "ShortInt";
    case ScriptType::SmallInt: return "SmallInt";
    case ScriptType::Exception: return "Exception";
  }
  // A script's own enumerations, records and arrays end here, because their names are known only
  // to the compiler object; its TypeName handles them first.
  return "?";
}

// With no hosts and no notes the compiler just reads the header; a fault in it reaches the caller
// as a ScriptCompileError.
ScriptFunction ParseScriptDeclaration(const std::string& declaration) { return Compiler(declaration, nullptr).Declaration(); }

ScriptModule CompileScript(const std::string& source, const std::vector<ScriptHostFunction>& hosts, std::vector<std::string>& notes) {
  // Notes are added to the caller's list as they arise, so hints written before a fault are still
  // there after the exception.
  return Compiler(source, &hosts, &notes).CompileProgram();
}

}  // namespace Platform
