// The two forms of a color in every layer: four reals r, g, b, a (nominally 0..1), as lights,
// materials and the scene's colors hold them, and a 32-bit word packed as ARGB (alpha in the top
// byte, then red, green, blue), as vertices, textures and device states hold them.
// Depends on nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Base {

struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
};

static_assert(std::is_standard_layout_v<Color> && std::is_trivially_copyable_v<Color>);
static_assert(sizeof(Color) == 16);
static_assert(offsetof(Color, r) == 0 && offsetof(Color, g) == 4 && offsetof(Color, b) == 8 &&
              offsetof(Color, a) == 12);

using PackedColor = std::uint32_t;

constexpr PackedColor PackArgb(std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                               std::uint8_t blue) {
  return (PackedColor{alpha} << 24) | (PackedColor{red} << 16) | (PackedColor{green} << 8) | blue;
}
constexpr std::uint8_t AlphaOf(PackedColor color) { return color >> 24; }
constexpr std::uint8_t RedOf(PackedColor color) { return (color >> 16) & 0xFF; }
constexpr std::uint8_t GreenOf(PackedColor color) { return (color >> 8) & 0xFF; }
constexpr std::uint8_t BlueOf(PackedColor color) { return color & 0xFF; }

// One real component as a byte: 255 above 1, 0 below 0, else the integer part of x * 255 + 0.5.
constexpr std::uint8_t ColorByte(float x) {
  if (x > 1) return 255;
  if (x < 0) return 0;
  return static_cast<std::uint8_t>(x * 255 + 0.5f);
}

constexpr PackedColor PackColor(const Color& color) {
  return PackArgb(ColorByte(color.a), ColorByte(color.r), ColorByte(color.g), ColorByte(color.b));
}

}  // namespace Base
