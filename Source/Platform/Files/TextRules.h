// The text rules that names and command lines follow throughout the program: trimming drops
// blanks and control characters (every character up to the blank), and letter case is folded
// for ASCII letters only, so that names compare the same whatever the system's locale.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

std::string TrimText(std::string_view text);
std::string LowerCaseAscii(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace Platform
