// Building blocks of the generated textures: deterministic noise (the same texels on every
// machine and every run), gradients, checkers and color mixing, and a texture filled texel by
// texel from a function.
// Depends on the platform's image type.
#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Gfx/Image.h"

namespace DataGen {

using Platform::GfxColor;
using Platform::GfxPixels;

// A well-mixed 32-bit hash of a lattice point and a seed.
std::uint32_t HashPoint(std::int32_t x, std::int32_t y, std::uint32_t seed);

// Smooth value noise in [0, 1], one lattice cell per unit; wrapping every period cells (period
// 0: no wrapping) so that a texture of a whole number of periods tiles without a seam.
float ValueNoise(float x, float y, std::uint32_t seed, int period = 0);

// Several octaves of value noise, each of twice the frequency and half the weight, in [0, 1].
float FractalNoise(float x, float y, int octaves, std::uint32_t seed, int period = 0);

// a at t = 0 to b at t = 1, per channel including alpha; t is clamped.
GfxColor MixColors(GfxColor a, GfxColor b, float t);

// One of two colors in squares of cell texels, starting with first at the top-left corner.
GfxColor CheckerColor(int x, int y, int cell, GfxColor first, GfxColor second);

// How far the center of texel (x, y) is from the texture's center: 0 there, 1 at the middle of
// each edge, for radial gradients.
float RadialDistance(int x, int y, int width, int height);

// The color with its alpha replaced (alpha in [0, 1]).
GfxColor WithAlpha(GfxColor color, float alpha);

// A width x height texture whose texel (x, y) is texel(x, y).
GfxPixels FillTexture(int width, int height, const std::function<GfxColor(int x, int y)>& texel);

}  // namespace DataGen
