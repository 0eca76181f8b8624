// Inline texture sections.
#include "Engine/Vantor3DInlineTexture.h"

#include <optional>
#include <vector>

#include "Base/TextRules.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DUtils.h"
#include "Platform/Files/TextLines.h"
#include "Platform/Gfx/Image.h"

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

struct SectionRow {
  std::string tokens;
  bool withAlpha = false;  // as the section said when the row was read
};

// The texture of a "data" line, made once the lines after it have been read.
struct PendingTexture {
  int width = 0;
  int height = 0;
  std::string name;
  std::vector<SectionRow> rows;
};

// Makes the pending texture when the section holds every row its height asks for, and writes
// the rows from the first one that no earlier texture of the section took.
void MakePendingTexture(std::optional<PendingTexture>& pending, int& nextRow,
                        TVantor3D_InlineTextureTarget& target) {
  if (!pending) return;
  const PendingTexture texture = std::move(*pending);
  pending.reset();
  if (texture.rows.size() < static_cast<std::size_t>(texture.height)) {
    WriteLog("Texture section " + texture.name + " refused: " + std::to_string(texture.height) +
             " rows declared, " + std::to_string(texture.rows.size()) + " given");
    return;
  }
  target.CreateBlank(texture.width, texture.height, texture.name);
  if (!target.Exists()) return;
  for (const SectionRow& row : texture.rows) WriteRow(row.tokens, nextRow++, row.withAlpha, target);
}

bool SideInRange(int side) {
  return side >= 0 && static_cast<std::uint32_t>(side) <= Platform::kMaxTextureSide;
}

}  // namespace

void ReadInlineTextureSection(std::string_view text, TVantor3D_InlineTextureTarget& target) {
  const std::vector<std::string> lines = Platform::SplitTextLines(text);
  if (lines.size() < 3) return;
  std::string name;
  bool withAlpha = false;
  int width = 0;
  int height = 0;
  int nextRow = 0;
  std::optional<PendingTexture> pending;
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
      // A later "data" line replaces the texture, which then takes the rows after it.
      MakePendingTexture(pending, nextRow, target);
      if (SideInRange(width) && SideInRange(height)) {
        pending = PendingTexture{width, height, name, {}};
      } else {
        WriteLog("Texture section " + name + " refused: " + std::to_string(width) + " x " +
                 std::to_string(height) + " texels, more than " +
                 std::to_string(Platform::kMaxTextureSide) + " a side");
      }
    } else if (key == "col" && pending) {
      pending->rows.push_back({std::move(value), withAlpha});
    }
  }
  MakePendingTexture(pending, nextRow, target);
}
