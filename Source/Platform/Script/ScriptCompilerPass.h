// The script compiler's one pass: a recursive-descent parser that checks types and writes byte
// code as it reads. Each expression leaves its value on the machine's stack and returns its type.
// Its members are defined by concern: ScriptCompiler.cpp (entry and tokens), ScriptCompilerTypes
// (the script's types), ScriptCompilerSymbols (names and slots), ScriptCompilerEmit (code and its
// folding), ScriptCompilerConstants (constant expressions), ScriptCompilerDeclarations,
// ScriptCompilerStatements, ScriptCompilerExpressions and ScriptCompilerRoutines (calls and the
// built-in routines). Depends on the lexer, the byte code and the library table.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Script/ScriptByteCode.h"
#include "Platform/Script/ScriptCompilerSymbols.h"
#include "Platform/Script/ScriptLexer.h"
#include "Platform/Script/ScriptLibrary.h"

namespace Platform::ScriptCompilation {

constexpr std::int64_t kMaxCells = 1'000'000;        // slots in one value of a record or array
constexpr int kMaxNesting = 400;                     // statements and expressions inside each other
constexpr std::int64_t kMaxGlobalCells = 2'000'000;  // slots of all globals together
constexpr std::int64_t kMaxTypeCells = 4'000'000;    // slots of all types' prototypes together
constexpr std::int64_t kMaxFrameCells = 4096;        // slots of one routine's locals and parameters

class ScriptCompilerPass {
 public:
  ScriptCompilerPass(const std::string& source, const std::vector<ScriptHostFunction>* hosts,
                     std::vector<std::string>* notes = nullptr)
      : tokens_(SplitScriptTokens(source)), hosts_(hosts), notes_(notes) {}

  ScriptModule CompileProgram();
  // A host function's declaration, alone in the text.
  ScriptFunction Declaration();

 private:
  using Names = std::map<std::string, Symbol>;

  // Bounds how deeply statements and expressions nest, so that no text can exhaust the
  // compiler's own stack.
  struct Nesting {
    explicit Nesting(ScriptCompilerPass& compiler) : depth(compiler.nesting_) {
      if (++depth > kMaxNesting) compiler.Fail("Statement or expression nested too deeply");
    }
    ~Nesting() { --depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    int& depth;
  };

  // Tokens (ScriptCompiler.cpp).
  const ScriptToken& Peek(int ahead = 0) const {
    return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
  }
  const ScriptToken& Next();
  bool IsWord(const ScriptToken& token, const char* word) const;
  bool Accept(const char* word);
  [[noreturn]] void Fail(const std::string& message) const {
    throw ScriptCompileError(Peek().place, message);
  }
  [[noreturn]] void FailExpected(const std::string& what) const {
    Fail(what + " expected but '" + Peek().spelling + "' found");
  }
  void Expect(const char* symbol);
  void ExpectKeyword(const char* word);
  const ScriptToken& ExpectName();
  static bool IsReserved(const std::string& word);
  static std::string Upper(const std::string& text);
  static std::string Lower(const std::string& text);

  // Code and its folding (ScriptCompilerEmit.cpp).
  int Here();
  int Emit(ScriptOp op, int a = 0, int b = 0);
  int EmitJump(ScriptOp op, int target = 0);
  int Write(const ScriptInstruction& instruction);
  void PatchTo(int instruction, int target) { module_.code[instruction].c = target; }
  void DropCode(std::size_t from);
  void FoldLast();
  static std::optional<ScriptInstruction> Folded(const ScriptInstruction& previous,
                                                 const ScriptInstruction& last);
  void Load(const Symbol& symbol);
  void Store(const Symbol& symbol);
  void Address(const Symbol& symbol);
  void PushConstant(const Symbol& constant);
  void Convert(ScriptType from, ScriptType to, int depth);

  // Names and slots (ScriptCompilerSymbols.cpp).
  const Symbol* Find(const std::string& name);
  const Symbol* Used(const Symbol& symbol);
  void HintUnused(const Names& scope);
  void Note(const char* kind, ScriptSourcePlace place, const std::string& text);
  void Declare(const ScriptToken& name, Symbol symbol);
  int AddGlobal(ScriptType type);
  int AddLocal(ScriptType type);
  void CountFrameCells(ScriptType type);
  Symbol HiddenVariable(ScriptType type);

  // The script's types (ScriptCompilerTypes.cpp).
  ScriptType ParseType();
  std::optional<ScriptType> TypeArgument(int ahead);
  const Structure* StructureOf(ScriptType t) const;
  bool IsArray(ScriptType t) const {
    return StructureOf(t) && StructureOf(t)->form != Structure::Form::Record;
  }
  bool IsRecord(ScriptType t) const {
    return StructureOf(t) && StructureOf(t)->form == Structure::Form::Record;
  }
  bool IsDynamic(ScriptType t) const {
    return StructureOf(t) && StructureOf(t)->form == Structure::Form::DynamicArray;
  }
  bool IsOpenArray(ScriptType t) const { return StructureOf(t) && StructureOf(t)->open; }
  bool OpenArrayTakes(ScriptType parameter, ScriptType argument) const;
  ScriptType ElementOf(ScriptType t) const { return StructureOf(t)->element; }
  int ShapeOf(ScriptType t) const { return StructureOf(t)->shape; }
  int PrototypeOf(ScriptType t) const { return StructureOf(t) ? StructureOf(t)->prototype : 0; }
  std::int64_t CellsOf(ScriptType t) const { return StructureOf(t) ? StructureOf(t)->cells : 1; }
  std::string TypeName(ScriptType t) const;
  ScriptType AddStructure(Structure structure);
  ScriptType ArrayType();
  ScriptType ArrayRanges();
  ScriptType RecordType();
  ScriptType EnumerationType();
  void TypeDeclaration();
  static bool Assignable(ScriptType from, ScriptType to);
  std::string Mismatch(ScriptType got, ScriptType expected) const;
  static bool Contains(ScriptType outer, ScriptType inner);

