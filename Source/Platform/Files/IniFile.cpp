/*
 * Parses INI text once into a list of sections, each with its key and value strings in file order,
 * and answers lookups from that list. Values stay text until asked for: the typed readers fetch
 * the string through Find and convert it on each call, falling back to the caller's default when
 * the key is absent or the whole text does not convert. Lookups change nothing after construction.
 */
#include "Platform/Files/IniFile.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "Base/TextRules.h"
#include "Platform/Files/TextLines.h"

namespace Platform {

using Base::EqualsIgnoringCase;
using Base::TrimText;

namespace {

std::string Unquoted(std::string value) {
  // The size test keeps a lone quote character from counting as both its opening and its closing
  // quote.
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\'')) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

std::string_view WithoutPlus(std::string_view text) {
  return !text.empty() && text.front() == '+' ? text.substr(1) : text;
}

// Hexadecimal text may use all 32 bits, so "$FFFFFFFF" reads as -1.
std::optional<int> ParseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  } else {
    text = WithoutPlus(text);
  }
  int base = 10;
  // The negative range reaches one further, so -2147483648 is accepted while 2147483648 is
  // refused.
  std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  if (text.starts_with('$')) {
    text.remove_prefix(1);
    base = 16;
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  if (base == 16) limit = 0xFFFFFFFFu;
  std::uint64_t magnitude = 0;
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, magnitude, base);
  // Stopping short of the end refuses trailing text such as "12abc". A second sign is refused too,
  // as from_chars reads no minus into an unsigned number.
  if (text.empty() || error != std::errc() || end != last || magnitude > limit) return std::nullopt;
  // Negation wraps in 64 bits and the low 32 are kept: "-5" becomes 0xFFFFFFFB, which is -5 as an
  // int.
  const auto bits = static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
  return static_cast<int>(bits);
}

std::optional<float> ParseFloat(std::string_view text) {
  text = WithoutPlus(text);
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts "inf" and "nan" as numbers, so the finite test is what turns them into the
  // default.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

IniFile::IniFile(std::string_view text) {
  sections_.push_back({});  // keys before the first section header
  for (const std::string& rawLine : SplitTextLines(text)) {
    const std::string line = TrimText(rawLine);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // Without a closing bracket the rest of the line is the name: "[Video" and "[Video]" both
      // give Video.
      sections_.push_back(
          {TrimText(line.substr(1, close == std::string::npos ? close : close - 1)), {}});
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // Only the first "=" splits, so "a=b=c" stores "b=c" under a. Trimming comes before unquoting,
    // which lets quotes protect blanks at the ends of a value.
    sections_.back().values.emplace_back(TrimText(line.substr(0, equals)),
                                         Unquoted(TrimText(line.substr(equals + 1))));
  }
}

// The pointer leads into sections_, so it is good only while this object lives.
const std::string* IniFile::Find(std::string_view section, std::string_view key) const {
  for (const Section& candidate : sections_) {
    if (!EqualsIgnoringCase(candidate.name, section)) continue;
    for (const auto& [name, value] : candidate.values) {
      if (EqualsIgnoringCase(name, key)) return &value;
    }
    // The search ends with the first section of that name; a key found only in a later section of
    // the same name counts as missing.
    return nullptr;
  }
  return nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                const std::string& defaultValue) const {
  const std::string* value = Find(section, key);
  return value ? *value : defaultValue;
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  const std::string* value = Find(section, key);
  return value ? ParseInteger(*value).value_or(defaultValue) : defaultValue;
}

float IniFile::ReadFloat(std::string_view section, std::string_view key, float defaultValue) const {
  const std::string* value = Find(section, key);
  return value ? ParseFloat(*value).value_or(defaultValue) : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

}  // namespace Platform
