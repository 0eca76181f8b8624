// The program key without a GL context: every field survives packing, a key made again in the
// parts a state change marks equals one made from scratch, and each key names its own GLSL.
#include "Platform/Gfx/GfxShaderKey.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Gfx/GfxShaderGen.h"

namespace Platform {
namespace {

// Runs key fields and device-like state tables through GfxShaderKey and compares whole keys rather
// than single bits. The packing test applies a table of small setters to default fields, first one
// alone and then on top of the others, so a new field needs just another row in that table. The
// fixture owns the layout and the state tables, and the inputs point into them, so a test writes
// the table first and then calls Update or From. The alpha test packs hand-made fields and asks
// GfxFragmentAlphaIsOne about the resulting key.
template <typename Value>
constexpr std::uint32_t Number(Value value) {
  return static_cast<std::uint32_t>(value);
}

// A stage with every field away from its default, most at the largest value they can hold.
GfxStageKey FullStage(std::uint32_t stage) {
  GfxStageKey key;
  key.colorOp = GfxTextureOp::Lerp;
  // The operation counts down with the stage number, so no two stages are alike and a stage packed
  // into another's place fails the comparison.
  key.alphaOp = static_cast<GfxTextureOp>(Number(GfxTextureOp::MultiplyAdd) - stage);
  // 0x3F sets the low six bits, so an argument packed into a narrower field would come back
  // changed. The alpha arguments carry it at another index.
  key.colorArgs = {0x3F, kGfxArgTexture | kGfxArgComplement, kGfxArgConstant};
  key.alphaArgs = {kGfxArgTemp, 0x3F, kGfxArgSpecular | kGfxArgAlphaReplicate};
  key.resultToTemp = true;
  // Runs from 7 at stage 0 down to 0 at stage 7, which stays within eight coordinate sets.
  key.texCoordSet = 7 - stage % 8;
  // The key field holds the generation mode shifted down by 16 bits, while the TexCoordIndex state
  // has it above the set number, as in the stage changes further down.
  key.texCoordGeneration = kGfxTexCoordSphereMap >> 16;
  key.transformCount = 4;
  key.projected = true;
  key.texture = GfxStageTextureKind::Cube;
  return key;
}

// One row of the packing test: a setter and the name printed when it fails. A setter may also
// write the count that goes with its array, as for texCoordSizes and lightTypes.
struct FieldCase {
  const char* field;
  std::function<void(GfxShaderKeyFields&)> set;
};

const std::vector<FieldCase>& FieldCases() {
  static const std::vector<FieldCase> cases = {
      {"preTransformed", [](GfxShaderKeyFields& f) { f.preTransformed = true; }},
      {"hasNormal", [](GfxShaderKeyFields& f) { f.hasNormal = true; }},
      {"hasDiffuse", [](GfxShaderKeyFields& f) { f.hasDiffuse = true; }},
      {"hasSpecular", [](GfxShaderKeyFields& f) { f.hasSpecular = true; }},
      {"texCoordSizes",
       [](GfxShaderKeyFields& f) {
         f.texCoordSets = 8;
         f.texCoordSizes = {4, 3, 2, 1, 4, 1, 2, 4};
       }},
      {"lighting", [](GfxShaderKeyFields& f) { f.lighting = true; }},
      {"lightTypes",
       [](GfxShaderKeyFields& f) {
         // The count is raised along with the types so that all eight entries are in use. The
         // types follow no regular order, so an entry read from a neighboring position is likely
         // to differ.
         f.lightCount = 8;
         f.lightTypes = {GfxLightType::Directional, GfxLightType::Spot,       GfxLightType::Point,
                         GfxLightType::Directional, GfxLightType::Point,      GfxLightType::Spot,
                         GfxLightType::Directional, GfxLightType::Directional};
       }},
      {"specularEnable", [](GfxShaderKeyFields& f) { f.specularEnable = true; }},
      {"localViewer", [](GfxShaderKeyFields& f) { f.localViewer = true; }},
      {"normalizeNormals", [](GfxShaderKeyFields& f) { f.normalizeNormals = true; }},
      {"materialSources",
       [](GfxShaderKeyFields& f) {
         f.materialSources = {GfxMaterialSource::Color2, GfxMaterialSource::Color1,
                              GfxMaterialSource::Color2, GfxMaterialSource::Color2};
       }},
      {"vertexFog", [](GfxShaderKeyFields& f) { f.vertexFog = GfxFogMode::Linear; }},
      {"pixelFog", [](GfxShaderKeyFields& f) { f.pixelFog = GfxFogMode::Exp2; }},
      {"rangeFog", [](GfxShaderKeyFields& f) { f.rangeFog = true; }},
      {"alphaTest", [](GfxShaderKeyFields& f) { f.alphaTest = GfxCompare::Never; }},
      {"stages",
       [](GfxShaderKeyFields& f) {
         f.stageCount = kGfxTextureStages;
         for (std::uint32_t stage = 0; stage < kGfxTextureStages; ++stage) {
           f.stages[stage] = FullStage(stage);
         }
       }},
  };
  return cases;
}

// Packing a field alone shows that it comes back and leaves the others at their defaults. Packing
// all of them together shows that it still does when its neighbors are not zero.
TEST(GfxShaderKeyFieldsTest, EveryFieldSurvivesPackingAloneAndWithAllTheOthers) {
  GfxShaderKeyFields everything;
  for (const FieldCase& c : FieldCases()) {
    GfxShaderKeyFields alone;
    c.set(alone);
    EXPECT_EQ(GfxShaderKey::Pack(alone).Unpack(), alone) << c.field;
    // The round trip alone would also pass if a setter wrote the value a field already has, and
    // would then prove nothing. Comparing with the key of default fields catches such a row.
    EXPECT_FALSE(GfxShaderKey::Pack(alone) == GfxShaderKey::Pack(GfxShaderKeyFields{}))
        << c.field << " leaves no mark in the key";
    // Setters pile up on the same object across the loop, so after the last row it holds the
    // changes of the whole table.
    c.set(everything);
  }
  EXPECT_EQ(GfxShaderKey::Pack(everything).Unpack(), everything);
}

// Device-like state, changed one call at a time.
class GfxShaderKeyPartsTest : public testing::Test {
 protected:
  // The layout has a normal, a diffuse color and two coordinate sets, so the changes to lighting,
  // material sources and the first two stages have vertex data to refer to.
  GfxShaderKeyPartsTest() {
    states_ = GfxDefaultRenderStates(true);
    stages_ = GfxDefaultTextureStageTables();
    layout_ = GfxDecodeVertexFormat(kGfxFvfXyz | kGfxFvfNormal | kGfxFvfDiffuse | GfxFvfTex(2));
  }
  // Layout and state tables are handed over by address, so the result must not outlive the
  // fixture. The two lights are fixed here, which leaves the tables and texture kinds as what a
  // test varies.
  GfxShaderKeyInputs Inputs() const {
    GfxShaderKeyInputs inputs;
    inputs.layout = &layout_;
    inputs.renderStates = &states_;
    inputs.stageStates = &stages_;
    inputs.textures = textures_;
    inputs.lightCount = 2;
    inputs.lightTypes = {GfxLightType::Spot, GfxLightType::Point};
    return inputs;
  }

