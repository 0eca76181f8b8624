// Inline texture sections.
#include "Engine/Vantor3DInlineTexture.h"

#include <vector>

#include "Base/TextRules.h"
#include "Engine/Vantor3DUtils.h"
#include "Platform/Files/TextLines.h"

int HexToInt(std::string_view text) { return StrToInt("$" + std::string(text)); }

namespace {

// Pairs of digits, red first; a token cut short by the row's end lacks its last pairs, which
// reads as no number.
TVantor3D_Texel HexTexel(std::string_view token, bool withAlpha) {
  const auto pair = [token](std::size_t index) {
    const std::size_t start = index * 2;
    return HexToInt(start < token.size() ? token.substr(start, 2) : std::string_view());
  };
  TVantor3D_Texel texel;
  texel.red = static_cast<std::uint8_t>(pair(0));
  texel.green = static_cast<std::uint8_t>(pair(1));
  texel.blue = static_cast<std::uint8_t>(pair(2));
  texel.alpha = withAlpha ? static_cast<std::uint8_t>(pair(3)) : 255;
  return texel;
}

void WriteRow(std::string_view row, int y, bool withAlpha, TVantor3D_InlineTextureTarget& target) {
  const std::size_t hexLength = withAlpha ? 8 : 6;
  std::size_t position = 0;
  for (int x = 0; position < row.size(); ++x) {
    const char first = row[position];
    if (first == 'W' || first == 'Z') {
      const std::uint8_t level = first == 'W' ? 255 : 0;
      target.WriteTexel(x, y, {level, level, level, 255});
      position += 1;
    } else {
      target.WriteTexel(x, y, HexTexel(row.substr(position, hexLength), withAlpha));
      position += hexLength;
    }
  }
}

}  // namespace

void ReadInlineTextureSection(std::string_view text, TVantor3D_InlineTextureTarget& target) {
  const std::vector<std::string> lines = Platform::SplitTextLines(text);
  if (lines.size() < 3) return;
  std::string name;
  bool withAlpha = false;
  int width = 0;
  int height = 0;
  int row = 0;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    std::string key;
    std::string value;
    SplitKeyValue(lines[i], key, value);
    key = Base::LowerCaseAscii(key);
    if (key == "name") {
      name = value;
    } else if (key == "alphachannel") {
      withAlpha = Base::LowerCaseAscii(value) == "true";
    } else if (key == "width") {
      width = StrToInt(value);
    } else if (key == "height") {
      height = StrToInt(value);
    } else if (key == "data") {
      target.CreateBlank(width, height, name);
    } else if (key == "col" && target.Exists()) {
      WriteRow(value, row, withAlpha, target);
      ++row;
    }
  }
}
