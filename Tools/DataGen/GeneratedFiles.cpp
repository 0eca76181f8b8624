#include "GeneratedFiles.h"

#include <algorithm>
#include <cmath>

#include "BillboardTextures.h"
#include "BillboardVideo.h"
#include "MenuTextures.h"
#include "MusicSynth.h"
#include "SceneryTextures.h"
#include "TerrainTextures.h"
#include "VehicleTextures.h"
#include "WeaponTextures.h"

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

// Weathered stone for the rocks of the test map: grey-brown fractal noise with darker cracks.
GfxPixels RockTexture() {
  constexpr int kSize = 128;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const float u = static_cast<float>(x) * 6 / kSize;
    const float v = static_cast<float>(y) * 6 / kSize;
    const float stone = FractalNoise(u, v, 5, 404, 6);
    const float cracks = ValueNoise(u * 5, v * 5, 505, 30);
    const GfxColor base = MixColors(0xFF4A4238, 0xFF9A8E7C, stone);
    return MixColors(base, 0xFF2A2620, cracks > 0.8f ? 0.6f : 0.0f);
  });
}

// Concrete walls with rows of dark windows, for the buildings of the test map.
GfxPixels BuildingTexture() {
  constexpr int kSize = 128;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const float grain = ValueNoise(static_cast<float>(x) / 4, static_cast<float>(y) / 4, 606, 32);
    const GfxColor wall = MixColors(0xFF8C8C88, 0xFFB4B2AA, grain);
    const bool window = x % 32 >= 8 && x % 32 < 24 && y % 32 >= 10 && y % 32 < 24;
    return window ? MixColors(0xFF1C2430, 0xFF3A5068, grain) : wall;
  });
}

// A muffled explosion: noise through two strong low-pass stages, so only its rumble is left,
// swelling in a few milliseconds and rolling away over most of a second.
PcmSound PlopSound() {
  NoiseSource noise(303);
  float first = 0, second = 0;
  return SynthesizeSound(0.9f, 22050, [&noise, &first, &second](float t) {
    first += (noise.Next() - first) * 0.08f;
    second += (first - second) * 0.08f;
    const float swell = std::min(1.0f, t / 0.008f);
    return second * 9.0f * swell * ExponentialDecay(t, 0.22f);
  });
}

// A gun report: a sharp crack of bright noise over a short low thump, both gone in a fifth of a
// second.
PcmSound GunSound() {
  NoiseSource noise(707);
  return SynthesizeSound(0.2f, 22050, [&noise](float t) {
    const float crack = noise.Next() * ExponentialDecay(t, 0.012f);
    const float thump = std::sin(2 * 3.14159265f * 95 * t) * ExponentialDecay(t, 0.035f);
    return 0.9f * crack + 0.6f * thump;
  });
}

// A machine's mains hum: 60 Hz with its odd harmonics, a whole number of periods long, so that it
// loops without a click.
PcmSound HumSound() {
  constexpr float kTwoPi = 2 * 3.14159265f;
  return SynthesizeSound(1.0f, 22050, [](float t) {
    return 0.45f * std::sin(kTwoPi * 60 * t) + 0.2f * std::sin(kTwoPi * 180 * t) +
           0.1f * std::sin(kTwoPi * 300 * t);
  });
}

constexpr GeneratedFile kGeneratedFiles[] = {
    {"Textures\\Ground.png", GroundTexture},
    {"Textures\\Checker.png", CheckerTexture},
    {"Textures\\Rock.png", RockTexture},
    {"Textures\\Building.png", BuildingTexture},
    {"Textures\\Effects\\Glow.png", GlowTexture},
    {"Textures\\Lightmaps\\Shade.png", ShadeRampTexture},
    {"Textures\\Runway.png", RunwayTexture},
    {"Textures\\Tarmac.png", TarmacTexture},
    {"Textures\\Hangar.png", HangarTexture},
    {"Textures\\Checkpoint.png", CheckpointTexture},
    {"Textures\\Sky.png", SkyTexture},
    {"Textures\\ReplaceMe.jpg", PlaceholderTexture},
    {"Textures\\Smoke.jpg", SmokeTexture},
    {"Textures\\Snow.png", SnowTexture},
    {"Textures\\Terrain\\Crag.png", CragTexture},
    {"Textures\\Terrain\\HillsRockMask.png", HillsRockMask},
    {"Textures\\Terrain\\HillsSnowMask.png", HillsSnowMask},
    {"Textures\\Terrain\\HillsShade.png", HillsShade},
    {"Textures\\Billboard\\Bands.png", BillboardBandsTexture},
    {"Textures\\Billboard\\Star.png", BillboardStarTexture},
    {"Vehicles\\F16\\Default\\Paint.jpg", JetPaintTexture},
    {"Vehicles\\F16\\Default\\Afterburner.jpg", AfterburnerTexture},
    {"Vehicles\\F16\\Default\\MuzzleFlash.jpg", MuzzleFlashTexture},
    {"Textures\\Weapons\\Tracer.png", TracerTexture},
    {"Textures\\Effects\\WingTipTrial.jpg", WingTipTrailTexture},
    {"Textures\\Powerups\\Rocket.jpg", RocketTexture},
    {"Textures\\Debris.jpg", DebrisTexture},
    {"Textures\\Menu\\Window_.tga", MenuFrameTexture},
    {"Textures\\Menu\\_startbutton.tga", StartButtonTexture},
    {"Textures\\Menu\\startbutton.tga", StartButtonLitTexture},
    {"Textures\\Menu\\_stopbutton.tga", QuitButtonTexture},
    {"Textures\\Menu\\stopbutton.tga", QuitButtonLitTexture},
    {"Textures\\Menu\\Cursor.tga", CursorTexture},
    {"Textures\\Credits.tga", CreditsTexture},
    {"Textures\\TurnAround.tga", TurnAroundTexture},
    {"Sounds\\Gun.wav", GunSound},
    {"Sounds\\Hum.wav", HumSound},
    {"Sounds\\Plop.wav", PlopSound},
    {"Music\\Theme.flac", ThemeMusic},
    {"Videos\\Billboard.avi", BillboardVideo},
};

}  // namespace

std::span<const GeneratedFile> GeneratedFiles() { return kGeneratedFiles; }

}  // namespace DataGen
