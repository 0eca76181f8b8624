// The script compiler's entry points and its reading of tokens: a whole program, or one host
// function's declaration.
#include "Platform/Script/ScriptCompiler.h"

#include <cctype>

#include "Platform/Script/ScriptCompilerPass.h"

namespace Platform::ScriptCompilation {

ScriptModule ScriptCompilerPass::CompileProgram() {
  if (hosts_) {
    for (std::size_t i = 0; i < hosts_->size(); ++i)
      globals_[Lower((*hosts_)[i].signature.name)] = {
          Symbol::Kind::Host, (*hosts_)[i].signature.result, static_cast<int>(i)};
  }
  module_.functions.push_back({"main", {}, ScriptType::Void, {}, -1});
  module_.prototypes.emplace_back();  // every value that is not a record or an array starts empty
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
  HintUnused(globals_);
  for (const auto& function : module_.functions)
    if (function.entry < 0)
      throw ScriptCompileError(declaredAt_[function.name],
                               "Forward declaration not solved: \"" + function.name + "\"");
  return std::move(module_);
}

ScriptFunction ScriptCompilerPass::Declaration() {
  const bool isFunction = Peek().text == "function";
  if (!Accept("function") && !Accept("procedure")) Fail("'procedure' or 'function' expected");
  ScriptFunction signature;
  signature.name = Next().spelling;
  const ScriptSourcePlace place = Peek().place;
  Signature(signature, isFunction, nullptr);
  // A type declared here would mean nothing to the scripts that call the function.
  const auto builtIn = [](ScriptType type) {
    return static_cast<int>(type) < kFirstEnumeration && type != ScriptType::Exception;
  };
  if (!builtIn(signature.result) ||
      std::any_of(signature.parameters.begin(), signature.parameters.end(),
                  [&](const ScriptParameter& p) { return !builtIn(p.type); }))
    throw ScriptCompileError(place, "Host functions take and return built-in types only");
  while (Accept(";")) {
  }  // a declaration may end in any number of semicolons, or none
  if (Peek().kind != ScriptTokenKind::End) Fail("end of declaration expected");
  return signature;
}

const ScriptToken& ScriptCompilerPass::Next() {
  const ScriptToken& token = Peek();
  if (at_ + 1 < tokens_.size()) ++at_;
  return token;
}

bool ScriptCompilerPass::IsWord(const ScriptToken& token, const char* word) const {
  return (token.kind == ScriptTokenKind::Name || token.kind == ScriptTokenKind::Symbol) &&
         token.text == word;
}

bool ScriptCompilerPass::Accept(const char* word) {
  if (!IsWord(Peek(), word)) return false;
  Next();
  return true;
}

void ScriptCompilerPass::Expect(const char* symbol) {
  if (!Accept(symbol)) FailExpected(std::string("'") + symbol + "'");
}

void ScriptCompilerPass::ExpectKeyword(const char* word) {
  if (!Accept(word)) FailExpected(Upper(word));
}

const ScriptToken& ScriptCompilerPass::ExpectName() {
  if (Peek().kind != ScriptTokenKind::Name || IsReserved(Peek().text)) FailExpected("Identifier");
  return Next();
}

bool ScriptCompilerPass::IsReserved(const std::string& word) {
  static const char* const words[] = {
      "and",  "array",  "begin",     "case",    "const",    "div",    "do",     "downto", "else",
      "end",  "except", "finally",   "for",     "function", "if",     "in",     "mod",    "not",
      "of",   "or",     "procedure", "program", "raise",    "record", "repeat", "shl",    "shr",
      "then", "to",     "try",       "type",    "until",    "var",    "while",  "xor"};
  for (const char* reserved : words)
    if (word == reserved) return true;
  return false;
}

std::string ScriptCompilerPass::Upper(const std::string& text) {
  std::string upper;
  for (char c : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::string ScriptCompilerPass::Lower(const std::string& text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace Platform::ScriptCompilation

namespace Platform {

ScriptFunction ParseScriptDeclaration(const std::string& declaration) {
  return ScriptCompilation::ScriptCompilerPass(declaration, nullptr).Declaration();
}

ScriptModule CompileScript(const std::string& source, const std::vector<ScriptHostFunction>& hosts,
                           std::vector<std::string>& notes) {
  return ScriptCompilation::ScriptCompilerPass(source, &hosts, &notes).CompileProgram();
}

}  // namespace Platform
