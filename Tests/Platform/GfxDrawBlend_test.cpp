// Color combining: the device's blend factors and operations, texture stage operations, stages
// without textures, and the alpha test.
#include <algorithm>
#include <cmath>

#include "GfxDrawFixture.h"

namespace Platform::DrawTest {
namespace {

using GfxDrawBlendTest = DrawTest;

constexpr GfxColor kDest = 0xFF336699;    // 0.2, 0.4, 0.6, alpha 1
constexpr GfxColor kSource = 0x80CC8040;  // 0.8, 0.5, 0.25, alpha 0.5

struct Color4 {
  float r, g, b, a;
};
Color4 Unpack(GfxColor c) {
  return {GfxRedOf(c) / 255.0f, GfxGreenOf(c) / 255.0f, GfxBlueOf(c) / 255.0f,
          GfxAlphaOf(c) / 255.0f};
}

// What a blend factor weighs one channel with.
float Factor(GfxBlend factor, const Color4& s, const Color4& d, int channel) {
  const float sc[] = {s.r, s.g, s.b, s.a};
  const float dc[] = {d.r, d.g, d.b, d.a};
  switch (factor) {
    case GfxBlend::Zero: return 0;
    case GfxBlend::One: return 1;
    case GfxBlend::SrcColor: return sc[channel];
    case GfxBlend::InvSrcColor: return 1 - sc[channel];
    case GfxBlend::SrcAlpha: return s.a;
    case GfxBlend::InvSrcAlpha: return 1 - s.a;
    case GfxBlend::DestColor: return dc[channel];
    case GfxBlend::InvDestColor: return 1 - dc[channel];
    default: break;
  }
  ADD_FAILURE() << "factor not in the table";
  return 0;
}

// The blend factors whose weights Factor knows.
constexpr GfxBlend kFactors[] = {
    GfxBlend::Zero,     GfxBlend::One,         GfxBlend::SrcColor,  GfxBlend::InvSrcColor,
    GfxBlend::SrcAlpha, GfxBlend::InvSrcAlpha, GfxBlend::DestColor, GfxBlend::InvDestColor};

// What source and target weighed by the factors give, as 8-bit color with the target's alpha.
Rgba Blended(GfxBlend source, GfxBlend dest) {
  const Color4 s = Unpack(kSource);
  const Color4 d = Unpack(kDest);
  const float sc[] = {s.r, s.g, s.b};
  const float dc[] = {d.r, d.g, d.b};
  int want[3];
  for (int ch = 0; ch < 3; ++ch) {
    const float value = sc[ch] * Factor(source, s, d, ch) + dc[ch] * Factor(dest, s, d, ch);
    want[ch] = static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
  }
  return {want[0], want[1], want[2], 255};
}

void SetBlend(GfxDevice& device, bool enabled, GfxBlend source, GfxBlend dest) {
  device.SetRenderState(GfxRenderState::AlphaBlendEnable, enabled ? 1 : 0);
  device.SetRenderState(GfxRenderState::SrcBlend, static_cast<std::uint32_t>(source));
  device.SetRenderState(GfxRenderState::DestBlend, static_cast<std::uint32_t>(dest));
}

// Each factor weighs the source alone (the target weighed by zero) and the target alone.
TEST_F(GfxDrawBlendTest, EveryBlendFactorWeighsTheSourceAndTheTarget) {
  for (GfxBlend factor : kFactors) {
    for (const bool onSource : {true, false}) {
      const GfxBlend source = onSource ? factor : GfxBlend::Zero;
      const GfxBlend dest = onSource ? GfxBlend::Zero : factor;
      SCOPED_TRACE(testing::Message() << "source " << static_cast<int>(source) << ", target "
                                      << static_cast<int>(dest));
      SetBlend(Device(), true, source, dest);
      Clear(kDest);
      DrawScreenRect(0, 0, 16, 16, kSource);
      ExpectRgbNear(Device().ReadBackBuffer(), 8, 8, Blended(source, dest), 2);
    }
  }
}

// Both sides at once, and blending off, which draws the source whatever the factors say.
TEST_F(GfxDrawBlendTest, BlendingAddsBothWeighedSidesUnlessItIsOff) {
  SetBlend(Device(), true, GfxBlend::SrcAlpha, GfxBlend::InvSrcAlpha);
  Clear(kDest);
  DrawScreenRect(0, 0, 16, 16, kSource);
  ExpectRgbNear(Device().ReadBackBuffer(), 8, 8, Blended(GfxBlend::SrcAlpha, GfxBlend::InvSrcAlpha),
                2);
  SetBlend(Device(), false, GfxBlend::Zero, GfxBlend::One);
  Clear(kDest);
  DrawScreenRect(0, 0, 16, 16, kSource);
  ExpectRgbNear(Device().ReadBackBuffer(), 8, 8, Blended(GfxBlend::One, GfxBlend::Zero), 2);
}

TEST_F(GfxDrawBlendTest, BlendOperationsOtherThanAdd) {
  struct Case {
    GfxBlendOp op;
    Rgba want;
  };
  // Source 0.8, 0.5, 0.25 and target 0.2, 0.4, 0.6, both weighed by one.
  const Case cases[] = {{GfxBlendOp::Subtract, {153, 26, 0, 0}},
                        {GfxBlendOp::ReverseSubtract, {0, 0, 89, 0}},
                        {GfxBlendOp::Min, {51, 102, 64, 0}},
                        {GfxBlendOp::Max, {204, 128, 153, 0}}};
  SetBlend(Device(), true, GfxBlend::One, GfxBlend::One);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    Device().SetRenderState(GfxRenderState::BlendOp, static_cast<std::uint32_t>(c.op));
    Clear(kDest);
    DrawScreenRect(0, 0, 16, 16, kSource);
    ExpectRgbNear(Device().ReadBackBuffer(), 8, 8, c.want, 2);
  }
}

void SetStage(GfxDevice& device, std::uint32_t stage, GfxTextureOp colorOp, std::uint32_t arg1,
              std::uint32_t arg2, GfxTextureOp alphaOp = GfxTextureOp::SelectArg1,
              std::uint32_t alphaArg1 = kGfxArgTexture) {
  device.SetTextureStageState(stage, GfxTextureStageState::ColorOp,
                              static_cast<std::uint32_t>(colorOp));
  device.SetTextureStageState(stage, GfxTextureStageState::ColorArg1, arg1);
  device.SetTextureStageState(stage, GfxTextureStageState::ColorArg2, arg2);
  device.SetTextureStageState(stage, GfxTextureStageState::AlphaOp,
                              static_cast<std::uint32_t>(alphaOp));
  device.SetTextureStageState(stage, GfxTextureStageState::AlphaArg1, alphaArg1);
}

// Alpha blending of texels with full alpha draws them as they are, and texels with less alpha,
// in another texture or written into the same one after it was drawn, are blended again.
TEST_F(GfxDrawBlendTest, AlphaBlendingFollowsTheTexelsAlphaFromTextureToTexture) {
  SetBlend(Device(), true, GfxBlend::SrcAlpha, GfxBlend::InvSrcAlpha);
  SetStage(Device(), 0, GfxTextureOp::Modulate, kGfxArgTexture, kGfxArgDiffuse);
  auto opaque = MakeTexture(4, 4, {0xFFCC8040});
  auto half = MakeTexture(4, 4, {kSource});
  const Rgba copied{204, 128, 64, 255};
  const Rgba blended = Blended(GfxBlend::SrcAlpha, GfxBlend::InvSrcAlpha);
  const auto draw = [&](GfxTexture* texture, const Rgba& want) {
    Device().SetTexture(0, texture);
    Clear(kDest);
    DrawScreenRect(0, 0, 16, 16, 0xFFFFFFFF);
    ExpectRgbNear(Device().ReadBackBuffer(), 8, 8, want, 2);
  };
  draw(opaque.get(), copied);
  draw(half.get(), blended);
  draw(opaque.get(), copied);
  GfxLockedRect locked;
  ASSERT_EQ(opaque->LockRect(0, locked, nullptr, 0), GfxResult::Ok);
  for (std::uint32_t y = 0; y < 4; ++y) {
    auto* row =
        reinterpret_cast<GfxColor*>(static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch);
    std::fill_n(row, 4, kSource);
  }
  ASSERT_EQ(opaque->UnlockRect(0), GfxResult::Ok);
  draw(opaque.get(), blended);
}

// A base texture and a lightmap on the next stage, as the texture manager binds them.
TEST_F(GfxDrawBlendTest, Modulate2xOfBaseAndLightmapGivesHalfFromHalves) {
  auto base = MakeTexture(4, 4, {0xFF808080});
  auto lightmap = MakeTexture(4, 4, {0xFF808080});
  Device().SetTexture(0, base.get());
  Device().SetTexture(1, lightmap.get());
  SetStage(Device(), 0, GfxTextureOp::SelectArg1, kGfxArgTexture, kGfxArgDiffuse);
  SetStage(Device(), 1, GfxTextureOp::Modulate2x, kGfxArgTexture, kGfxArgCurrent);
  Device().SetTextureStageState(1, GfxTextureStageState::TexCoordIndex, 0);
  Clear(0xFF000000);
  DrawScreenRect(0, 0, 16, 16, 0xFFFFFFFF);
  ExpectRgbNear(Device().ReadBackBuffer(), 8, 8, {128, 128, 128, 255}, 2);
}

// A bump map whose red says "one to the right" (green 0.5: no move up or down), turned by a
// matrix of half a texture's width, moves the next stage's lookup from the black left half of a
// texture onto its white right half; with luminance, the bump map's blue darkens the result.
TEST_F(GfxDrawBlendTest, BumpMappingMovesTheNextStagesTextureCoordinates) {
  auto bumpMap = MakeTexture(4, 4, {0xFFFF8040});
  auto halves = MakeTexture(2, 1, {0xFF000000, 0xFFFFFFFF});
  Device().SetTexture(0, bumpMap.get());
  Device().SetTexture(1, halves.get());
  SetStage(Device(), 1, GfxTextureOp::SelectArg1, kGfxArgTexture, kGfxArgCurrent);
  Device().SetTextureStageState(1, GfxTextureStageState::TexCoordIndex, 0);
  const auto setFloat = [&](GfxTextureStageState state, float value) {
    Device().SetTextureStageState(0, state, std::bit_cast<std::uint32_t>(value));
  };
  setFloat(GfxTextureStageState::BumpEnvMat00, 0.5f);
  setFloat(GfxTextureStageState::BumpEnvLScale, 2.0f);  // blue 0.25 x 2: half as bright
  struct Case {
    GfxTextureOp op;
    std::uint8_t left;
  };
  for (const Case c : {Case{GfxTextureOp::SelectArg1, 0}, Case{GfxTextureOp::BumpEnvMap, 255},
                       Case{GfxTextureOp::BumpEnvMapLuminance, 128}}) {
    SetStage(Device(), 0, c.op, kGfxArgTexture, kGfxArgDiffuse);
    Clear(0xFF000000);
    DrawScreenRect(0, 0, 16, 16, 0xFFFFFFFF);
    ExpectRgbNear(Device().ReadBackBuffer(), 3, 8, {c.left, c.left, c.left, 255}, 3);
  }
}

// One stage over a texture of 0.5, 0.25, 0.75 (alpha 0.5) and a diffuse of 0.2, 0.6, 0.4
// (alpha 1), texture as first argument and diffuse as second.
TEST_F(GfxDrawBlendTest, StageOperationsCombineTextureAndDiffuse) {
  struct Case {
    GfxTextureOp op;
    Rgba want;
  };
  const Case cases[] = {
      {GfxTextureOp::SelectArg1, {128, 64, 191, 0}},
      {GfxTextureOp::SelectArg2, {51, 153, 102, 0}},
      {GfxTextureOp::Modulate, {26, 38, 77, 0}},
      {GfxTextureOp::Modulate2x, {51, 77, 153, 0}},
      {GfxTextureOp::Modulate4x, {102, 153, 255, 0}},
      {GfxTextureOp::Add, {179, 217, 255, 0}},
      {GfxTextureOp::AddSigned, {51, 90, 166, 0}},
      {GfxTextureOp::AddSigned2x, {102, 179, 255, 0}},
      {GfxTextureOp::Subtract, {77, 0, 89, 0}},
      {GfxTextureOp::AddSmooth, {153, 179, 217, 0}},
      {GfxTextureOp::BlendTextureAlpha, {89, 109, 147, 0}},
      {GfxTextureOp::BlendDiffuseAlpha, {128, 64, 191, 0}},
      {GfxTextureOp::BlendTextureAlphaPremultiplied, {153, 140, 242, 0}},
      {GfxTextureOp::ModulateAlphaAddColor, {153, 140, 242, 0}},
  };
  auto texture = MakeTexture(4, 4, {0x808040BF});
  Device().SetTexture(0, texture.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    SetStage(Device(), 0, c.op, kGfxArgTexture, kGfxArgDiffuse);
    Clear(0xFF000000);
    DrawScreenRect(0, 0, 16, 16, 0xFF339966);
    ExpectRgbNear(Device().ReadBackBuffer(), 8, 8, c.want, 3);
  }
}

// The dot product of 1, 0.5, 0.5 and 0.75, 0.5, 0.5 as signed vectors is 0.5, in every channel
// and in alpha.
TEST_F(GfxDrawBlendTest, DotProductFillsColorAndAlpha) {
  auto texture = MakeTexture(4, 4, {0x00FF8080});
  Device().SetTexture(0, texture.get());
  SetStage(Device(), 0, GfxTextureOp::DotProduct3, kGfxArgTexture, kGfxArgDiffuse);
  Clear(0xFF000000);
  DrawScreenRect(0, 0, 16, 16, 0xFFBF8080);
  const GfxPixels pixels = Device().ReadBackBuffer();
  ExpectRgbNear(pixels, 8, 8, {127, 127, 127, 0}, 2);
  EXPECT_NEAR(PixelAt(pixels, 8, 8).a, 127, 2);
}

TEST_F(GfxDrawBlendTest, ArgumentModifiersAndTextureFactor) {
  struct Case {
    std::uint32_t arg1;
    Rgba want;
  };
  const Case cases[] = {
      {kGfxArgTexture | kGfxArgComplement, {128, 191, 64, 0}},
      {kGfxArgTexture | kGfxArgAlphaReplicate, {128, 128, 128, 0}},
      {kGfxArgTextureFactor, {16, 32, 48, 0}},
  };
  auto texture = MakeTexture(4, 4, {0x808040BF});
  Device().SetTexture(0, texture.get());
  Device().SetRenderState(GfxRenderState::TextureFactor, 0xFF102030);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg1);
    SetStage(Device(), 0, GfxTextureOp::SelectArg1, c.arg1, kGfxArgDiffuse);
    Clear(0xFF000000);
    DrawScreenRect(0, 0, 16, 16, 0xFFFFFFFF);
    ExpectRgbNear(Device().ReadBackBuffer(), 8, 8, c.want, 2);
  }
}

