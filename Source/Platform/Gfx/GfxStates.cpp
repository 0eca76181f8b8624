// The default tables of render, texture-stage and sampler states: the values a device holds after
// creation and after every reset. Slots that name no state stay 0.
#include "Platform/Gfx/GfxStates.h"

#include <initializer_list>
#include <utility>

namespace Platform {
namespace {

// Fills plain arrays in which a state's number is the index and its value is the element. Render
// states come from one list of pairs that GfxDefaultRenderStates copies into a zeroed table, after
// which it adds the one value that depends on the caller. Texture stages and samplers are few
// enough to be set slot by slot. Each builder returns a fresh table by value, so callers can
// change theirs without touching the defaults.
template <typename Value>
constexpr std::uint32_t Number(Value value) {
  // An enum class has no implicit conversion to a number, so slots and values both pass through
  // this cast. For example, FillMode with Solid becomes value 3 in slot 8.
  return static_cast<std::uint32_t>(value);
}

constexpr std::uint32_t kTrue = 1;
constexpr std::uint32_t kFalse = 0;
// Used where every bit counts: for the masks it lets all bits through, and for the color states it
// sets each of the four bytes to 255.
constexpr std::uint32_t kAllBits = 0xFFFFFFFF;

using RenderStateDefault = std::pair<GfxRenderState, std::uint32_t>;

// Two named states are absent. ZEnable depends on the depth buffer and is set by
// GfxDefaultRenderStates, and Wrap0 keeps the 0 of the cleared table. Reals must go through
// GfxFloatBits: 1.0f is stored as 0x3F800000, while a plain 1 would read back as a tiny fraction.
// The color write entry combines 1, 2, 4 and 8 to 15, all channels.
const std::initializer_list<RenderStateDefault> kRenderStateDefaults = {
    {GfxRenderState::FillMode, Number(GfxFillMode::Solid)},
    {GfxRenderState::ShadeMode, Number(GfxShadeMode::Gouraud)},
    {GfxRenderState::ZWriteEnable, kTrue},
    {GfxRenderState::AlphaTestEnable, kFalse},
    {GfxRenderState::LastPixel, kTrue},
    {GfxRenderState::SrcBlend, Number(GfxBlend::One)},
    {GfxRenderState::DestBlend, Number(GfxBlend::Zero)},
    {GfxRenderState::CullMode, Number(GfxCull::CounterClockwise)},
    {GfxRenderState::ZFunc, Number(GfxCompare::LessEqual)},
    {GfxRenderState::AlphaRef, 0},
    {GfxRenderState::AlphaFunc, Number(GfxCompare::Always)},
    {GfxRenderState::DitherEnable, kFalse},
    {GfxRenderState::AlphaBlendEnable, kFalse},
    {GfxRenderState::FogEnable, kFalse},
    {GfxRenderState::SpecularEnable, kFalse},
    {GfxRenderState::FogColor, 0},
    {GfxRenderState::FogTableMode, Number(GfxFogMode::None)},
    {GfxRenderState::FogStart, GfxFloatBits(0.0f)},
    {GfxRenderState::FogEnd, GfxFloatBits(1.0f)},
    {GfxRenderState::FogDensity, GfxFloatBits(1.0f)},
    {GfxRenderState::RangeFogEnable, kFalse},
    {GfxRenderState::StencilEnable, kFalse},
    {GfxRenderState::StencilFail, Number(GfxStencilOp::Keep)},
    {GfxRenderState::StencilZFail, Number(GfxStencilOp::Keep)},
    {GfxRenderState::StencilPass, Number(GfxStencilOp::Keep)},
    {GfxRenderState::StencilFunc, Number(GfxCompare::Always)},
    {GfxRenderState::StencilRef, 0},
    {GfxRenderState::StencilMask, kAllBits},
    {GfxRenderState::StencilWriteMask, kAllBits},
    {GfxRenderState::TextureFactor, kAllBits},
    {GfxRenderState::Clipping, kTrue},
    {GfxRenderState::Lighting, kTrue},
    {GfxRenderState::Ambient, 0},
    {GfxRenderState::FogVertexMode, Number(GfxFogMode::None)},
    {GfxRenderState::ColorVertex, kTrue},
    {GfxRenderState::LocalViewer, kTrue},
    {GfxRenderState::NormalizeNormals, kFalse},
    {GfxRenderState::DiffuseMaterialSource, Number(GfxMaterialSource::Color1)},
    {GfxRenderState::SpecularMaterialSource, Number(GfxMaterialSource::Color2)},
    {GfxRenderState::AmbientMaterialSource, Number(GfxMaterialSource::Material)},
    {GfxRenderState::EmissiveMaterialSource, Number(GfxMaterialSource::Material)},
    {GfxRenderState::PointSize, GfxFloatBits(1.0f)},
    {GfxRenderState::PointSizeMin, GfxFloatBits(1.0f)},
    {GfxRenderState::PointSpriteEnable, kFalse},
    {GfxRenderState::PointScaleEnable, kFalse},
    {GfxRenderState::PointScaleA, GfxFloatBits(1.0f)},
    {GfxRenderState::PointScaleB, GfxFloatBits(0.0f)},
    {GfxRenderState::PointScaleC, GfxFloatBits(0.0f)},
    {GfxRenderState::MultisampleAntialias, kTrue},
    {GfxRenderState::MultisampleMask, kAllBits},
    {GfxRenderState::PointSizeMax, GfxFloatBits(64.0f)},
    {GfxRenderState::ColorWriteEnable,
     kGfxColorWriteRed | kGfxColorWriteGreen | kGfxColorWriteBlue | kGfxColorWriteAlpha},
    {GfxRenderState::BlendOp, Number(GfxBlendOp::Add)},
    {GfxRenderState::ScissorTestEnable, kFalse},
    {GfxRenderState::SlopeScaleDepthBias, GfxFloatBits(0.0f)},
    {GfxRenderState::AntialiasedLineEnable, kFalse},
    {GfxRenderState::BlendFactor, kAllBits},
    {GfxRenderState::DepthBias, GfxFloatBits(0.0f)},
    {GfxRenderState::SeparateAlphaBlendEnable, kFalse},
    {GfxRenderState::SrcBlendAlpha, Number(GfxBlend::One)},
    {GfxRenderState::DestBlendAlpha, Number(GfxBlend::Zero)},
    {GfxRenderState::BlendOpAlpha, Number(GfxBlendOp::Add)},
};

}  // namespace

GfxRenderStateTable GfxDefaultRenderStates(bool hasDepthBuffer) {
  // The braces zero the array. Without them the slots that the list doesn't name would hold
  // indeterminate values.
  GfxRenderStateTable table{};
  // The index isn't checked, so a state added to the list must be numbered below
  // kGfxRenderStateSlots; the highest one here is 209. If a state were listed twice, the later
  // pair would win.
  for (const auto& [state, value] : kRenderStateDefaults) table[Number(state)] = value;
  // Slot 7 is written apart from the list because it's the only default that varies: 1 with a
  // depth buffer, 0 without one.
  table[Number(GfxRenderState::ZEnable)] =
      Number(hasDepthBuffer ? GfxZBufferType::True : GfxZBufferType::False);
  return table;
}

// The stage number decides just three slots. Stage 0 gets ColorOp 4, AlphaOp 2 and coordinate set
// 0; stage 3 gets 1, 1 and 3. A stage number below 8 leaves the high bits of TexCoordIndex clear,
// which means coordinates pass through without generation.
GfxTextureStageTable GfxDefaultTextureStageStates(std::uint32_t stage) {
  // Only the first stage is on by default: it modulates the texture with the diffuse color and
  // takes the texture's alpha.
  const bool first = stage == 0;
  // The bump matrix, luminance and constant slots aren't set below and stay 0, which is also the
  // bit pattern of 0.0f.
  GfxTextureStageTable table{};
  auto set = [&table](GfxTextureStageState state, std::uint32_t value) {
    table[Number(state)] = value;
  };
  set(GfxTextureStageState::ColorOp,
      Number(first ? GfxTextureOp::Modulate : GfxTextureOp::Disable));
  set(GfxTextureStageState::ColorArg1, kGfxArgTexture);
  set(GfxTextureStageState::ColorArg2, kGfxArgCurrent);
  set(GfxTextureStageState::AlphaOp,
      Number(first ? GfxTextureOp::SelectArg1 : GfxTextureOp::Disable));
  set(GfxTextureStageState::AlphaArg1, kGfxArgTexture);
  set(GfxTextureStageState::AlphaArg2, kGfxArgCurrent);
  set(GfxTextureStageState::TexCoordIndex, stage);
  set(GfxTextureStageState::TextureTransformFlags, Number(GfxTextureTransformFlags::Disable));
  set(GfxTextureStageState::ColorArg0, kGfxArgCurrent);
  set(GfxTextureStageState::AlphaArg0, kGfxArgCurrent);
  set(GfxTextureStageState::ResultArg, kGfxArgCurrent);
  return table;
}

GfxTextureStageTables GfxDefaultTextureStageTables() {
  GfxTextureStageTables tables{};
  // The index in the outer array is the stage number itself, which GfxShaderKeyInputs relies on
  // when it takes an array of the same shape.
  for (std::uint32_t stage = 0; stage < kGfxTextureStages; ++stage) {
    tables[stage] = GfxDefaultTextureStageStates(stage);
  }
  return tables;
}

GfxSamplerTable GfxDefaultSamplerStates() {
  // Border color, level bias, highest level and sRGB keep this 0.
  GfxSamplerTable table{};
  for (GfxSamplerState address :
       {GfxSamplerState::AddressU, GfxSamplerState::AddressV, GfxSamplerState::AddressW}) {
    table[Number(address)] = Number(GfxTextureAddress::Wrap);
  }
  table[Number(GfxSamplerState::MagFilter)] = Number(GfxTextureFilter::Point);
  table[Number(GfxSamplerState::MinFilter)] = Number(GfxTextureFilter::Point);
  // None is 0, the same as the cleared slot; it's written out so that all three filters can be
  // read together.
  table[Number(GfxSamplerState::MipFilter)] = Number(GfxTextureFilter::None);
  table[Number(GfxSamplerState::MaxAnisotropy)] = 1;
  return table;
}

}  // namespace Platform
