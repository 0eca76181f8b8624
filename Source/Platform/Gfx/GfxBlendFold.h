// A blend fold: quads of one texture blended one after another onto a target, done as a single
// pass that works out each pixel's end result the way 8-bit blending reaches it, rounding after
// every quad. Quads that repeat one blend on one texel, or sum shifted copies, then cost one
// pass instead of one per quad. This part places the quads and writes the program; the device
// draws it (GfxDevice::DrawBlendFold).
// Depends on GfxStates and GfxTypes; needs no GL context.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Gfx/GfxStates.h"
#include "Platform/Gfx/GfxTypes.h"

namespace Platform {

// The most quads one fold takes, and the most times one of them is drawn: the program holds
// every draw written out.
constexpr std::size_t kGfxMaxFoldQuads = 32;
constexpr std::uint32_t kGfxMaxFoldRepeats = 16;

// One quad of a fold: corners in world space as a strip (0, 1, 2, 3) with their texture
// coordinates on stage 0, the blend it is drawn with and how many times it is drawn.
struct GfxFoldQuad {
  std::array<GfxVector3, 4> corners{};
  std::array<float, 4> u{};
  std::array<float, 4> v{};
  GfxBlend source = GfxBlend::One;
  GfxBlend destination = GfxBlend::Zero;
  std::uint32_t repeats = 1;
};

// The sides of a quad that leave pixels of the viewport out.
constexpr std::uint8_t kGfxFoldCutLeft = 1;
constexpr std::uint8_t kGfxFoldCutTop = 2;
constexpr std::uint8_t kGfxFoldCutRight = 4;
constexpr std::uint8_t kGfxFoldCutBottom = 8;
constexpr std::uint8_t kGfxFoldCutAll = 15;

// A quad on the target: the pixels whose centres (at whole coordinates, rows from the top) lie
// in [left, right) x [top, bottom), and its texture coordinates at pixel (x, y): u = u0 + du * x,
// v = v0 + dv * y. The program tests only the sides in `cuts`.
struct GfxFoldPlacement {
  float left = 0, top = 0, right = 0, bottom = 0;
  float u0 = 0, du = 0, v0 = 0, dv = 0;
  std::uint8_t cuts = kGfxFoldCutAll;
};

// Where the quad lands through `worldViewProjection` on `viewport`, its edges snapped to the
// rasterizer's subpixel grid; false unless it lands as a rectangle along the pixel rows with
// texture coordinates that follow its edges.
bool GfxPlaceFoldQuad(const GfxFoldQuad& quad, const GfxMatrix& worldViewProjection,
                      const GfxViewport& viewport, GfxFoldPlacement& placement);

// The program of a fold is made for its quads' blends, repeats and cut sides (one placement per
// quad) and for whether the target starts as transparent black; the places travel in uniforms.
std::string GfxBlendFoldKey(const std::vector<GfxFoldQuad>& quads,
                            const std::vector<GfxFoldPlacement>& placements, bool clearStart);
// The fragment program for them (GLSL 330): "s0" is the texture, and per quad i "foldRect[i]" =
// (left, top, right, bottom), "foldMap[i]" = (u0, v0, du, dv); "foldStart" is the target's color
// before, 0 to 255 per channel, unless it starts clear.
std::string GfxBlendFoldFragment(const std::vector<GfxFoldQuad>& quads,
                                 const std::vector<GfxFoldPlacement>& placements, bool clearStart);
// The vertex program: one triangle over the whole viewport, from the vertex number alone.
std::string GfxBlendFoldVertex();

}  // namespace Platform
