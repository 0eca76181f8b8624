// The stage and blend tables.
#include "Engine/Vantor3DTextureStage.h"

#include <array>

using Platform::GfxBlend;
using Platform::GfxTextureOp;

// Maps stored numbers to device states by using them as indexes into constant tables, so the
// position of an entry is part of the file format and entries must not be reordered. Numbers
// beyond a table are handled in two ways: blend modes fall back to the first entry, while stage
// operations and coordinate sources return nothing, and the texture manager then leaves that state
// as it was. The functions keep no state and do not touch the device.
TVantor3D_BlendFactors BlendFactorsOf(std::int32_t mode) {
  static constexpr std::array<TVantor3D_BlendFactors, 14> kFactors{{
      {GfxBlend::SrcAlpha, GfxBlend::InvSrcAlpha},
      {GfxBlend::One, GfxBlend::One},
      {GfxBlend::SrcAlpha, GfxBlend::One},
      {GfxBlend::SrcColor, GfxBlend::InvSrcColor},
      {GfxBlend::SrcColor, GfxBlend::One},
      {GfxBlend::Zero, GfxBlend::SrcColor},
      {GfxBlend::Zero, GfxBlend::SrcAlpha},
      {GfxBlend::Zero, GfxBlend::InvSrcColor},
      {GfxBlend::Zero, GfxBlend::InvSrcAlpha},
      {GfxBlend::InvDestColor, GfxBlend::Zero},
      {GfxBlend::SrcColor, GfxBlend::SrcColor},
      {GfxBlend::DestColor, GfxBlend::DestColor},
      {GfxBlend::InvSrcColor, GfxBlend::InvSrcColor},
      {GfxBlend::InvDestColor, GfxBlend::InvDestColor},
  }};
  // The mode is signed, so both ends are checked before indexing. kBlendModeOff would also land on
  // entry 0, so callers must deal with it first.
  if (mode < 0 || mode >= static_cast<std::int32_t>(kFactors.size())) return kFactors[0];
  return kFactors[mode];
}

std::optional<GfxTextureOp> TextureStageColorOp(std::uint8_t operation) {
  // Operations 6 and 7 both add signed and doubled: stored descriptions rely on that.
  static constexpr std::array<GfxTextureOp, 24> kOperations{
      GfxTextureOp::SelectArg1,
      GfxTextureOp::Modulate,
      GfxTextureOp::Modulate2x,
      GfxTextureOp::Modulate4x,
      GfxTextureOp::Add,
      GfxTextureOp::AddSigned,
      GfxTextureOp::AddSigned2x,
      GfxTextureOp::AddSigned2x,
      GfxTextureOp::Subtract,
      GfxTextureOp::BlendDiffuseAlpha,
      GfxTextureOp::BlendTextureAlpha,
      GfxTextureOp::BlendFactorAlpha,
      GfxTextureOp::BlendTextureAlphaPremultiplied,
      GfxTextureOp::BlendCurrentAlpha,
      GfxTextureOp::PreModulate,
      GfxTextureOp::ModulateAlphaAddColor,
      GfxTextureOp::ModulateColorAddAlpha,
      GfxTextureOp::ModulateInvAlphaAddColor,
      GfxTextureOp::ModulateInvColorAddAlpha,
      GfxTextureOp::BumpEnvMap,
      GfxTextureOp::BumpEnvMapLuminance,
      GfxTextureOp::DotProduct3,
      GfxTextureOp::MultiplyAdd,
      GfxTextureOp::Lerp,
  };
  // The number is unsigned, so the upper end is the one bound to check.
  if (operation >= kOperations.size()) return std::nullopt;
  return kOperations[operation];
}

// 19 and 20 are the positions of BumpEnvMap and BumpEnvMapLuminance in kOperations and must move
// with them.
bool TextureStageUsesBumpMatrix(std::uint8_t operation) {
  return operation == 19 || operation == 20;
}

std::optional<std::uint32_t> TextureStageCoordIndex(std::uint8_t coordSource) {
  // Entries 0 and 5 pick the first and second coordinate set of the vertex; the four between them
  // have the device generate coordinates.
  static constexpr std::array<std::uint32_t, 6> kIndices{
      0,
      Platform::kGfxTexCoordCameraSpaceNormal,
      Platform::kGfxTexCoordCameraSpacePosition,
      Platform::kGfxTexCoordCameraSpaceReflection,
      Platform::kGfxTexCoordSphereMap,
      1,
  };
  if (coordSource >= kIndices.size()) return std::nullopt;
  return kIndices[coordSource];
}
