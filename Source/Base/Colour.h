// The two forms of a colour in every layer: four reals r, g, b, a (nominally 0..1), as lights,
// materials and the scene's colours hold them, and a 32-bit word packed as ARGB (alpha in the top
// byte, then red, green, blue), as vertices, textures and device states hold them.
// Depends on nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Base {

struct Colour {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
};

static_assert(std::is_standard_layout_v<Colour> && std::is_trivially_copyable_v<Colour>);
static_assert(sizeof(Colour) == 16);
static_assert(offsetof(Colour, r) == 0 && offsetof(Colour, g) == 4 && offsetof(Colour, b) == 8 &&
              offsetof(Colour, a) == 12);

using PackedColour = std::uint32_t;

constexpr PackedColour PackArgb(std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                                std::uint8_t blue) {
  return (PackedColour{alpha} << 24) | (PackedColour{red} << 16) | (PackedColour{green} << 8) |
         blue;
}
constexpr std::uint8_t AlphaOf(PackedColour colour) { return colour >> 24; }
constexpr std::uint8_t RedOf(PackedColour colour) { return (colour >> 16) & 0xFF; }
constexpr std::uint8_t GreenOf(PackedColour colour) { return (colour >> 8) & 0xFF; }
constexpr std::uint8_t BlueOf(PackedColour colour) { return colour & 0xFF; }

// One real component as a byte: 255 above 1, 0 below 0, else the integer part of x * 255 + 0.5.
constexpr std::uint8_t ColourByte(float x) {
  if (x > 1) return 255;
  if (x < 0) return 0;
  return static_cast<std::uint8_t>(x * 255 + 0.5f);
}

constexpr PackedColour PackColour(const Colour& colour) {
  return PackArgb(ColourByte(colour.a), ColourByte(colour.r), ColourByte(colour.g),
                  ColourByte(colour.b));
}

}  // namespace Base