// The default stages modulate texture and diffuse; with no texture the diffuse color shows,
// and a second stage that reads its missing texture passes the first one's result on.
TEST_F(GfxDrawBlendTest, StagesWithoutTextureShowTheCurrentColor) {
  SetStage(Device(), 1, GfxTextureOp::Modulate, kGfxArgTexture, kGfxArgCurrent);
  Clear(0xFF000000);
  DrawScreenRect(0, 0, 16, 16, 0xFF336699);
  ExpectRgbNear(Device().ReadBackBuffer(), 8, 8, {51, 102, 153, 255}, 1);
}

// Alpha written by the stages: the default alpha of stage 0 is the texture's, times diffuse.
TEST_F(GfxDrawBlendTest, AlphaTestPassesEverythingUntilReferenceAndFunctionAreSet) {
  Device().SetRenderState(GfxRenderState::AlphaTestEnable, 1);
  Clear(0xFF000000);
  DrawScreenRect(0, 0, 16, 16, 0x00FF0000);  // alpha 0
  ExpectRgbNear(Device().ReadBackBuffer(), 8, 8, {255, 0, 0, 0}, 0);

  Device().SetRenderState(GfxRenderState::AlphaFunc,
                          static_cast<std::uint32_t>(GfxCompare::Greater));
  Device().SetRenderState(GfxRenderState::AlphaRef, 0x80);
  Clear(0xFF000000);
  DrawScreenRect(0, 0, 16, 16, 0x80FF0000);  // equal to the reference: fails Greater
  DrawScreenRect(16, 0, 32, 16, 0x81FF0000);
  const GfxPixels pixels = Device().ReadBackBuffer();
  ExpectRgbNear(pixels, 8, 8, {0, 0, 0, 0}, 0);
  ExpectRgbNear(pixels, 24, 8, {255, 0, 0, 0}, 0);
}

TEST_F(GfxDrawBlendTest, EqualStateSharesOneProgram) {
  Clear(0xFF000000);
  DrawScreenRect(0, 0, 16, 16, 0xFFFF0000);
  const std::uint64_t programs = Device().Counters().programsGenerated;
  DrawScreenRect(16, 0, 32, 16, 0xFF00FF00);
  Device().SetRenderState(GfxRenderState::Lighting, 0);  // screen vertices are never lit
  DrawScreenRect(32, 0, 48, 16, 0xFF0000FF);
  EXPECT_EQ(Device().Counters().programsGenerated, programs);
  Device().SetRenderState(GfxRenderState::AlphaTestEnable, 1);
  Device().SetRenderState(GfxRenderState::AlphaFunc,
                          static_cast<std::uint32_t>(GfxCompare::Greater));
  DrawScreenRect(0, 16, 16, 32, 0xFFFF0000);
  EXPECT_EQ(Device().Counters().programsGenerated, programs + 1);
}

}  // namespace
}  // namespace Platform::DrawTest
