// The compact key of the fixed-function state a generated program depends on: the vertex
// elements, lighting, fog, alpha test and every active texture stage. Two draws with equal keys
// run the same program; everything else (matrices, colours, ranges) travels in uniforms.
// Depends on GfxStates and GfxVertexFormat.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Platform/Gfx/GfxStates.h"
#include "Platform/Gfx/GfxTypes.h"
#include "Platform/Gfx/GfxVertexFormat.h"

namespace Platform {

enum class GfxStageTextureKind : std::uint32_t { None = 0, Flat = 1, Cube = 2 };

// The state a key is made from.
struct GfxShaderKeyInputs {
  const GfxVertexLayout* layout = nullptr;
  const GfxRenderStateTable* renderStates = nullptr;
  const std::array<GfxTextureStageTable, kGfxTextureStages>* stageStates = nullptr;
  std::array<GfxStageTextureKind, kGfxTextureStages> textures{};
  std::uint32_t lightCount = 0;  // enabled lights, at most eight
  std::array<GfxLightType, 8> lightTypes{};
};

// What one texture stage contributes, unpacked.
struct GfxStageKey {
  GfxTextureOp colorOp = GfxTextureOp::Disable;
  GfxTextureOp alphaOp = GfxTextureOp::Disable;
  std::array<std::uint32_t, 3> colorArgs{};  // arg0, arg1, arg2 (source and modifier bits)
  std::array<std::uint32_t, 3> alphaArgs{};
  bool resultToTemp = false;
  std::uint32_t texCoordSet = 0;
  std::uint32_t texCoordGeneration = 0;  // GfxTexCoordGeneration >> 16
  std::uint32_t transformCount = 0;      // 0: no texture transform
  bool projected = false;
  GfxStageTextureKind texture = GfxStageTextureKind::None;
};

// The key: a few words, so that comparing and hashing it is cheap.
class GfxShaderKey {
 public:
  static GfxShaderKey From(const GfxShaderKeyInputs& inputs);

  bool PreTransformed() const;
  bool HasNormal() const;
  bool HasDiffuse() const;
  bool HasSpecular() const;
  std::uint32_t TexCoordSets() const;
  std::uint32_t TexCoordSize(std::uint32_t set) const;
  bool Lighting() const;
  std::uint32_t LightCount() const;
  GfxLightType LightType(std::uint32_t light) const;
  bool SpecularEnable() const;
  bool LocalViewer() const;
  bool NormalizeNormals() const;
  // Where diffuse, specular, ambient and emissive come from, after the vertex's own colours.
  GfxMaterialSource MaterialSource(std::uint32_t which) const;
  GfxFogMode VertexFog() const;  // None unless fog is on and computed per vertex
  GfxFogMode PixelFog() const;   // None unless fog is on and computed per pixel
  bool RangeFog() const;
  GfxCompare AlphaTest() const;  // Always when the test is off
  std::uint32_t StageCount() const;  // stages up to the first disabled one
  GfxStageKey Stage(std::uint32_t stage) const;

  bool operator==(const GfxShaderKey&) const = default;
  std::size_t Hash() const;

 private:
  std::array<std::uint64_t, 2 + kGfxTextureStages> words_{};
};

struct GfxShaderKeyHash {
  std::size_t operator()(const GfxShaderKey& key) const { return key.Hash(); }
};

// The material sources in the order MaterialSource takes them.
enum GfxMaterialSourceSlot : std::uint32_t {
  kGfxSourceDiffuse = 0, kGfxSourceSpecular = 1, kGfxSourceAmbient = 2, kGfxSourceEmissive = 3,
};

}  // namespace Platform
