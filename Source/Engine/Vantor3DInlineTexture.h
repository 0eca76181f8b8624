// The reader of a map's "{?TEXTURE" section: a texture written as rows of texel tokens ("W"
// white, "Z" black, or hexadecimal RRGGBB / RRGGBBAA). The reader walks the section's lines and
// tells a target what to create and which texels to write, so that it needs no device.
// Depends on the engine's text helpers and log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TVantor3D_Texel {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
  bool operator==(const TVantor3D_Texel&) const = default;
};

// What an inline section is written into.
class TVantor3D_InlineTextureTarget {
 public:
  virtual ~TVantor3D_InlineTextureTarget() = default;
  // The "data" line: an empty texture of this size and name.
  virtual void CreateBlank(int width, int height, const std::string& name) = 0;
  // Whether the texture exists, so that rows can be written.
  virtual bool Exists() const = 0;
  virtual void WriteTexel(int x, int y, const TVantor3D_Texel& texel) = 0;
};

// The text of hexadecimal digits as an integer; throws EVantor3DConvertError when it is none.
int HexToInt(std::string_view text);

// Reads the section's lines between its first ("{?TEXTURE") and its last ("END}"). The texture
// of a "data" line is made once the lines after it are read, and only when they hold as many
// rows as its height and its sides are at most kMaxTextureSide; else the log says why. A width,
// height or texel token that is no number throws EVantor3DConvertError; what was written before
// stays.
void ReadInlineTextureSection(std::string_view text, TVantor3D_InlineTextureTarget& target);
