#include "SceneryTextures.h"

#include <algorithm>
#include <cmath>

namespace DataGen {

namespace {

GfxColor Grey(float level) {
  const auto byte = static_cast<std::uint8_t>(std::clamp(level, 0.0f, 1.0f) * 255.0f + 0.5f);
  return Platform::GfxPackColor(255, byte, byte, byte);
}

// Worn asphalt or concrete: fine grain with a few larger stains.
GfxColor Pavement(int x, int y, GfxColor dark, GfxColor light, std::uint32_t seed) {
  const float grain = ValueNoise(static_cast<float>(x) / 2, static_cast<float>(y) / 2, seed, 64);
  const float stains =
      FractalNoise(static_cast<float>(x) / 32, static_cast<float>(y) / 32, 3, seed + 1, 4);
  return MixColors(dark, light, 0.35f * grain + 0.65f * stains);
}

}  // namespace

// Brightness rising from left to right: static objects pick their sun shading from it through
// their lightmap coordinates.
GfxPixels ShadeRampTexture() {
  return FillTexture(256, 4, [](int x, int) { return Grey(static_cast<float>(x) / 255.0f); });
}

// One stretch of runway, repeated along it: asphalt, white edge lines and a dashed center line
// (u runs along the runway, v across it).
GfxPixels RunwayTexture() {
  constexpr int kSize = 128;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const bool edge = (y >= 6 && y < 10) || (y >= kSize - 10 && y < kSize - 6);
    const bool center = y >= 61 && y < 67 && x < 80;
    if (edge || center)
      return MixColors(0xFFE8E8E0, 0xFFC8C8C0, ValueNoise(x / 4.0f, y / 4.0f, 9, 32));
    return Pavement(x, y, 0xFF2C2C2E, 0xFF4A4A4C, 31);
  });
}

// Concrete slabs of the aprons, with dark joints.
GfxPixels TarmacTexture() {
  constexpr int kSize = 128;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const bool joint = x % 64 < 2 || y % 64 < 2;
    const GfxColor slab = Pavement(x, y, 0xFF6E6C66, 0xFF96948C, 41);
    return joint ? MixColors(slab, 0xFF303030, 0.7f) : slab;
  });
}

// Corrugated green-grey cladding with a wide dark door band along the bottom (walls run v from
// their foot upwards, so the bottom of a wall is the top of the image).
GfxPixels HangarTexture() {
  constexpr int kSize = 128;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const float ribs = 0.5f + 0.5f * std::sin(static_cast<float>(x) * 0.785398f);
    const GfxColor cladding = MixColors(
        0xFF4E5A50, 0xFF74806E, 0.6f * ribs + 0.4f * ValueNoise(x / 8.0f, y / 8.0f, 51, 16));
    const bool door = y < 58 && x > 12 && x < 116;
    return door ? MixColors(cladding, 0xFF22262A, 0.75f) : cladding;
  });
}

// Warning stripes, orange and white, that run around the checkpoint rings.
GfxPixels CheckpointTexture() {
  constexpr int kSize = 64;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const bool orange = ((x + y / 2) / 16) % 2 == 0;
    const float shine = 0.85f + 0.15f * std::sin(static_cast<float>(y) * 0.098f);
    return MixColors(0xFF000000, orange ? 0xFFFF7A10 : 0xFFFFF4E0, shine);
  });
}

// The sky from the zenith (top row) to the nadir (bottom row): deep blue overhead, paling to the
// haze of the fog color at the horizon and staying haze below it, with faint cloud streaks.
GfxPixels SkyTexture() {
  constexpr int kWidth = 256, kHeight = 256;
  constexpr GfxColor kZenith = 0xFF3468B0, kHaze = 0xFFB3C7E0;
  return FillTexture(kWidth, kHeight, [](int x, int y) {
    const float elevation = 1.0f - static_cast<float>(y) / (kHeight / 2);  // 1 up, 0 horizon
    if (elevation <= 0) return kHaze;
    const GfxColor sky = MixColors(kHaze, kZenith, std::pow(elevation, 0.45f));
    const float clouds =
        FractalNoise(static_cast<float>(x) / 16, static_cast<float>(y) / 5, 4, 61, 16);
    const float cover = std::clamp((clouds - 0.55f) * 3.0f, 0.0f, 1.0f) *
                        std::clamp(elevation * 4.0f, 0.0f, 1.0f) * (1.0f - elevation);
    return MixColors(sky, 0xFFF4F6FA, cover);
  });
}

}  // namespace DataGen
