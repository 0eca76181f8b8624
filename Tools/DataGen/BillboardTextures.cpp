#include "BillboardTextures.h"

#include <algorithm>
#include <cmath>

namespace DataGen {

// Bands of warm and cold colors leaning to the right, each with a light core; the bands repeat a
// whole number of times across and down, so the picture tiles as the script scrolls it.
GfxPixels BillboardBandsTexture() {
  constexpr int kSize = 128;
  constexpr GfxColor kColors[] = {0xFFFF6A13, 0xFF1FD3F0, 0xFFF02A8C, 0xFFFFD21F};
  constexpr int kBand = 32;
  return FillTexture(kSize, kSize, [&](int x, int y) {
    const int diagonal = (x + y) % kSize;
    const GfxColor color = kColors[diagonal / kBand];
    const float across = static_cast<float>(diagonal % kBand) / kBand;
    const float core = 1.0f - std::abs(across - 0.5f) * 2.0f;
    const GfxColor band = MixColors(0xFF101830, color, std::min(1.0f, core * 2.0f));
    return MixColors(band, 0xFFFFFFF0, std::max(0.0f, core - 0.75f) * 3.0f);
  });
}

// Four rows of four five-pointed white stars with golden rims, on a clear ground; the picture's
// center, between four stars, is clear.
GfxPixels BillboardStarTexture() {
  constexpr int kSize = 128;
  constexpr int kCell = kSize / 4;
  constexpr float kPi = 3.14159265f;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const float dx = (static_cast<float>(x % kCell) + 0.5f) / kCell - 0.5f;
    const float dy = (static_cast<float>(y % kCell) + 0.5f) / kCell - 0.5f;
    const float radius = std::sqrt(dx * dx + dy * dy);
    const float angle = std::atan2(dy, dx) + kPi / 2;
    // The star's edge swings between its inner and outer radius five times around.
    const float swing = std::abs(std::fmod(angle * 5 / (2 * kPi) + 10.0f, 1.0f) - 0.5f) * 2;
    const float edge = 0.19f + 0.23f * (1.0f - swing);
    if (radius > edge) return GfxColor(0x00000000);
    const float rim = std::clamp((radius - edge + 0.08f) / 0.08f, 0.0f, 1.0f);
    return MixColors(0xFFFFFFFF, 0xFFFFB000, rim);
  });
}

}  // namespace DataGen
