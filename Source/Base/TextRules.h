// The text rules that names, command lines and item lines follow throughout the program: trimming
// drops blanks and control characters (every character up to the blank), letter case is folded
// for ASCII letters only, so that names compare the same whatever the system's locale, and a line
// splits into key and value at its first "=".
// Depends on nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Base {

std::string TrimText(std::string_view text);
constexpr char LowerAsciiChar(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// Eight characters at once, the first in the low byte: as LowerAsciiChar on each.
constexpr std::uint64_t LowerAsciiEight(std::uint64_t eight) {
  constexpr std::uint64_t kEachByte = 0x0101010101010101u;
  // Below 0x80 a byte plus these sets its top bit from "A" and from past "Z" up, with no carry
  // into the next byte.
  const std::uint64_t ascii = eight & (0x7F * kEachByte);
  const std::uint64_t fromA = ascii + (0x80 - 'A') * kEachByte;
  const std::uint64_t pastZ = ascii + (0x80 - 'Z' - 1) * kEachByte;
  const std::uint64_t capitals = fromA & ~pastZ & ~eight & (0x80 * kEachByte);
  return eight | (capitals >> 2);  // 0x80 >> 2 is the case bit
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
