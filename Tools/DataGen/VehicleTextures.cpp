#include "VehicleTextures.h"

#include <algorithm>
#include <cmath>

namespace DataGen {

// Four quarters that the jet's meshes map their faces into (u to the right, v downwards):
// top left grey paint with panel lines, top right dark nozzle metal with rings, bottom left
// tinted canopy glass, bottom right the darker grey of the radome and the fin tip.
GfxPixels JetPaintTexture() {
  constexpr int kSize = 256, kHalf = kSize / 2;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const int u = x % kHalf, v = y % kHalf;
    const float grain = ValueNoise(static_cast<float>(x) / 6, static_cast<float>(y) / 6, 71, 0);
    if (y < kHalf && x < kHalf) {
      const bool panelLine = u % 32 == 0 || v % 42 == 0;
      const GfxColor paint = MixColors(0xFF8E979F, 0xFFA7AFB6, grain);
      return panelLine ? MixColors(paint, 0xFF50565C, 0.6f) : paint;
    }
    if (y < kHalf) {
      const float rings = 0.5f + 0.5f * std::sin(static_cast<float>(u) * 0.59f);
      return MixColors(0xFF2A2826, 0xFF5A5650, 0.5f * rings + 0.5f * grain);
    }
    if (x < kHalf) {
      const float shine =
          std::clamp(1.0f - std::abs(static_cast<float>(u - v)) / 40.0f, 0.0f, 1.0f);
      return MixColors(MixColors(0xFF1A2430, 0xFF3A4A58, grain), 0xFFC8D4DC, 0.5f * shine);
    }
    return MixColors(0xFF4A5058, 0xFF5E646C, grain);
  });
}

// The flame from the nozzle (u = 0) to its tip (u = 1): white-hot core, yellow, then orange to
// a dull red, with lengthwise flicker.
GfxPixels AfterburnerTexture() {
  constexpr int kSize = 64;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const float along = static_cast<float>(x) / (kSize - 1);
    const float flicker = ValueNoise(static_cast<float>(x) / 4, static_cast<float>(y) / 8, 81, 0);
    const GfxColor hot = MixColors(0xFFFFF8E0, 0xFFFFC040, std::min(1.0f, along * 2.5f));
    return MixColors(hot, 0xFFC03010, std::clamp(along * 1.4f - 0.4f + 0.3f * flicker, 0.0f, 1.0f));
  });
}

// A bright star of yellow rays on orange.
GfxPixels MuzzleFlashTexture() {
  constexpr int kSize = 64;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const float rim = std::max(0.0f, 1.0f - RadialDistance(x, y, kSize, kSize));
    return MixColors(0xFFFF8A20, 0xFFFFFFC0, rim * rim);
  });
}

// Magenta and black squares: unmistakable where a part's skin is missing.
GfxPixels PlaceholderTexture() {
  return FillTexture(64, 64,
                     [](int x, int y) { return CheckerColor(x, y, 8, 0xFFFF00FF, 0xFF101010); });
}

// A soft grey puff, darker and denser in the middle.
GfxPixels SmokeTexture() {
  constexpr int kSize = 64;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const float rim = std::max(0.0f, 1.0f - RadialDistance(x, y, kSize, kSize));
    const float puff = FractalNoise(static_cast<float>(x) / 8, static_cast<float>(y) / 8, 3, 91, 0);
    return MixColors(0xFF000000, 0xFF8A8A8A, rim * (0.6f + 0.4f * puff));
  });
}

}  // namespace DataGen
