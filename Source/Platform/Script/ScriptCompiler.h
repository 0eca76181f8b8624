// Compiles a script's text into a ScriptModule in one pass: a recursive-descent parser that checks
// types and writes byte code as it reads. Depends on the lexer, the byte code and the library
// table.
#pragma once

#include <string>
#include <vector>

#include "Platform/Script/ScriptByteCode.h"
#include "Platform/Script/ScriptLexer.h"

namespace Platform {

// Reads a host function's declaration ("procedure Log(s: String);") into its signature.
ScriptFunction ParseScriptDeclaration(const std::string& declaration);

// Compiles `source`; the module's host calls index `hosts`. Throws ScriptCompileError. Warnings
// and hints go to `notes` as the host logs them, those before an error included.
ScriptModule CompileScript(const std::string& source, const std::vector<ScriptHostFunction>& hosts,
                           std::vector<std::string>& notes);

}  // namespace Platform
