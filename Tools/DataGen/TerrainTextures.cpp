#include "TerrainTextures.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Engine/Vantor3DTerrain.h"

namespace DataGen {

namespace {

constexpr int kMapSize = 512;  // texels a side of the masks and the shade map
constexpr const char* kTerrainName = "Hills";
// The map's sun travels along this direction (Tools/MapAuthoring/authoring.py).
constexpr float kSunDirection[3] = {0.35f, -1.0f, 0.45f};

std::unique_ptr<TVantor3D_TerrainEngine>& Source() {
  static std::unique_ptr<TVantor3D_TerrainEngine> terrains;
  return terrains;
}

const TVantor3D_Terrain* Hills() {
  const auto& terrains = Source();
  for (int index = 0; terrains && index < terrains->TerrainCount(); ++index) {
    if (terrains->Terrain(index)->Name == kTerrainName) return terrains->Terrain(index);
  }
  return nullptr;
}

float SmoothStep(float from, float to, float x) {
  const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// The ground under a texel: its height and its upward normal, from the grid around it.
struct Ground {
  float height = 0;
  float normal[3] = {0, 1, 0};
};

Ground GroundAt(const TVantor3D_Terrain& t, int x, int y) {
  const int cellsX = t.GridCellsX(), cellsZ = t.GridCellsZ();
  const float gi = (static_cast<float>(x) + 0.5f) * static_cast<float>(cellsX) / kMapSize;
  const float gj = (static_cast<float>(y) + 0.5f) * static_cast<float>(cellsZ) / kMapSize;
  const int i = std::min(static_cast<int>(gi), cellsX - 1);
  const int j = std::min(static_cast<int>(gj), cellsZ - 1);
  const float fi = gi - static_cast<float>(i), fj = gj - static_cast<float>(j);
  // The far column shares the next row's first entries; the rim there lies beyond the fog.
  const auto h = [&](int a, int b) {
    return t.Height(std::clamp(a, 0, cellsX - 1), std::clamp(b, 0, cellsZ));
  };
  const float stepX = t.Width / static_cast<float>(cellsX);
  const float stepZ = t.Length / static_cast<float>(cellsZ);
  // The slopes at the cell's four corners, blended like the heights, so that the masks follow
  // the ground smoothly instead of cell by cell.
  const auto slope = [&](int a, int b, int axis) {
    return axis == 0 ? (h(a + 1, b) - h(a - 1, b)) / (2 * stepX)
                     : (h(a, b + 1) - h(a, b - 1)) / (2 * stepZ);
  };
  const auto blend = [&](const auto& at) {
    return (at(i, j) * (1 - fi) + at(i + 1, j) * fi) * (1 - fj) +
           (at(i, j + 1) * (1 - fi) + at(i + 1, j + 1) * fi) * fj;
  };
  Ground ground;
  ground.height = blend([&](int a, int b) { return h(a, b); });
  const float dx = blend([&](int a, int b) { return slope(a, b, 0); });
  const float dz = blend([&](int a, int b) { return slope(a, b, 1); });
  const float length = std::sqrt(dx * dx + 1 + dz * dz);
  ground.normal[0] = -dx / length;
  ground.normal[1] = 1 / length;
  ground.normal[2] = -dz / length;
  return ground;
}

// Alpha-only masks: white texels whose alpha is the layer's weight at the ground there.
template <class Weight>
GfxPixels Mask(Weight weight) {
  const TVantor3D_Terrain* hills = Hills();
  return FillTexture(kMapSize, kMapSize, [&](int x, int y) {
    if (!hills) return WithAlpha(0xFFFFFFFF, 0);
    const float breakup =
        FractalNoise(static_cast<float>(x) / 24, static_cast<float>(y) / 24, 4, 77);
    return WithAlpha(0xFFFFFFFF, weight(GroundAt(*hills, x, y), breakup));
  });
}

}  // namespace

void SetTerrainSource(std::string_view mapText) {
  auto terrains = std::make_unique<TVantor3D_TerrainEngine>();
  const std::size_t start = mapText.find("{?TERRAIN");
  if (start != std::string_view::npos) {
    const std::size_t end = mapText.find("END}", start);
    terrains->ReadMapSection(mapText.substr(
        start, end == std::string_view::npos ? std::string_view::npos : end + 4 - start));
  }
  Source() = std::move(terrains);
}

// Rock on steep slopes and on high ground, its edge broken up by noise.
GfxPixels HillsRockMask() {
  return Mask([](const Ground& g, float breakup) {
    const float steep = 1 - g.normal[1];
    const float slope = SmoothStep(0.10f, 0.15f, steep + 0.12f * (breakup - 0.5f));
    const float high = SmoothStep(3300, 3500, g.height + 900 * (breakup - 0.5f));
    return std::max(slope, high);
  });
}

// Snow on the peaks, thinning out on the steepest faces.
GfxPixels HillsSnowMask() {
  return Mask([](const Ground& g, float breakup) {
    const float high = SmoothStep(4300, 4700, g.height + 1200 * (breakup - 0.5f));
    return high * (1 - SmoothStep(0.35f, 0.5f, 1 - g.normal[1]));
  });
}

// The sun's shading of the ground, halved: the layers double it over their colors.
GfxPixels HillsShade() {
  const TVantor3D_Terrain* hills = Hills();
  const float length =
      std::sqrt(kSunDirection[0] * kSunDirection[0] + kSunDirection[1] * kSunDirection[1] +
                kSunDirection[2] * kSunDirection[2]);
  return FillTexture(kMapSize, kMapSize, [&](int x, int y) {
    float brightness = 0.75f;
    if (hills) {
      const Ground g = GroundAt(*hills, x, y);
      float facing = 0;
      for (int axis = 0; axis < 3; ++axis) facing -= g.normal[axis] * kSunDirection[axis] / length;
      brightness = 0.2f + 1.0f * std::max(0.0f, facing);
    }
    const auto level =
        static_cast<std::uint32_t>(std::lround(std::clamp(brightness / 2, 0.0f, 1.0f) * 255));
    return 0xFF000000u | level << 16 | level << 8 | level;
  });
}

// Dark weathered crag for the terrain's steep faces: darker than the scattered rocks, so that the
// sunlit edges of an outcrop do not stand out pale against the grass.
GfxPixels CragTexture() {
  constexpr int kSize = 128;
  constexpr int kPeriod = 6;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const float u = static_cast<float>(x) * kPeriod / kSize;
    const float v = static_cast<float>(y) * kPeriod / kSize;
    const float stone = FractalNoise(u, v, 5, 808, kPeriod);
    const float cracks = ValueNoise(u * 4, v * 6, 909, kPeriod * 6);
    const GfxColor base = MixColors(0xFF3A332A, 0xFF6E6455, stone);
    return MixColors(base, 0xFF221E19, cracks > 0.78f ? 0.5f : 0.0f);
  });
}

// Wind-packed snow: bright blue-white drifts with faint grey streaks; tiles without a seam.
GfxPixels SnowTexture() {
  constexpr int kSize = 128;
  constexpr int kPeriod = 8;
  return FillTexture(kSize, kSize, [](int x, int y) {
    const float u = static_cast<float>(x) * kPeriod / kSize;
    const float v = static_cast<float>(y) * kPeriod / kSize;
    const float drifts = FractalNoise(u, v, 4, 606, kPeriod);
    const float streaks = ValueNoise(u * 8, v * 2, 707, kPeriod * 8);
    const GfxColor base = MixColors(0xFFC8D2E0, 0xFFF8FAFF, drifts);
    return MixColors(base, 0xFF9AA4B4, streaks > 0.75f ? 0.35f : 0.0f);
  });
}

}  // namespace DataGen
