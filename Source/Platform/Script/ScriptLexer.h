// Splits script text into tokens: names (compared without letter case), numbers, string literals
// with '' and #nn, and symbols; skips { } (* *) and // comments. Depends on the standard library.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Platform {

struct ScriptSourcePlace {
  int row = 1;
  int column = 1;
};

// A fault in the script text, with the place it was found.
struct ScriptCompileError : std::runtime_error {
  ScriptSourcePlace place;
  ScriptCompileError(ScriptSourcePlace where, const std::string& message)
      : std::runtime_error(message), place(where) {}
};

// A compiler message as the host logs it: "[Error] (row:col): text", likewise Warning and Hint.
std::string ScriptMessageLine(const char* kind, ScriptSourcePlace place, const std::string& text);

enum class ScriptTokenKind { Name, Integer, Real, Text, Symbol, End };

struct ScriptToken {
  ScriptTokenKind kind = ScriptTokenKind::End;
  std::string text;      // names in lower case, symbols as written, a literal's characters
  std::string spelling;  // as written in the source
  std::int64_t integer = 0;
  double real = 0;
  ScriptSourcePlace place;
};

std::vector<ScriptToken> SplitScriptTokens(const std::string& source);

}  // namespace Platform
