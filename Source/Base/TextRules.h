// The text rules that names, command lines and item lines follow throughout the program: trimming
// drops blanks and control characters (every character up to the blank), letter case is folded
// for ASCII letters only, so that names compare the same whatever the system's locale, and a line
// splits into key and value at its first "=".
// Depends on nothing.
#pragma once

#include <string>
#include <string_view>

namespace Base {

std::string TrimText(std::string_view text);
constexpr char LowerAsciiChar(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string LowerCaseAscii(std::string_view text);
// The lower-case copy into out, whose buffer is reused.
void LowerCaseAsciiInto(std::string_view text, std::string& out);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Splits at the first "="; a line without one gives an empty key and the whole line as value.
// Always succeeds.
bool SplitKeyValue(std::string_view line, std::string& key, std::string& value);
// The same split as views into the line.
void SplitKeyValue(std::string_view line, std::string_view& key, std::string_view& value);

}  // namespace Base
