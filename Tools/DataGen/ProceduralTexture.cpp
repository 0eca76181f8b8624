/*
 * Builds images from integer hashes and per-texel functions. HashPoint gives each lattice point a
 * fixed value, ValueNoise blends the four values around a position, and FractalNoise sums such
 * layers at rising frequencies. Callers can turn the result into a color with MixColors inside the
 * function they pass to FillTexture. The noise keeps no state between calls, so equal arguments
 * give equal values in whatever order texels are visited.
 */
#include "ProceduralTexture.h"

#include <algorithm>
#include <cmath>

namespace DataGen {

namespace {

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float LatticeValue(std::int32_t x, std::int32_t y, std::uint32_t seed, int period) {
  if (period > 0) {
    // The second modulo is for negative coordinates, because % keeps the sign of x: with period 4,
    // -1 stays -1, then 3 after the addition.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
  }
  // The upper 24 bits fit a float exactly, so the quotient stays below 1.
  return static_cast<float>(HashPoint(x, y, seed) >> 8) / static_cast<float>(1u << 24);
}

}  // namespace

std::uint32_t HashPoint(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t h = seed ^ 0x9E3779B9u;
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

float ValueNoise(float x, float y, std::uint32_t seed, int period) {
  const float cellX = std::floor(x);
  const float cellY = std::floor(y);
  const auto x0 = static_cast<std::int32_t>(cellX);
  const auto y0 = static_cast<std::int32_t>(cellY);
  // The eased fractions have zero slope at both cell borders, so neighbouring cells join without a
  // crease.
  const float tx = Smooth(x - cellX);
  const float ty = Smooth(y - cellY);
  const float topLeft = LatticeValue(x0, y0, seed, period);
  const float topRight = LatticeValue(x0 + 1, y0, seed, period);
  const float bottomLeft = LatticeValue(x0, y0 + 1, seed, period);
  const float bottomRight = LatticeValue(x0 + 1, y0 + 1, seed, period);
  const float top = topLeft + (topRight - topLeft) * tx;
  const float bottom = bottomLeft + (bottomRight - bottomLeft) * tx;
  return top + (bottom - top) * ty;
}

float FractalNoise(float x, float y, int octaves, std::uint32_t seed, int period) {
  float sum = 0;
  float weight = 1;
  float totalWeight = 0;
  for (int octave = 0; octave < octaves; ++octave) {
    sum += ValueNoise(x, y, seed + static_cast<std::uint32_t>(octave), period) * weight;
    totalWeight += weight;
    x *= 2;
    y *= 2;
    // Doubled along with the coordinates so that every octave wraps at the same texel; 0 stays 0,
    // unwrapped.
    period *= 2;
    weight *= 0.5f;
  }
  return totalWeight > 0 ? sum / totalWeight : 0;
}

GfxColor MixColors(GfxColor a, GfxColor b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  GfxColor mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float from = static_cast<float>((a >> shift) & 0xFF);
    const float to = static_cast<float>((b >> shift) & 0xFF);
    mixed |= static_cast<GfxColor>(std::lround(from + (to - from) * t)) << shift;
  }
  return mixed;
}

GfxColor CheckerColor(int x, int y, int cell, GfxColor first, GfxColor second) {
  return ((x / cell + y / cell) % 2 == 0) ? first : second;
}

float RadialDistance(int x, int y, int width, int height) {
  // The half shifts to the texel's center: across 64 texels, x = 0 gives -0.984 and x = 63 gives
  // 0.984. Corners approach 1.41.
  const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) * 2 - 1;
  const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2 - 1;
  return std::sqrt(dx * dx + dy * dy);
}

GfxColor WithAlpha(GfxColor color, float alpha) {
  const auto byte = static_cast<GfxColor>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
  return (color & 0x00FFFFFFu) | (byte << 24);
}

GfxPixels FillTexture(int width, int height, const std::function<GfxColor(int x, int y)>& texel) {
  GfxPixels pixels = Platform::MakeBlankImage(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) Platform::SetImageTexel(pixels, x, y, texel(x, y));
  return pixels;
}

}  // namespace DataGen
