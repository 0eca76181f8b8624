// The numbers that descriptions store, turned into device states.
#include "Engine/Vantor3DTextureStage.h"

#include <gtest/gtest.h>

namespace {

using Platform::GfxBlend;
using Platform::GfxTextureOp;

// 6 and 7 share AddSigned2x, so the stored number cannot be recovered from the operation. 23 is
// the last stored operation, and 24 gives an empty optional.
TEST(TextureStage, OperationsKeepTheirStoredMeanings) {
  const std::pair<int, GfxTextureOp> cases[] = {
      {0, GfxTextureOp::SelectArg1},  {1, GfxTextureOp::Modulate},
      {6, GfxTextureOp::AddSigned2x}, {7, GfxTextureOp::AddSigned2x},
      {8, GfxTextureOp::Subtract},    {12, GfxTextureOp::BlendTextureAlphaPremultiplied},
      {19, GfxTextureOp::BumpEnvMap}, {23, GfxTextureOp::Lerp},
  };
  for (const auto& [number, op] : cases) EXPECT_EQ(TextureStageColorOp(number), op) << number;
  EXPECT_FALSE(TextureStageColorOp(24).has_value());
  // Operation 20 uses the bump matrix and 21 does not, which pins the upper edge of that group.
  EXPECT_TRUE(TextureStageUsesBumpMatrix(20));
  EXPECT_FALSE(TextureStageUsesBumpMatrix(21));
}

TEST(TextureStage, CoordinateSources) {
  EXPECT_EQ(TextureStageCoordIndex(0), 0u);
  EXPECT_EQ(TextureStageCoordIndex(3), Platform::kGfxTexCoordCameraSpaceReflection);
  EXPECT_EQ(TextureStageCoordIndex(5), 1u) << "the lightmap coordinates";
  // 5 is the last source. 6 gives an empty optional, which keeps it apart from 0, a real
  // coordinate set.
  EXPECT_FALSE(TextureStageCoordIndex(6).has_value());
}

// Modes 0 to 13 have their own factors. 14 and -7 lie past either end and get the SrcAlpha and
// InvSrcAlpha of mode 0.
TEST(TextureStage, BlendModesOutsideTheTableAreModeZero) {
  struct Case {
    int mode;
    GfxBlend source;
    GfxBlend destination;
  };
  const Case cases[] = {
      {0, GfxBlend::SrcAlpha, GfxBlend::InvSrcAlpha},
      {5, GfxBlend::Zero, GfxBlend::SrcColor},
      {9, GfxBlend::InvDestColor, GfxBlend::Zero},
      {13, GfxBlend::InvDestColor, GfxBlend::InvDestColor},
      {14, GfxBlend::SrcAlpha, GfxBlend::InvSrcAlpha},
      {-7, GfxBlend::SrcAlpha, GfxBlend::InvSrcAlpha},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlendFactorsOf(c.mode).source, c.source) << c.mode;
    EXPECT_EQ(BlendFactorsOf(c.mode).destination, c.destination) << c.mode;
  }
}

}  // namespace
