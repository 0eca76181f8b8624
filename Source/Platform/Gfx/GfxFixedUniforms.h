// The one uniform array of vec4s that every generated program reads, how the device's state
// fills it, and the ranges of it that one kind of state change touches. A state call marks its
// ranges; the next draw refills only the marked ones and sends a program only what changed.
// Depends on GfxStates and GfxTypes; private to the device.
#pragma once

#include <array>
#include <cstdint>

#include "Platform/Gfx/GfxStates.h"
#include "Platform/Gfx/GfxTypes.h"

namespace Platform {

// Slots (in vec4s) of the uniform array. The vertex program reads the first part as "u", the
// pixel program the rest as "p", so that a change of a light or a matrix leaves the pixel
// stage's constants alone. A vertex program declares only the slots up to its last light (or
// its last texture transform), since GL hands the whole declared array on at every change.
enum GfxUniformSlot : std::uint32_t {
  kGfxUniformWorldView = 0,   // 4 rows: world * view
  kGfxUniformProjection = 4,  // 4 rows
  kGfxUniformNormal = 8,      // 3 rows: the inverse transpose of world * view's 3x3
  kGfxUniformMaterialDiffuse = 11,
  kGfxUniformMaterialAmbient = 12,
  kGfxUniformMaterialSpecular = 13,
  kGfxUniformMaterialEmissive = 14,
  kGfxUniformPowerAndFog = 15,  // power, fog start, fog end, fog density
  kGfxUniformAmbient = 16,      // the ambient render state
  // viewport left, viewport top, half a pixel in clip units across and down (1 / size); on a
  // bottom-up target the top is the row of the viewport's bottom edge and down is negative
  kGfxUniformViewport = 17,
  kGfxUniformPixelScale = 18,  // a pixel in clip units across and down (2 / size)
  kGfxUniformLights = 19,      // per light, see below
  kGfxUniformTexTransforms = kGfxUniformLights + 6 * 8,  // per stage: 4 rows
  kGfxUniformVertexCount = kGfxUniformTexTransforms + 4 * kGfxTextureStages,
  kGfxUniformFogColor = kGfxUniformVertexCount,
  kGfxUniformTextureFactor,
  kGfxUniformPixelFog,        // alpha reference (0..1), fog start, fog end, fog density
  kGfxUniformStageConstants,  // per stage: its constant color
  // per stage: the bump-mapping matrix (00, 01, 10, 11), then its luminance scale and offset
  kGfxUniformBumpMatrix = kGfxUniformStageConstants + kGfxTextureStages,
  kGfxUniformBumpLuminance = kGfxUniformBumpMatrix + kGfxTextureStages,
  kGfxUniformCount = kGfxUniformBumpLuminance + kGfxTextureStages,
};
constexpr std::uint32_t kGfxUniformPixelCount = kGfxUniformCount - kGfxUniformVertexCount;
constexpr std::uint32_t kGfxUniformsPerLight = 6;
// Within a light: diffuse, specular, ambient (w: cos of half the outer cone), position in
// camera space (w: range), direction in camera space (w: falloff), attenuation 0, 1, 2 (w: cos
// of half the inner cone).
enum GfxLightUniform : std::uint32_t {
  kGfxLightDiffuse = 0,
  kGfxLightSpecular = 1,
  kGfxLightAmbient = 2,
  kGfxLightPosition = 3,
  kGfxLightDirection = 4,
  kGfxLightAttenuation = 5,
};

using GfxUniformArray = std::array<std::array<float, 4>, kGfxUniformCount>;

// The parts of the array that are filled and sent together, each from one group of states. A
// range may cover a few separate runs of slots (GfxUniformRangeSlots).
enum GfxUniformRange : std::uint32_t {
  kGfxRangeWorldView = 0,  // world * view and its normal matrix: the world and view transforms
  kGfxRangeProjection,
  kGfxRangeMaterial,  // the material's colors and power
  kGfxRangeFog,       // fog start, end and density, and the alpha reference
  kGfxRangeAmbient,
  kGfxRangeViewport,
  kGfxRangeFogColor,
  kGfxRangeTextureFactor,
  kGfxRangeLight0,  // light i of the enabled ones at kGfxRangeLight0 + i (also moved by the view)
  kGfxRangeTexTransform0 = kGfxRangeLight0 + 8,                  // stage s at + s
  kGfxRangeStage0 = kGfxRangeTexTransform0 + kGfxTextureStages,  // constant and bump mapping
  kGfxUniformRangeCount = kGfxRangeStage0 + kGfxTextureStages,
};
static_assert(kGfxUniformRangeCount <= 32, "ranges are marked in one 32-bit word");

constexpr std::uint32_t GfxRangeBit(std::uint32_t range) { return std::uint32_t{1} << range; }
constexpr std::uint32_t kGfxAllUniformRanges =
    kGfxUniformRangeCount == 32 ? ~0u : (1u << kGfxUniformRangeCount) - 1;
constexpr std::uint32_t kGfxLightRanges = 0xFFu << kGfxRangeLight0;

// A run of slots of a range.
struct GfxUniformRun {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};
// The runs of slots a range covers (at most three; unused ones have count 0).
const std::array<GfxUniformRun, 3>& GfxUniformRangeSlots(std::uint32_t range);

// The ranges a change of a render state or of a stage's state moves.
std::uint32_t GfxUniformRangesOf(GfxRenderState state);
std::uint32_t GfxUniformRangesOf(std::uint32_t stage, GfxTextureStageState state);

struct GfxUniformInputs {
  const GfxRenderStateTable* renderStates = nullptr;
  const std::array<GfxTextureStageTable, kGfxTextureStages>* stageStates = nullptr;
  const GfxMatrix* world = nullptr;
  const GfxMatrix* view = nullptr;
  const GfxMatrix* projection = nullptr;
  const std::array<GfxMatrix, kGfxTextureStages>* textureTransforms = nullptr;
  const GfxMaterial* material = nullptr;
  const GfxViewport* viewport = nullptr;
  std::uint32_t lightCount = 0;
  std::array<const GfxLight*, 8> lights{};  // the enabled ones, in index order
  // The target keeps GL's rows from the bottom (the window), so the picture is not turned over.
  bool bottomUp = false;
};

// Fills the ranges named by the bits of `ranges` (all of them by default).
void GfxGatherUniforms(const GfxUniformInputs& inputs, GfxUniformArray& uniforms,
                       std::uint32_t ranges = kGfxAllUniformRanges);

}  // namespace Platform
