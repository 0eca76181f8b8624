// Vertex formats decoded into layouts, and the program key: which state makes a new program
// and which does not.
#include <gtest/gtest.h>

#include "Platform/Gfx/GfxShaderGen.h"
#include "Platform/Gfx/GfxShaderKey.h"
#include "Platform/Gfx/GfxVertexFormat.h"

namespace Platform {
namespace {

// The raw numbers are flag sums: 338 is 256 + 64 + 16 + 2 (one coordinate set, diffuse, normal,
// position), 578 is 512 + 64 + 2 (two sets, diffuse, position), and 324 is 256 + 64 + 4 (one set,
// diffuse, screen position).
TEST(GfxDrawFormatTest, DecodesTheFormatsTheEngineDrawsWith) {
  struct Case {
    std::uint32_t format;
    bool preTransformed, normal, diffuse;
    std::uint32_t texCoordSets, stride, diffuseOffset, texCoordOffset;
  };
  // Offsets add up in vertex order: for 338, position and normal take 12 bytes each, so diffuse
  // sits at 24, the coordinates at 28, and two floats end the vertex at 36. A screen position
  // takes 16 bytes because it carries rhw.
  const Case cases[] = {
      {338, false, true, true, 1, 36, 24, 28},   // position, normal, diffuse, one set
      {578, false, false, true, 2, 32, 12, 16},  // position, diffuse, two sets
      {324, true, false, true, 1, 28, 16, 20},   // screen position, diffuse, one set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const GfxVertexLayout layout = GfxDecodeVertexFormat(c.format);
    ASSERT_TRUE(layout.valid);
    EXPECT_EQ(layout.preTransformed, c.preTransformed);
    EXPECT_EQ(layout.hasNormal, c.normal);
    EXPECT_EQ(layout.hasDiffuse, c.diffuse);
    EXPECT_FALSE(layout.hasSpecular);
    EXPECT_EQ(layout.texCoordSets, c.texCoordSets);
    EXPECT_EQ(layout.stride, c.stride);
    EXPECT_EQ(layout.diffuseOffset, c.diffuseOffset);
    EXPECT_EQ(layout.texCoordOffsets[0], c.texCoordOffset);
  }
  // The second set follows position (12), diffuse (4) and the first set (8).
  EXPECT_EQ(GfxDecodeVertexFormat(578).texCoordOffsets[1], 24u);
}

// Each set has a two-bit size field, set 0's at bit 16 and set 1's at bit 18. The codes are not
// float counts: 1 means three floats and 3 means one.
TEST(GfxDrawFormatTest, TexCoordSizeBitsAndBadFormats) {
  // Set 0 with three floats, set 1 with one.
  const std::uint32_t format = kGfxFvfXyz | GfxFvfTex(2) | (1u << 16) | (3u << 18);
  const GfxVertexLayout layout = GfxDecodeVertexFormat(format);
  ASSERT_TRUE(layout.valid);
  EXPECT_EQ(layout.texCoordSizes[0], 3u);
  EXPECT_EQ(layout.texCoordSizes[1], 1u);
  EXPECT_EQ(layout.stride, 12u + 12u + 4u);
  EXPECT_FALSE(GfxDecodeVertexFormat(kGfxFvfDiffuse).valid);             // no position
  EXPECT_FALSE(GfxDecodeVertexFormat(kGfxFvfXyz | GfxFvfTex(9)).valid);  // too many sets
}

// Lists need 3 or 2 vertices per primitive, while strips share them and need the count plus 2 or
// plus 1. Zero primitives must give 0, not the 2 a bare strip formula would give.
TEST(GfxDrawFormatTest, PrimitiveVertexCounts) {
  EXPECT_EQ(GfxPrimitiveVertexCount(GfxPrimitiveType::TriangleList, 10), 30u);
  EXPECT_EQ(GfxPrimitiveVertexCount(GfxPrimitiveType::TriangleStrip, 2), 4u);
  EXPECT_EQ(GfxPrimitiveVertexCount(GfxPrimitiveType::LineList, 3), 6u);
  EXPECT_EQ(GfxPrimitiveVertexCount(GfxPrimitiveType::LineStrip, 3), 4u);
  EXPECT_EQ(GfxPrimitiveVertexCount(GfxPrimitiveType::TriangleStrip, 0), 0u);
}

class GfxShaderKeyTest : public testing::Test {
 protected:
  GfxShaderKeyTest() {
    states_ = GfxDefaultRenderStates(true);
    stages_ = GfxDefaultTextureStageTables();
  }
  // Builds a key from the fixture's current tables, so a test edits a member and calls this again
  // to see the effect. Tests compare earlier keys after such edits, so a key must hold its own
  // values and not refer back to the inputs.
  GfxShaderKey Key(std::uint32_t format) {
    layout_ = GfxDecodeVertexFormat(format);
    GfxShaderKeyInputs inputs;
    inputs.layout = &layout_;
    inputs.renderStates = &states_;
    inputs.stageStates = &stages_;
    inputs.textures = textures_;
    inputs.lightCount = lightCount_;
    inputs.lightTypes = lightTypes_;
    return GfxShaderKey::From(inputs);
  }
  GfxRenderStateTable states_{};
  std::array<GfxTextureStageTable, kGfxTextureStages> stages_{};
  std::array<GfxStageTextureKind, kGfxTextureStages> textures_{};
  std::uint32_t lightCount_ = 0;
  std::array<GfxLightType, 8> lightTypes_{};
  // Overwritten by each Key call; the inputs only point to it.
  GfxVertexLayout layout_;
};

// Format 324 is already transformed, so neither the lighting switch nor the light count may reach
// its key; otherwise equal draws would generate separate programs.
TEST_F(GfxShaderKeyTest, LightingStateDoesNotSplitScreenVertexPrograms) {
  const GfxShaderKey lit = Key(324);
  states_[static_cast<std::uint32_t>(GfxRenderState::Lighting)] = 0;
  lightCount_ = 2;
  EXPECT_EQ(Key(324), lit);
  EXPECT_FALSE(lit.Lighting());
}

TEST_F(GfxShaderKeyTest, LightsStagesAndFogMakeDifferentKeys) {
  const GfxShaderKey plain = Key(338);
  EXPECT_EQ(plain.StageCount(), 1u);  // stage 1 is disabled by default
  lightCount_ = 1;
  lightTypes_[0] = GfxLightType::Spot;
  const GfxShaderKey spot = Key(338);
  EXPECT_NE(spot, plain);
  EXPECT_EQ(spot.LightType(0), GfxLightType::Spot);
  // The light count stays at 1, so the type alone has to change the key.
  lightTypes_[0] = GfxLightType::Point;
  EXPECT_NE(Key(338), spot);
  states_[static_cast<std::uint32_t>(GfxRenderState::FogEnable)] = 1;
  states_[static_cast<std::uint32_t>(GfxRenderState::FogVertexMode)] =
      static_cast<std::uint32_t>(GfxFogMode::Linear);
  EXPECT_EQ(Key(338).VertexFog(), GfxFogMode::Linear);
  // Both stages need a texture here, since a stage reading an unbound one is reduced to passing
  // the current color on.
  textures_[0] = textures_[1] = GfxStageTextureKind::Flat;
  stages_[1][static_cast<std::uint32_t>(GfxTextureStageState::ColorOp)] =
      static_cast<std::uint32_t>(GfxTextureOp::Modulate2x);
  const GfxShaderKey twoStages = Key(338);
  EXPECT_EQ(twoStages.StageCount(), 2u);
  EXPECT_EQ(twoStages.Stage(1).colorOp, GfxTextureOp::Modulate2x);
  // Rebuilding from unchanged state must give the same hash, or a lookup by hash would miss the
  // existing program.
  EXPECT_EQ(twoStages.Hash(), Key(338).Hash());
  EXPECT_NE(twoStages.Hash(), plain.Hash());
}

// A stage that reads its texture with none bound passes the current color on.
TEST_F(GfxShaderKeyTest, StageWithoutTextureSelectsCurrent) {
  const GfxStageKey stage = Key(338).Stage(0);
  EXPECT_EQ(stage.colorOp, GfxTextureOp::SelectArg1);
  // SelectArg1 reads the first argument, which is held at index 1.
  EXPECT_EQ(stage.colorArgs[1], static_cast<std::uint32_t>(kGfxArgCurrent));
  textures_[0] = GfxStageTextureKind::Flat;
  // Modulate returns once a texture is bound, so the substitution is made in the key and leaves
  // the stage table as it was.
  EXPECT_EQ(Key(338).Stage(0).colorOp, GfxTextureOp::Modulate);
}

TEST_F(GfxShaderKeyTest, VertexColorIsMaterialOnlyWhenTheVertexHasIt) {
  lightCount_ = 1;
  EXPECT_EQ(Key(338).MaterialSource(kGfxSourceDiffuse), GfxMaterialSource::Color1);
  EXPECT_EQ(Key(kGfxFvfXyz | kGfxFvfNormal).MaterialSource(kGfxSourceDiffuse),
            GfxMaterialSource::Material);
  // Format 338 has a diffuse color but no specular one, so specular falls back to the material.
  EXPECT_EQ(Key(338).MaterialSource(kGfxSourceSpecular), GfxMaterialSource::Material);
}

}  // namespace
}  // namespace Platform
