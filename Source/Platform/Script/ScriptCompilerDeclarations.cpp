// Declarations: var, const and type sections, initial values, routine headers and bodies,
// forward declarations and routines nested in others.
#include <utility>

#include "Platform/Script/ScriptCompilerPass.h"

namespace Platform::ScriptCompilation {

void ScriptCompilerPass::Declarations(bool global) {
  for (;;) {
    if (Accept("var")) {
      while (Peek().kind == ScriptTokenKind::Name && !IsReserved(Peek().text))
        VariableGroup(global);
    } else if (Accept("const")) {
      while (Peek().kind == ScriptTokenKind::Name && !IsReserved(Peek().text))
        ConstantDeclaration();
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

void ScriptCompilerPass::VariableGroup(bool global) {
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
    if (StructureOf(type) && !global) StoreInitial(variable, {});
  }
  if (Accept("=")) {
    if (names.size() != 1) Fail("Only one variable can be initialized");
    const ScriptSourcePlace place = Peek().place;
    const Symbol constant = ConstantValue();
    const Symbol& variable = (locals_ ? *locals_ : globals_)[names[0].text];
    if (!Assignable(constant.type, variable.type))
      throw ScriptCompileError(place, Mismatch(constant.type, variable.type));
    StoreInitial(variable, constant);
  }
  Expect(";");
}

// A global's initial value is stored by the main block's prologue; a local's at the routine's
// start.
void ScriptCompilerPass::StoreInitial(const Symbol& variable, const Symbol& constant) {
  if (locals_) {
    Initialize(variable, constant);
  } else {
    initializers_.push_back({variable, constant});
  }
}

void ScriptCompilerPass::FlushInitializers() {
  for (const auto& [variable, constant] : initializers_) Initialize(variable, constant);
  initializers_.clear();
}

void ScriptCompilerPass::Initialize(const Symbol& variable, const Symbol& constant) {
  if (StructureOf(variable.type)) {  // gets its fields or elements
    Address(variable);
    Emit(ScriptOp::MakeValue, PrototypeOf(variable.type));
    return;
  }
  PushConstant(constant);
  Convert(constant.type, variable.type, 0);
  Store(variable);
}

void ScriptCompilerPass::ConstantDeclaration() {
  const ScriptToken& name = ExpectName();
  std::optional<ScriptType> type;
  if (Accept(":")) type = ParseType();
  Expect("=");
  Symbol constant = ConstantValue();
  if (type) {
    if (!Assignable(constant.type, *type))
      throw ScriptCompileError(name.place, Mismatch(constant.type, *type));
    if (IsReal(*type) && IsInteger(constant.type))
      constant.constant.real = static_cast<double>(constant.constant.integer);
    if (IsInteger(*type))
      constant.constant.integer = NarrowScriptInteger(*type, constant.constant.integer);
    if (*type == ScriptType::String && constant.type == ScriptType::Char)
      constant.constant.text = std::string(1, static_cast<char>(constant.constant.integer));
    constant.type = *type;
  }
  Declare(name, constant);
  Expect(";");
}

// Reads "(a, b: Integer; var c: String): Double" into the signature; names its parameters in
// `names`.
void ScriptCompilerPass::Signature(ScriptFunction& signature, bool isFunction,
                                   std::map<std::string, Symbol>* names) {
  if (Accept("(")) {
    if (!Accept(")")) {
      do {
        const bool byReference = Accept("var");
        const bool readOnly = !byReference && Accept("const");
        std::vector<ScriptToken> group{ExpectName()};
        while (Accept(",")) group.push_back(ExpectName());
        Expect(":");
        const bool open = IsWord(Peek(), "array") && IsWord(Peek(1), "of");
        const ScriptType type = ParseType();
        if (open) structures_[static_cast<std::size_t>(type) - kFirstStructure].open = true;
        for (const auto& name : group) {
          if (names) {
            if (names->count(name.text))
              throw ScriptCompileError(name.place, "Duplicate identifier '" + name.spelling + "'");
            Symbol parameter{byReference ? Symbol::Kind::Reference : Symbol::Kind::Local, type,
                             static_cast<int>(signature.parameters.size())};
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

void ScriptCompilerPass::Routine(const std::string& prefix) {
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
  if (existing && existing->kind == Symbol::Kind::Function &&
      module_.functions[existing->index].entry < 0) {
    index = existing->index;  // the body of a forward declaration
    const auto& declared = module_.functions[index];
    bool same = declared.result == signature.result &&
                declared.parameters.size() == signature.parameters.size();
    for (std::size_t i = 0; same && i < signature.parameters.size(); ++i)
      same = declared.parameters[i].type == signature.parameters[i].type &&
             declared.parameters[i].byReference == signature.parameters[i].byReference;
    if (!same)
      throw ScriptCompileError(
          name.place,
          "Function header doesn't match the previous declaration \"" + name.spelling + "\"");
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
  frameCells_ = 0;
  for (const auto& parameter : signature.parameters)
    CountFrameCells(parameter.byReference ? ScriptType::Integer : parameter.type);
  resultSet_ = false;
  const int entry = Here();
  if (isFunction) {
    locals["result"] = {Symbol::Kind::Local, signature.result, AddLocal(signature.result)};
    if (StructureOf(signature.result)) StoreInitial(locals["result"], {});
  }
  Declarations(false);
  module_.functions[index].entry = entry;
  ExpectKeyword("begin");
  StatementList("end");
  Expect(";");
  for (int exit : exits_) PatchTo(exit, Here());
  exits_.clear();
  Emit(ScriptOp::Return);
  if (isFunction && !resultSet_)
    Note("Warning", name.place,
         "Return value of function '" + name.spelling + "' might be undefined");
  HintUnused(locals);
  locals_ = nullptr;
  function_ = 0;
}

// A routine declared inside another: its code lies where its declaration stands, so the outer
// routine's code jumps over it; it reaches the outer routine's locals through that routine's
// frame. Its name is the outer one's and its own, joined by a dot, so no host calls it by name.
void ScriptCompilerPass::NestedRoutine() {
  const int over = EmitJump(ScriptOp::Jump);
  enclosing_.push_back({locals_, function_});
  const auto exits = std::exchange(exits_, {});
  const auto tries = std::exchange(tries_, {});
  const bool resultSet = resultSet_;
  const std::int64_t frameCells = frameCells_;
  const int outer = function_;
  Routine(module_.functions[outer].name + ".");
  function_ = outer;
  frameCells_ = frameCells;
  locals_ = enclosing_.back().names;
  enclosing_.pop_back();
  exits_ = exits;
  tries_ = tries;
  resultSet_ = resultSet;
  PatchTo(over, Here());
}

}  // namespace Platform::ScriptCompilation
