// The uniform array without a GL context: refilling only the ranges a state change marks gives
// the array a full refill gives, and the ranges cover their slots.
#include "Platform/Gfx/GfxFixedUniforms.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Platform {
namespace {

// Turns an enumerator into the plain number that indexes the state tables and appears in the
// failure messages.
template <typename Value>
constexpr std::uint32_t Number(Value value) {
  return static_cast<std::uint32_t>(value);
}

// A test edits a member and passes ExpectMarkedRefillIsFull the ranges it expects to have moved.
// kept_ carries over from one check to the next, so a slot that a mark misses stays stale and
// differs from the full refill.
class GfxUniformRangesTest : public testing::Test {
 protected:
  GfxUniformRangesTest() {
    states_ = GfxDefaultRenderStates(true);
    stages_ = GfxDefaultTextureStageTables();
    lights_[0].type = GfxLightType::Point;
    lights_[1].diffuse = {0.5f, 0.25f, 1, 1};
    // The inputs hold addresses of the fixture's own members, so a later edit reaches the next
    // gather without rebuilding them. The 2 goes with the two light pointers, and the slot skip in
    // ExpectMarkedRefillIsFull relies on the same number.
    inputs_ = {&states_,
               &stages_,
               &world_,
               &view_,
               &projection_,
               &textureTransforms_,
               &material_,
               &viewport_,
               2,
               {&lights_[0], &lights_[1]}};
    // Without a ranges argument the gather is a full one, giving the partial refills a current
    // array to start from.
    GfxGatherUniforms(inputs_, kept_);
  }

  // Refills the marked ranges of the kept array and compares it with a full refill.
  void ExpectMarkedRefillIsFull(std::uint32_t ranges, const std::string& what) {
    GfxGatherUniforms(inputs_, kept_, ranges);
    // Starts from zeros instead of a copy of kept_, so nothing stale can appear on both sides of
    // the comparison.
    GfxUniformArray full{};
    GfxGatherUniforms(inputs_, full);
    for (std::uint32_t slot = 0; slot < kGfxUniformCount; ++slot) {
      // Slots past the last light are not filled by either.
      if (slot >= kGfxUniformLights + 2 * kGfxUniformsPerLight && slot < kGfxUniformTexTransforms) {
        continue;
      }
      // EXPECT keeps the loop going, so one run lists each slot that the marks missed.
      EXPECT_EQ(kept_[slot], full[slot]) << what << ": slot " << slot;
    }
  }