  GfxRenderStateTable states_{};
  std::array<GfxTextureStageTable, kGfxTextureStages> stages_{};
  // The braces give Flat to stage 0 alone; the other entries are value-initialized.
  std::array<GfxStageTextureKind, kGfxTextureStages> textures_{GfxStageTextureKind::Flat};
  GfxVertexLayout layout_;
};

// One key is carried through the whole list and brought up to date by marked parts. If a state's
// mark misses a part it affects, that part stays stale and the comparison with a fresh key fails,
// naming the state.
TEST_F(GfxShaderKeyPartsTest, RemakingTheMarkedPartsEqualsMakingTheKeyAgain) {
  struct RenderChange {
    GfxRenderState state;
    std::uint32_t value;
  };
  // Order matters, because a switch that is off can hide the states behind it. FogEnable comes
  // before the fog modes and AlphaTestEnable before AlphaFunc, while Lighting goes off last, after
  // the viewer, normal and material source changes.
  const RenderChange renderChanges[] = {
      {GfxRenderState::FogEnable, 1},
      {GfxRenderState::FogVertexMode, Number(GfxFogMode::Linear)},
      {GfxRenderState::RangeFogEnable, 1},
      {GfxRenderState::FogTableMode, Number(GfxFogMode::Exp)},
      {GfxRenderState::AlphaTestEnable, 1},
      {GfxRenderState::AlphaFunc, Number(GfxCompare::Greater)},
      {GfxRenderState::SpecularEnable, 1},
      {GfxRenderState::LocalViewer, 0},
      {GfxRenderState::NormalizeNormals, 1},
      {GfxRenderState::DiffuseMaterialSource, Number(GfxMaterialSource::Material)},
      {GfxRenderState::EmissiveMaterialSource, Number(GfxMaterialSource::Color1)},
      {GfxRenderState::ColorVertex, 0},
      {GfxRenderState::Lighting, 0},
  };
  struct StageChange {
    std::uint32_t stage;
    GfxTextureStageState state;
    std::uint32_t value;
  };
  // Disabling stage 1 also ends the chain for stage 2, although just stage 1's state was written.
  // Stage 2's AlphaOp then changes while it is out, and when stage 1 returns with Lerp the key
  // must show that new AlphaOp as well.
  const StageChange stageChanges[] = {
      {1, GfxTextureStageState::ColorOp, Number(GfxTextureOp::Modulate2x)},
      {1, GfxTextureStageState::ColorArg2, kGfxArgTexture},
      {2, GfxTextureStageState::ColorOp, Number(GfxTextureOp::Add)},
      {1, GfxTextureStageState::TexCoordIndex, 1 | kGfxTexCoordCameraSpaceNormal},
      {2, GfxTextureStageState::TextureTransformFlags, 2},
      {0, GfxTextureStageState::ResultArg, kGfxArgTemp},
      {0, GfxTextureStageState::AlphaArg1, kGfxArgDiffuse},
      {1, GfxTextureStageState::ColorOp, Number(GfxTextureOp::Disable)},  // stage 2 leaves
      {2, GfxTextureStageState::AlphaOp, Number(GfxTextureOp::SelectArg2)},
      {1, GfxTextureStageState::ColorOp, Number(GfxTextureOp::Lerp)},  // and joins again
  };
  GfxShaderKey key = GfxShaderKey::From(Inputs());
  for (const RenderChange& change : renderChanges) {
    // The table is written before Update, since Update reads the new value through the inputs.
    states_[Number(change.state)] = change.value;
    key.Update(Inputs(), GfxShaderKeyPartsOf(change.state));
    EXPECT_EQ(key, GfxShaderKey::From(Inputs())) << "render state " << Number(change.state);
  }
  for (const StageChange& change : stageChanges) {
    stages_[change.stage][Number(change.state)] = change.value;
    key.Update(Inputs(), GfxShaderKeyPartsOf(change.stage, change.state));
    EXPECT_EQ(key, GfxShaderKey::From(Inputs()))
        << "stage " << change.stage << " state " << Number(change.state);
  }
  textures_[1] = GfxStageTextureKind::Cube;
  // A texture kind is no state and so has no mark of its own to look up; the test passes the bit
  // of stage 1 directly.
  key.Update(Inputs(), kGfxKeyStage0 << 1);
  EXPECT_EQ(key, GfxShaderKey::From(Inputs())) << "a stage's texture kind";
}

// A mask of zero says that the key need not be remade after the change. The last two checks set a
// stage's constant, which marks nothing, against its color operation, which marks the bit of that
// stage: kGfxKeyStage0 << 3 for stage 3.
TEST_F(GfxShaderKeyPartsTest, StatesThatOnlyFeedUniformsOrFixedStateMarkNoPart) {
  for (const GfxRenderState state :
       {GfxRenderState::FogStart, GfxRenderState::FogColor, GfxRenderState::Ambient,
        GfxRenderState::SrcBlend, GfxRenderState::ZEnable, GfxRenderState::TextureFactor}) {
    EXPECT_EQ(GfxShaderKeyPartsOf(state), 0u) << Number(state);
  }
  EXPECT_EQ(GfxShaderKeyPartsOf(3, GfxTextureStageState::Constant), 0u);
  EXPECT_EQ(GfxShaderKeyPartsOf(3, GfxTextureStageState::ColorOp), kGfxKeyStage0 << 3);
}

TEST_F(GfxShaderKeyPartsTest, KeyTextNamesOneKeyAndItsGlslFollowsTheKey) {
  const GfxShaderKey plain = GfxShaderKey::From(Inputs());
  states_[Number(GfxRenderState::FogEnable)] = 1;
  states_[Number(GfxRenderState::FogVertexMode)] = Number(GfxFogMode::Linear);
  const GfxShaderKey fogged = GfxShaderKey::From(Inputs());
  EXPECT_NE(plain.Text(), fogged.Text());
  // Finding no other character means the text is made of lowercase hex digits and hyphens, so it
  // can serve as a file name, as it does for dumped programs.
  EXPECT_EQ(plain.Text().find_first_not_of("0123456789abcdef-"), std::string::npos);
  EXPECT_NE(GfxGenerateShader(plain).vertex, GfxGenerateShader(fogged).vertex);
}

// Alpha one leaves the program only where stage 0 selects an opaque texel's alpha (or the one
// a stage without texture samples) and no later stage writes another alpha into current.
TEST(GfxFragmentAlphaTest, AlphaIsOneOnlyWhereStageZeroSelectsAnOpaqueTexel) {
  GfxStageKey texel;
  texel.colorOp = GfxTextureOp::Modulate;
  texel.alphaOp = GfxTextureOp::SelectArg1;
  // SelectArg1 reads index 1 and SelectArg2 index 2, which is why the cases below change
  // alphaArgs[1] for the first argument.
  texel.alphaArgs = {0, kGfxArgTexture, kGfxArgDiffuse};
  texel.texture = GfxStageTextureKind::Flat;
  GfxStageKey keeps;  // a lightmap stage: color only
  keeps.colorOp = GfxTextureOp::Modulate2x;
  keeps.texture = GfxStageTextureKind::Flat;
  // A second stage after stage 0, with its alpha operation and first argument.
  const auto later = [&](GfxTextureOp alphaOp, std::uint32_t alphaArg, bool toTemp) {
    // The returned setter copies the arguments and the lightmap stage, because it is called after
    // the lambda that made it has returned.
    return [=](GfxShaderKeyFields& f) {
      f.stageCount = 2;
      f.stages[1] = keeps;
      f.stages[1].alphaOp = alphaOp;
      f.stages[1].alphaArgs = {0, alphaArg, 0};
      f.stages[1].resultToTemp = toTemp;
    };
  };
  // The opaque flag is what the caller knows about stage 0's texture. It is not part of the key:
  // the first two cases pack the same fields and differ in this flag alone. The other flag is the
  // expected answer.
  struct Case {
    const char* name;
    std::function<void(GfxShaderKeyFields&)> change;
    bool opaque;
    bool one;
  };
  const Case cases[] = {
      {"opaque texel", [](GfxShaderKeyFields&) {}, true, true},
      {"texel with alpha", [](GfxShaderKeyFields&) {}, false, false},
      {"no texture", [](GfxShaderKeyFields& f) { f.stages[0].texture = GfxStageTextureKind::None; },
       false, true},
      {"second argument",
       [](GfxShaderKeyFields& f) {
         f.stages[0].alphaOp = GfxTextureOp::SelectArg2;
         f.stages[0].alphaArgs = {0, kGfxArgDiffuse, kGfxArgTexture};
       },
       true, true},
      {"diffuse alpha", [](GfxShaderKeyFields& f) { f.stages[0].alphaArgs[1] = kGfxArgDiffuse; },
       true, false},
      {"complemented texel",
       [](GfxShaderKeyFields& f) { f.stages[0].alphaArgs[1] |= kGfxArgComplement; }, true, false},
      {"modulated alpha",
       [](GfxShaderKeyFields& f) { f.stages[0].alphaOp = GfxTextureOp::Modulate; }, true, false},
      {"stage 0 into temp", [](GfxShaderKeyFields& f) { f.stages[0].resultToTemp = true; }, true,
       false},
      {"dot product",
       [](GfxShaderKeyFields& f) { f.stages[0].colorOp = GfxTextureOp::DotProduct3; }, true, false},
      {"lightmap stage", later(GfxTextureOp::Disable, 0, false), true, true},
      {"later stage selects current", later(GfxTextureOp::SelectArg1, kGfxArgCurrent, false), true,
       true},
      {"later stage's own alpha", later(GfxTextureOp::SelectArg1, kGfxArgTexture, false), true,
       false},
      {"later stage's own alpha into temp", later(GfxTextureOp::SelectArg1, kGfxArgTexture, true),
       true, true},
      {"later dot product",
       [&](GfxShaderKeyFields& f) {
         // DotProduct3 writes its result to alpha as well, so this stage replaces the alpha of one
         // even though its own alpha operation is disabled.
         later(GfxTextureOp::Disable, 0, false)(f);
         f.stages[1].colorOp = GfxTextureOp::DotProduct3;
       },
       true, false},
      {"no stage", [](GfxShaderKeyFields& f) { f.stageCount = 0; }, true, false},
  };
  for (const Case& c : cases) {
    GfxShaderKeyFields fields;
    fields.stageCount = 1;
    fields.stages[0] = texel;
    // The change runs last so that it can override the base setup, as the case without stages does
    // by putting the count back to 0.
    c.change(fields);
    EXPECT_EQ(GfxFragmentAlphaIsOne(GfxShaderKey::Pack(fields), c.opaque), c.one) << c.name;
  }
}

}  // namespace
}  // namespace Platform
