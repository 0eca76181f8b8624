// The compact key of the fixed-function state a generated program depends on: the vertex
// elements, lighting, fog, alpha test and every active texture stage. Two draws with equal keys
// run the same program; everything else (matrices, colors, ranges) travels in uniforms. The key
// is made in parts, so that a state change re-makes only the part it touches.
// Depends on GfxStates and GfxVertexFormat; private to the device.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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

  bool operator==(const GfxStageKey&) const = default;
};

// Every field of a key, unpacked.
struct GfxShaderKeyFields {
  bool preTransformed = false;
  bool hasNormal = false;
  bool hasDiffuse = false;
  bool hasSpecular = false;
  std::uint32_t texCoordSets = 0;
  std::array<std::uint32_t, kGfxMaxTexCoordSets> texCoordSizes{};  // 1 to 4 of the used sets
  bool lighting = false;
  std::uint32_t lightCount = 0;
  std::array<GfxLightType, 8> lightTypes{};
  bool specularEnable = false;
  bool localViewer = false;
  bool normalizeNormals = false;
  std::array<GfxMaterialSource, 4> materialSources{};  // in GfxMaterialSourceSlot order
  GfxFogMode vertexFog = GfxFogMode::None;
  GfxFogMode pixelFog = GfxFogMode::None;
  bool rangeFog = false;
  GfxCompare alphaTest = GfxCompare::Always;
  std::uint32_t stageCount = 0;
  std::array<GfxStageKey, kGfxTextureStages> stages{};  // the first stageCount are used

  bool operator==(const GfxShaderKeyFields&) const = default;
};

// The parts of a key that one kind of state change touches.
enum GfxShaderKeyPart : std::uint32_t {
  kGfxKeyVertex = 0x1,  // vertex elements, lighting, the enabled lights, material sources
  kGfxKeyFog = 0x2,     // fog and alpha test
  kGfxKeyStage0 = 0x4,  // stage s at kGfxKeyStage0 << s, with the count of stages
  kGfxAllKeyParts = 0x3FF,
};
constexpr std::uint32_t kGfxKeyStages = 0xFFu * kGfxKeyStage0;

// The parts a change of a render state or of a stage's state touches.
std::uint32_t GfxShaderKeyPartsOf(GfxRenderState state);
std::uint32_t GfxShaderKeyPartsOf(std::uint32_t stage, GfxTextureStageState state);

// The key: a few words, so that comparing and hashing it is cheap.
class GfxShaderKey {
 public:
  static GfxShaderKey From(const GfxShaderKeyInputs& inputs);
  // Makes the parts named by `parts` again from the inputs and keeps the others.
  void Update(const GfxShaderKeyInputs& inputs, std::uint32_t parts);

  static GfxShaderKey Pack(const GfxShaderKeyFields& fields);
  GfxShaderKeyFields Unpack() const;
  // The key's words in hexadecimal, which names its program in a dump.
  std::string Text() const;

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
  // Where diffuse, specular, ambient and emissive come from, after the vertex's own colors.
  GfxMaterialSource MaterialSource(std::uint32_t which) const;
  GfxFogMode VertexFog() const;  // None unless fog is on and computed per vertex
  GfxFogMode PixelFog() const;   // None unless fog is on and computed per pixel
  bool RangeFog() const;
  GfxCompare AlphaTest() const;      // Always when the test is off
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
  kGfxSourceDiffuse = 0,
  kGfxSourceSpecular = 1,
  kGfxSourceAmbient = 2,
  kGfxSourceEmissive = 3,
};

}  // namespace Platform