  // Declarations (ScriptCompilerDeclarations.cpp).
  void Declarations(bool global);
  void VariableGroup(bool global);
  void StoreInitial(const Symbol& variable, const Symbol& constant);
  void FlushInitializers();
  void Initialize(const Symbol& variable, const Symbol& constant);
  void ConstantDeclaration();
  void Signature(ScriptFunction& signature, bool isFunction, Names* names);
  void Routine(const std::string& prefix = {});
  void NestedRoutine();

  // Constant expressions (ScriptCompilerConstants.cpp).
  Symbol ConstantValue();
  Symbol ConstantSum();
  Symbol ConstantProduct();
  Symbol ConstantFactor();
  Symbol FoldConstants(const ScriptToken& op, const Symbol& left, const Symbol& right);
  Symbol ConstantCast(const ScriptToken& name, ScriptType type);
  Symbol ConstantRoutine(const ScriptToken& name);

  // Statements (ScriptCompilerStatements.cpp).
  void StatementList(const char* closing);
  void Statement();
  void LeaveTries(std::size_t count);
  bool FinallyFollows() const;
  void TryStatement();
  template <typename Body, typename Close>
  void LoopBody(Body body, int continueTarget, Close close);
  void ForStatement();
  void CaseStatement();
  Symbol CaseLabel(ScriptType selector);
  void NameStatement();
  void AssignedValue(ScriptType type);
  bool AppendAssignment(const Symbol& target);
  void Assign(const Symbol& target);
  void Condition();

  // Expressions (ScriptCompilerExpressions.cpp).
  ScriptType Expression();
  ScriptType Membership(ScriptType value);
  ScriptType Simple();
  ScriptType Term();
  ScriptType Binary(const ScriptToken& op, ScriptType left);
  [[noreturn]] void FailOperator(const ScriptToken& op, ScriptType left, ScriptType right) const;
  ScriptType Factor();
  ScriptType LoadPart(const Symbol& variable);
  ScriptType TypeCast(const ScriptToken& name, ScriptType type);
  void Index();
  void IndexValue();
  bool DirectElement(const Symbol& array);
  ScriptType Selectors(ScriptType type);
  ScriptType VariableReference(bool forWriting = true);

  // Calls and the built-in routines (ScriptCompilerRoutines.cpp).
  static const ScriptLibraryRoutine* LibraryNamed(const std::string& name);
  static int LibraryIndex(const std::string& routine);
  static int ConversionCost(ScriptType from, ScriptType to);
  ScriptType Call(const ScriptToken& name, const Symbol& callee);
  void Argument(const ScriptParameter& parameter);
  ScriptType LibraryCall(const ScriptToken& name);
  ScriptType ValuesCall(const ScriptToken& name, const std::vector<ScriptType>& arguments);
  ScriptType StepCall(bool increment);
  ScriptType OrdinalCall(const std::string& routine);
  bool StructureVariableFollows();
  ScriptType Bound(const ScriptToken& name);
  ScriptType PushBound(const std::string& routine, ScriptType type, ScriptSourcePlace place);
  std::pair<std::int64_t, ScriptType> TypeBound(const std::string& routine, ScriptType type,
                                                ScriptSourcePlace place);
  ScriptType ArrayBound(const std::string& routine, ScriptType array, ScriptOp count);
  ScriptType ChangingCall(const ScriptToken& name);
  void TextArgument();
  ScriptType FormatCall();

  struct Scope {
    Names* names;
    int function;
  };

  std::vector<ScriptToken> tokens_;
  std::size_t at_ = 0;
  const std::vector<ScriptHostFunction>* hosts_;
  ScriptModule module_;
  Names globals_;
  Names* locals_ = nullptr;
  std::map<std::string, ScriptSourcePlace> declaredAt_;
  std::vector<std::pair<Symbol, Symbol>> initializers_;
  std::vector<Loop> loops_;
  std::vector<int> exits_;
  int function_ = 0;
  int barrier_ = 0;
  std::int64_t globalCells_ = 0;
  std::int64_t typeCells_ = 0;
  std::int64_t frameCells_ = 0;
  std::vector<Scope> enclosing_;     // the routines the current one is nested in, outermost first
  std::deque<Symbol> outerSymbols_;  // what Find made of their locals
  int nesting_ = 0;
  std::vector<Structure> structures_;
  std::vector<Enumeration> enumerations_;
  std::set<const Symbol*> used_;
  std::vector<std::string>* notes_ = nullptr;
  bool resultSet_ = false;
  std::vector<bool> tries_;         // the current routine's open try blocks; true for finally
  std::vector<Symbol> exceptions_;  // the message of each except block being compiled
  std::string currentName_;         // the variable an assignment writes
};

}  // namespace Platform::ScriptCompilation
