// The one uniform array of vec4s that every generated program reads, and how the device's
// state fills it. Gathering everything into one array lets a draw commit its uniforms with a
// single call, and skip it when nothing changed.
// Depends on GfxStates and GfxTypes.
#pragma once

#include <array>
#include <cstdint>

#include "Platform/Gfx/GfxStates.h"
#include "Platform/Gfx/GfxTypes.h"

namespace Platform {

// Slots (in vec4s) of the uniform array.
enum GfxUniformSlot : std::uint32_t {
  kGfxUniformWorldView = 0,    // 4 rows: world * view
  kGfxUniformProjection = 4,   // 4 rows
  kGfxUniformNormal = 8,       // 3 rows: the inverse transpose of world * view's 3x3
  kGfxUniformMaterialDiffuse = 11,
  kGfxUniformMaterialAmbient = 12,
  kGfxUniformMaterialSpecular = 13,
  kGfxUniformMaterialEmissive = 14,
  kGfxUniformPowerAndFog = 15,  // power, fog start, fog end, fog density
  kGfxUniformAmbient = 16,      // the ambient render state
  kGfxUniformFogColor = 17,
  kGfxUniformTextureFactor = 18,
  // alpha reference (0..1), 2 / viewport width, 2 / viewport height, unused
  kGfxUniformTarget = 19,
  // viewport left, viewport top, target pixel width and height in clip units (2 / size)
  kGfxUniformViewport = 20,
  kGfxUniformStages = 21,  // per stage: constant colour, then 4 rows of the texture transform
  kGfxUniformLights = kGfxUniformStages + 5 * kGfxTextureStages,  // per light, see below
  kGfxUniformCount = kGfxUniformLights + 6 * 8,
};
constexpr std::uint32_t kGfxUniformsPerStage = 5;
constexpr std::uint32_t kGfxUniformsPerLight = 6;
// Within a light: diffuse, specular, ambient (w: cos of half the outer cone), position in
// camera space (w: range), direction in camera space (w: falloff), attenuation 0, 1, 2 (w: cos
// of half the inner cone).
enum GfxLightUniform : std::uint32_t {
  kGfxLightDiffuse = 0, kGfxLightSpecular = 1, kGfxLightAmbient = 2, kGfxLightPosition = 3,
  kGfxLightDirection = 4, kGfxLightAttenuation = 5,
};

using GfxUniformArray = std::array<std::array<float, 4>, kGfxUniformCount>;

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
};

void GfxGatherUniforms(const GfxUniformInputs& inputs, GfxUniformArray& uniforms);

// Row-vector product a * b.
GfxMatrix GfxMultiply(const GfxMatrix& a, const GfxMatrix& b);

}  // namespace Platform
