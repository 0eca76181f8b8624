#include "WeaponTextures.h"

#include <algorithm>
#include <cmath>

namespace DataGen {

namespace {

// Black where nothing glows (the tracer and the trail are added to the scene), through orange to
// a white-hot core as the glow rises from 0 to 1.
GfxColor Glow(float glow) {
  const float g = std::clamp(glow, 0.0f, 1.0f);
  const GfxColor warm = MixColors(0xFF000000, 0xFFFF8A1E, std::min(1.0f, g * 2));
  return MixColors(warm, 0xFFFFFAD8, std::max(0.0f, g * 2 - 1));
}

}  // namespace

// Upper half: the streak behind a bullet, from its tail (u = 0) to its head (u = 1), brightest
// along its middle; lower half: the round glow of the bullet seen head-on.
GfxPixels TracerTexture() {
  constexpr int kSize = 64, kHalf = kSize / 2;
  return FillTexture(kSize, kSize, [](int x, int y) {
    if (y < kHalf) {
      const float along = static_cast<float>(x) / (kSize - 1);
      const float across = 1 - std::abs((static_cast<float>(y) + 0.5f) / kHalf - 0.5f) * 2;
      return Glow(across * across * (0.25f + 0.75f * along * along) * 1.3f);
    }
    const float dx = (static_cast<float>(x) + 0.5f - kHalf) / kHalf;
    const float dy = (static_cast<float>(y - kHalf) + 0.5f - kHalf / 2.0f) / (kHalf / 2.0f);
    const float rim = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
    return Glow(rim * rim * 1.6f);
  });
}

// Across the ribbon (v) a soft white band, even along it (u).
GfxPixels WingTipTrailTexture() {
  constexpr int kSize = 32;
  return FillTexture(kSize, kSize, [](int, int y) {
    const float across = 1 - std::abs((static_cast<float>(y) + 0.5f) / kSize - 0.5f) * 2;
    return MixColors(0xFF000000, 0xFFE8F0FF, across * across);
  });
}

// Left half: the body from tail (u = 0) to the nose cone's base (u = 0.5), white with a red band
// and a dark ring; right half: the dark nose cone (top), the grey fins (middle) and the nozzle
// (bottom).
GfxPixels RocketTexture() {
  constexpr int kSize = 128, kHalf = kSize / 2;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const float grain = ValueNoise(static_cast<float>(x) / 5, static_cast<float>(y) / 5, 611, 0);
    if (x < kHalf) {
      const float along = static_cast<float>(x) / kHalf;
      if (along > 0.78f && along < 0.9f) return MixColors(0xFFB01818, 0xFFD02828, grain);
      if (along > 0.12f && along < 0.16f) return 0xFF202020;
      return MixColors(0xFFD8D8D4, 0xFFF2F2EE, grain);
    }
    if (y < kSize / 4) return MixColors(0xFF30302C, 0xFF48463F, grain);
    if (y < kSize * 3 / 4) return MixColors(0xFF5A5E58, 0xFF747870, grain);
    return MixColors(0xFF141414, 0xFF2A2624, grain);
  });
}

// Torn, scorched metal: grey panel with soot patches and bright scratched edges.
GfxPixels DebrisTexture() {
  constexpr int kSize = 64;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const float u = static_cast<float>(x) / 8, v = static_cast<float>(y) / 8;
    const float metal = FractalNoise(u, v, 3, 621, 0);
    const float soot = FractalNoise(u * 0.7f, v * 0.7f, 3, 622, 0);
    const GfxColor panel = MixColors(0xFF5C6268, 0xFF8E979F, metal);
    const GfxColor burnt = MixColors(panel, 0xFF1A1512, std::clamp(soot * 2 - 0.6f, 0.0f, 1.0f));
    const bool scratch = ValueNoise(u * 4, v * 0.5f, 623, 0) > 0.86f;
    return scratch ? MixColors(burnt, 0xFFC8CCD0, 0.7f) : burnt;
  });
}

}  // namespace DataGen
