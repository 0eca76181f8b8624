// INI text read with Windows' rules: sections in brackets, then lines of a key, "=" and a value;
// section and key names compare without regard to letter case, the first section and the first
// key of a name win, values are trimmed and lose one pair of enclosing quotes, and a missing or
// unreadable value gives the caller's default. Lines starting with ";" are comments.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

class IniFile {
 public:
  explicit IniFile(std::string_view text);

  std::string ReadString(std::string_view section, std::string_view key,
                         const std::string& defaultValue) const;
  // Decimal, or hexadecimal after "$" or "0x"; text that is no integer gives the default.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  // A decimal number with "." as the decimal point; other text gives the default.
  float ReadFloat(std::string_view section, std::string_view key, float defaultValue) const;
  // An integer, 0 false and any other value true; a word such as True gives the default.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };

  const std::string* Find(std::string_view section, std::string_view key) const;

  std::vector<Section> sections_;
};

}  // namespace Platform
