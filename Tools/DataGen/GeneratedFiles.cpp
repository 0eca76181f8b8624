#include "GeneratedFiles.h"

#include <algorithm>

namespace DataGen {

namespace {

// Grass seen from above: large soft patches of light and dark green with fine blade noise on
// top; a whole number of noise periods across, so the ground tiles without seams.
GfxPixels GroundTexture() {
  constexpr int kSize = 256;
  constexpr int kPatchCells = 8;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const float u = static_cast<float>(x) * kPatchCells / kSize;
    const float v = static_cast<float>(y) * kPatchCells / kSize;
    const float patches = FractalNoise(u, v, 4, 101, kPatchCells);
    const float blades = ValueNoise(u * 16, v * 4, 202, kPatchCells * 16);
    const GfxColor soil = MixColors(0xFF2E4A1C, 0xFF5C8A2E, patches);
    return MixColors(soil, 0xFF7FA845, blades * 0.35f);
  });
}

// A neutral reference texture for checking texture coordinates and filtering.
GfxPixels CheckerTexture() {
  return FillTexture(64, 64,
                     [](int x, int y) { return CheckerColor(x, y, 8, 0xFFFFFFFF, 0xFF404040); });
}

// A soft white dot whose alpha falls off towards the rim, for additive particles.
GfxPixels GlowTexture() {
  constexpr int kSize = 64;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const float rim = std::max(0.0f, 1.0f - RadialDistance(x, y, kSize, kSize));
    return WithAlpha(0xFFFFFFFF, rim * rim);
  });
}

// A short burst of noise dying away quickly, low-passed a little so it sounds round.
PcmSound PlopSound() {
  NoiseSource noise(303);
  float smoothed = 0;
  return SynthesizeSound(0.25f, 22050, [&noise, &smoothed](float t) {
    smoothed += (noise.Next() - smoothed) * 0.3f;
    return smoothed * 1.6f * ExponentialDecay(t, 0.04f);
  });
}

constexpr GeneratedFile kGeneratedFiles[] = {
    {"Textures\\Ground.png", GroundTexture},
    {"Textures\\Checker.png", CheckerTexture},
    {"Textures\\Effects\\Glow.png", GlowTexture},
    {"Sounds\\Plop.wav", PlopSound},
};

}  // namespace

std::span<const GeneratedFile> GeneratedFiles() { return kGeneratedFiles; }

}  // namespace DataGen
