// Block layouts: a color part of two RGB565 end points and sixteen 2-bit indices, preceded in
// DXT3 by sixteen explicit 4-bit alphas and in DXT5 by two alpha end points and sixteen 3-bit
// indices. All numbers are little-endian.
#include "Platform/Gfx/ImageDxt.h"

namespace Platform {

namespace {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

std::uint32_t ReadLittle(const std::uint8_t* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// Widens 5 and 6 bit channels by repeating their top bits, so that the extremes map to 0 and 255.
Rgb ExpandRgb565(std::uint32_t packed) {
  const int r = (packed >> 11) & 0x1F;
  const int g = (packed >> 5) & 0x3F;
  const int b = packed & 0x1F;
  return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

Rgb Blend(Rgb a, Rgb b, int weightA, int weightB) {
  const int total = weightA + weightB;
  return {(a.r * weightA + b.r * weightB) / total, (a.g * weightA + b.g * weightB) / total,
          (a.b * weightA + b.b * weightB) / total};
}

// The color part; DXT1 alone switches to three colors and transparent black when the first
// end point is not greater than the second.
void DecodeColors(const std::uint8_t* part, bool allowTransparent, DxtBlockTexels& texels) {
  const std::uint32_t packed0 = ReadLittle(part, 2);
  const std::uint32_t packed1 = ReadLittle(part + 2, 2);
  const Rgb c0 = ExpandRgb565(packed0);
  const Rgb c1 = ExpandRgb565(packed1);
  const bool fourColors = !allowTransparent || packed0 > packed1;
  const std::array<Rgb, 4> palette =
      fourColors ? std::array<Rgb, 4>{c0, c1, Blend(c0, c1, 2, 1), Blend(c0, c1, 1, 2)}
                 : std::array<Rgb, 4>{c0, c1, Blend(c0, c1, 1, 1), Rgb{}};
  const std::uint32_t indices = ReadLittle(part + 4, 4);
  for (int texel = 0; texel < 16; ++texel) {
    const int index = (indices >> (2 * texel)) & 3;
    std::uint8_t* out = &texels[texel * 4];
    out[0] = static_cast<std::uint8_t>(palette[index].r);
    out[1] = static_cast<std::uint8_t>(palette[index].g);
    out[2] = static_cast<std::uint8_t>(palette[index].b);
    out[3] = (fourColors || index != 3) ? 255 : 0;
  }
}

void DecodeExplicitAlpha(const std::uint8_t* part, DxtBlockTexels& texels) {
  for (int texel = 0; texel < 16; ++texel) {
    const int nibble = (part[texel / 2] >> (4 * (texel % 2))) & 0xF;
    texels[texel * 4 + 3] = static_cast<std::uint8_t>(nibble * 17);
  }
}

// Eight alphas between the end points, or six plus 0 and 255 when the first is not greater.
void DecodeInterpolatedAlpha(const std::uint8_t* part, DxtBlockTexels& texels) {
  const int a0 = part[0];
  const int a1 = part[1];
  std::array<int, 8> palette{a0, a1};
  if (a0 > a1) {
    for (int i = 1; i <= 6; ++i) palette[1 + i] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    for (int i = 1; i <= 4; ++i) palette[1 + i] = ((5 - i) * a0 + i * a1) / 5;
    palette[6] = 0;
    palette[7] = 255;
  }
  std::uint64_t indices = 0;
  for (int i = 7; i >= 2; --i) indices = (indices << 8) | part[i];
  for (int texel = 0; texel < 16; ++texel)
    texels[texel * 4 + 3] = static_cast<std::uint8_t>(palette[(indices >> (3 * texel)) & 7]);
}

}  // namespace

std::size_t DxtBlockBytes(DxtKind kind) { return kind == DxtKind::Dxt1 ? 8 : 16; }

DxtBlockTexels DecodeDxtBlock(DxtKind kind, const std::uint8_t* block) {
  DxtBlockTexels texels{};
  switch (kind) {
    case DxtKind::Dxt1: DecodeColors(block, true, texels); break;
    case DxtKind::Dxt3:
      DecodeColors(block + 8, false, texels);
      DecodeExplicitAlpha(block, texels);
      break;
    case DxtKind::Dxt5:
      DecodeColors(block + 8, false, texels);
      DecodeInterpolatedAlpha(block, texels);
      break;
  }
  return texels;
}

}  // namespace Platform
