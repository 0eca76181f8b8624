/*
 * Trims, lower-cases, compares and splits text by byte value alone, so the results never depend on
 * the locale; the forms that return or fill strings build on those that write into a buffer or
 * hand out views.
 */
#include "Base/TextRules.h"

#include <algorithm>

namespace Base {
namespace {

// Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
// trimmed as blanks.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string TrimText(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsTrimmed(text[first])) ++first;
  while (last > first && IsTrimmed(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

std::string LowerCaseAscii(std::string_view text) {
  std::string lower;
  LowerCaseAsciiInto(text, lower);
  return lower;
}

void LowerCaseAsciiInto(std::string_view text, std::string& out) {
  // The transform below overwrites characters but cannot grow the string, so the size is set
  // first.
  out.resize(text.size());
  std::transform(text.begin(), text.end(), out.begin(), LowerAsciiChar);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAsciiChar(x) == LowerAsciiChar(y); });
}

void SplitKeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  // Only the first "=" splits: "a=b=c" gives "a" and "b=c".
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    key = {};
    value = line;
  } else {
    key = line.substr(0, equals);
    value = line.substr(equals + 1);
  }
}

bool SplitKeyValue(std::string_view line, std::string& key, std::string& value) {
  std::string_view keyView, valueView;
  SplitKeyValue(line, keyView, valueView);
  key = keyView;
  value = valueView;
  return true;
}

}  // namespace Base
