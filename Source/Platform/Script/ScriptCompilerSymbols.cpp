// Names in scope (locals, the enclosing routines', globals), the hints for unused variables, and
// the slots of globals, locals and the compiler's hidden variables.
#include <algorithm>

#include "Platform/Script/ScriptCompilerPass.h"

namespace Platform::ScriptCompilation {

// Finds a name in scope; finding a variable counts as using it.
const Symbol* ScriptCompilerPass::Find(const std::string& name) {
  if (name == "result" && locals_)
    resultSet_ = true;  // read or written, it is no longer a surprise
  if (locals_) {
    const auto local = locals_->find(name);
    if (local != locals_->end()) return Used(local->second);
  }
  for (auto scope = enclosing_.rbegin(); scope != enclosing_.rend(); ++scope) {
    const auto found = scope->names->find(name);
    if (found == scope->names->end()) continue;
    const Symbol& symbol = *Used(found->second);
    if (symbol.kind != Symbol::Kind::Local && symbol.kind != Symbol::Kind::Reference)
      return &symbol;
    Symbol outer = symbol;  // reached through the enclosing routine's frame
    outer.kind = Symbol::Kind::Outer;
    outer.owner = scope->function;
    outer.outerReference = symbol.kind == Symbol::Kind::Reference;
    return &outerSymbols_.emplace_back(std::move(outer));
  }
  const auto global = globals_.find(name);
  return global == globals_.end() ? nullptr : Used(global->second);
}

const Symbol* ScriptCompilerPass::Used(const Symbol& symbol) {
  used_.insert(&symbol);
  return &symbol;
}

void ScriptCompilerPass::HintUnused(const std::map<std::string, Symbol>& scope) {
  std::vector<const Symbol*> unused;
  for (const auto& [name, symbol] : scope)
    if (symbol.declared.kind == ScriptTokenKind::Name && !used_.count(&symbol))
      unused.push_back(&symbol);
  std::sort(unused.begin(), unused.end(), [](const Symbol* a, const Symbol* b) {
    return std::pair(a->declared.place.row, a->declared.place.column) <
           std::pair(b->declared.place.row, b->declared.place.column);
  });
  for (const Symbol* symbol : unused)
    Note("Hint", symbol->declared.place, "Variable '" + symbol->declared.spelling + "' never used");
  for (const auto& entry : scope) used_.erase(&entry.second);  // the addresses may be reused
}

void ScriptCompilerPass::Note(const char* kind, ScriptSourcePlace place, const std::string& text) {
  if (notes_) notes_->push_back(ScriptMessageLine(kind, place, text));
}

void ScriptCompilerPass::Declare(const ScriptToken& name, Symbol symbol) {
  auto& scope = locals_ ? *locals_ : globals_;
  if (scope.count(name.text))
    throw ScriptCompileError(name.place, "Duplicate identifier '" + name.spelling + "'");
  scope[name.text] = symbol;
}

// A global starts as its type's prototype when the machine is made, before any code runs.
int ScriptCompilerPass::AddGlobal(ScriptType type) {
  if ((globalCells_ += CellsOf(type)) > kMaxGlobalCells) Fail("Global variables too large");
  module_.globals.push_back(type);
  module_.globalPrototypes.push_back(PrototypeOf(type));
  return static_cast<int>(module_.globals.size() - 1);
}

int ScriptCompilerPass::AddLocal(ScriptType type) {
  CountFrameCells(type);
  auto& function = module_.functions[function_];
  function.locals.push_back(type);
  return static_cast<int>(function.parameters.size() + function.locals.size() - 1);
}

// Every call of a routine holds its locals and value parameters, so their size times the depth
// of calls bounds what recursion can take; large data belongs in globals.
void ScriptCompilerPass::CountFrameCells(ScriptType type) {
  if ((frameCells_ += CellsOf(type)) > kMaxFrameCells)
    Fail("Local variables too large: declare large arrays as globals");
}

// A variable the compiler keeps for itself; the main block keeps its own among the globals.
Symbol ScriptCompilerPass::HiddenVariable(ScriptType type) {
  if (function_ != 0) return {Symbol::Kind::Local, type, AddLocal(type)};
  return {Symbol::Kind::Global, type, AddGlobal(type)};
}

}  // namespace Platform::ScriptCompilation