  GfxRenderStateTable states_{};
  std::array<GfxTextureStageTable, kGfxTextureStages> stages_{};
  GfxMatrix world_, view_, projection_;
  std::array<GfxMatrix, kGfxTextureStages> textureTransforms_;
  GfxMaterial material_;
  GfxViewport viewport_{0, 0, 64, 48, 0, 1};
  std::array<GfxLight, 2> lights_;
  GfxUniformInputs inputs_;
  GfxUniformArray kept_{};
};

// A target whose rows run the other way (the window against a render target) moves only the
// projection and the viewport, and moves them: the picture turns over.
TEST_F(GfxUniformRangesTest, TheTargetsRowsMoveTheProjectionAndTheViewport) {
  projection_.At(1, 1) = 2;
  // The projection edit above went through no marked refill, so kept_ must be brought up to date
  // before it is copied.
  GfxGatherUniforms(inputs_, kept_);
  const GfxUniformArray topDown = kept_;
  inputs_.bottomUp = true;
  ExpectMarkedRefillIsFull(GfxRangeBit(kGfxRangeProjection) | GfxRangeBit(kGfxRangeViewport),
                           "bottom-up rows");
  // The sign flip shows only on a nonzero value, since zero equals its own negation.
  EXPECT_EQ(kept_[kGfxUniformProjection + 1][1], -topDown[kGfxUniformProjection + 1][1]);
  EXPECT_LT(kept_[kGfxUniformPixelScale][1], 0);
}

// The changes pile up in one array: each check also runs on top of the earlier edits.
TEST_F(GfxUniformRangesTest, StateChangesMarkEverySlotTheyMove) {
  const std::pair<GfxRenderState, float> renderChanges[] = {
      {GfxRenderState::FogStart, 10},     {GfxRenderState::FogEnd, 90},
      {GfxRenderState::FogDensity, 0.5f}, {GfxRenderState::AlphaRef, 0},
      {GfxRenderState::Ambient, 0},       {GfxRenderState::FogColor, 0},
      {GfxRenderState::TextureFactor, 0},
  };
  // Grows by one per use, so AlphaRef gets 0x80402010, Ambient 0x80402011, and so on: no two of
  // these states share a value.
  std::uint32_t packed = 0x80402010;
  for (const auto& [state, value] : renderChanges) {
    // The three fog distances and density are stored as the bits of a float; the other states
    // ignore the table's value and take the packed number.
    const bool real = state == GfxRenderState::FogStart || state == GfxRenderState::FogEnd ||
                      state == GfxRenderState::FogDensity;
    states_[Number(state)] = real ? GfxFloatBits(value) : packed++;
    ExpectMarkedRefillIsFull(GfxUniformRangesOf(state),
                             "render state " + std::to_string(Number(state)));
  }
  const GfxTextureStageState stageChanges[] = {
      GfxTextureStageState::Constant, GfxTextureStageState::BumpEnvMat00,
      GfxTextureStageState::BumpEnvMat11, GfxTextureStageState::BumpEnvLScale,
      GfxTextureStageState::BumpEnvLOffset};
  for (const GfxTextureStageState state : stageChanges) {
    // The stage written here and the one given to GfxUniformRangesOf must be the same.
    stages_[5][Number(state)] = GfxFloatBits(0.75f);
    ExpectMarkedRefillIsFull(GfxUniformRangesOf(5, state),
                             "stage state " + std::to_string(Number(state)));
  }

  world_.At(3, 0) = 4;
  ExpectMarkedRefillIsFull(GfxRangeBit(kGfxRangeWorldView), "world");
  view_.At(3, 2) = 7;  // moves the lights too, which are sent in camera space
  ExpectMarkedRefillIsFull(GfxRangeBit(kGfxRangeWorldView) | kGfxLightRanges, "view");
  projection_.At(2, 3) = 1;
  ExpectMarkedRefillIsFull(GfxRangeBit(kGfxRangeProjection), "projection");
  // Transform 6 belongs to the range six after kGfxRangeTexTransform0, so the two numbers change
  // together.
  textureTransforms_[6].At(2, 0) = 0.5f;
  ExpectMarkedRefillIsFull(GfxRangeBit(kGfxRangeTexTransform0 + 6), "texture transform");
  material_.power = 12;
  material_.emissive = {0.1f, 0.2f, 0.3f, 1};
  ExpectMarkedRefillIsFull(GfxRangeBit(kGfxRangeMaterial), "material");
  viewport_ = {8, 4, 32, 16, 0, 1};
  ExpectMarkedRefillIsFull(GfxRangeBit(kGfxRangeViewport), "viewport");
  lights_[1].range = 40;
  ExpectMarkedRefillIsFull(kGfxLightRanges, "light");
}

TEST(GfxUniformRangeSlotsTest, RangesCoverEverySlotWithinTheArray) {
  // A set counts a slot once even if several ranges name it, so ranges may overlap.
  std::set<std::uint32_t> covered;
  for (std::uint32_t range = 0; range < kGfxUniformRangeCount; ++range) {
    for (const GfxUniformRun& run : GfxUniformRangeSlots(range)) {
      EXPECT_LE(run.first + run.count, kGfxUniformCount) << "range " << range;
      for (std::uint32_t slot = run.first; slot < run.first + run.count; ++slot) {
        covered.insert(slot);
      }
    }
  }
  // The runs were checked to end within the array, so this many distinct slots leaves no gap.
  EXPECT_EQ(covered.size(), kGfxUniformCount);
}

}  // namespace
}  // namespace Platform
