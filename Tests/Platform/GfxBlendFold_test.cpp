// The blend fold without a GL context: where a quad lands through a projection, which quads
// are refused, and that a fold's key and program follow its blends and repeats.
#include "Platform/Gfx/GfxBlendFold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Platform {
namespace {

// A quad from (x0, y0) to (x1, y1) in clip space (y up), as a strip, texture 0..1 across it.
GfxFoldQuad ClipQuad(float x0, float y0, float x1, float y1) {
  GfxFoldQuad quad;
  quad.corners = {GfxVector3{x1, y1, 0.5f}, {x1, y0, 0.5f}, {x0, y1, 0.5f}, {x0, y0, 0.5f}};
  quad.u = {1, 1, 0, 0};
  quad.v = {0, 1, 0, 1};
  return quad;
}

const GfxViewport kTarget{0, 0, 512, 512, 0, 1};

TEST(GfxBlendFoldTest, AWholeClipQuadCoversTheTargetWithItsTexture) {
  GfxFoldPlacement at;
  ASSERT_TRUE(GfxPlaceFoldQuad(ClipQuad(-1, -1, 1, 1), GfxMatrix{}, kTarget, at));
  EXPECT_FLOAT_EQ(at.left, 0);
  EXPECT_FLOAT_EQ(at.top, 0);
  EXPECT_FLOAT_EQ(at.right, 512);
  EXPECT_FLOAT_EQ(at.bottom, 512);
  // Pixel 256's centre lies half-way across: u and v 0.5.
  EXPECT_FLOAT_EQ(at.u0 + at.du * 256, 0.5f);
  EXPECT_FLOAT_EQ(at.v0 + at.dv * 256, 0.5f);
}

TEST(GfxBlendFoldTest, EdgesSnapToTheRasterizersGridAndTextureCoordinatesDoNot) {
  // 0.3 % of 512 pixels to the left: -1.536, snapped to 256ths.
  GfxFoldPlacement at;
  ASSERT_TRUE(GfxPlaceFoldQuad(ClipQuad(-1.006f, -1, 0.994f, 1), GfxMatrix{}, kTarget, at));
  EXPECT_FLOAT_EQ(at.left * 256, std::round(at.left * 256));
  EXPECT_NEAR(at.left, -1.536f, 1.0f / 256);
  EXPECT_NEAR(at.u0 + at.du * -1.536f, 0.0f, 1e-5f);
}

TEST(GfxBlendFoldTest, QuadsThatAreNotRectanglesOnTheTargetAreRefused) {
  GfxFoldPlacement at;
  GfxFoldQuad skewed = ClipQuad(-1, -1, 1, 1);
  skewed.corners[0].x = 0.5f;
  EXPECT_FALSE(GfxPlaceFoldQuad(skewed, GfxMatrix{}, kTarget, at));
  GfxFoldQuad turned = ClipQuad(-1, -1, 1, 1);
  turned.u = {1, 0, 1, 0};  // u running down the quad instead of across
  EXPECT_FALSE(GfxPlaceFoldQuad(turned, GfxMatrix{}, kTarget, at));
  GfxMatrix behind;
  behind.m[3][3] = -1;  // w below zero: behind the eye
  EXPECT_FALSE(GfxPlaceFoldQuad(ClipQuad(-1, -1, 1, 1), behind, kTarget, at));
}

TEST(GfxBlendFoldTest, KeyAndProgramFollowTheBlendsAndRepeats) {
  GfxFoldQuad multiply = ClipQuad(-1, -1, 1, 1);
  multiply.source = GfxBlend::Zero;
  multiply.destination = GfxBlend::SrcColor;
  multiply.repeats = 3;
  GfxFoldQuad byColor = multiply;
  byColor.source = GfxBlend::SrcColor;
  byColor.destination = GfxBlend::InvSrcColor;
  const std::vector<GfxFoldQuad> a{multiply};
  const std::vector<GfxFoldQuad> b{byColor};
  std::vector<GfxFoldQuad> c{multiply};
  c[0].repeats = 4;
  const std::vector<GfxFoldPlacement> at(1);
  EXPECT_NE(GfxBlendFoldKey(a, at, true), GfxBlendFoldKey(b, at, true));
  EXPECT_NE(GfxBlendFoldKey(a, at, true), GfxBlendFoldKey(c, at, true));
  EXPECT_NE(GfxBlendFoldKey(a, at, true), GfxBlendFoldKey(a, at, false));
  const std::string program = GfxBlendFoldFragment(a, at, false);
  std::size_t blends = 0;
  for (std::size_t found = program.find("    d = "); found != std::string::npos;
       found = program.find("    d = ", found + 1)) {
    ++blends;
  }
  EXPECT_EQ(blends, 3u) << program;
  EXPECT_EQ(program.find("(255.0 - t0)"), std::string::npos) << program;
  const std::string inverse = GfxBlendFoldFragment(b, at, false);
  EXPECT_NE(inverse.find("(255.0 - t0)"), std::string::npos) << inverse;
}

// Only the sides of a quad that leave pixels of the viewport out are tested, and they are part of
// the key: a whole-target quad is drawn untested, one shifted left is tested on its right.
TEST(GfxBlendFoldTest, OnlyTheSidesThatCutTheViewportAreTested) {
  std::vector<GfxFoldPlacement> at(1);
  ASSERT_TRUE(GfxPlaceFoldQuad(ClipQuad(-1, -1, 1, 1), GfxMatrix{}, kTarget, at[0]));
  EXPECT_EQ(at[0].cuts, 0);
  const std::vector<GfxFoldQuad> whole{ClipQuad(-1, -1, 1, 1)};
  EXPECT_EQ(GfxBlendFoldFragment(whole, at, true).find("foldRect[0]."), std::string::npos);
  const std::string key = GfxBlendFoldKey(whole, at, true);
  ASSERT_TRUE(GfxPlaceFoldQuad(ClipQuad(-1.006f, -1, 0.994f, 1), GfxMatrix{}, kTarget, at[0]));
  EXPECT_EQ(at[0].cuts, kGfxFoldCutRight);
  EXPECT_NE(GfxBlendFoldKey(whole, at, true), key);
  const std::string shifted = GfxBlendFoldFragment(whole, at, true);
  EXPECT_NE(shifted.find("p.x < foldRect[0].z"), std::string::npos) << shifted;
  EXPECT_EQ(shifted.find("p.x >= foldRect[0].x"), std::string::npos) << shifted;
}

// The program rounds x times a factor already divided by 255; for every whole x and factor from
// 0 to 255 that is the rounding of x * f / 255 an 8-bit blend unit makes.
TEST(GfxBlendFoldTest, RoundingAFactorDividedFirstGivesTheBlendUnitsProduct) {
  for (int x = 0; x <= 255; ++x) {
    for (int f = 0; f <= 255; ++f) {
      const float over = static_cast<float>(f) * (1.0f / 255.0f);
      const float folded = std::nearbyint(static_cast<float>(x) * over);
      ASSERT_EQ(static_cast<int>(folded), (x * f + 127) / 255) << x << " " << f;
    }
  }
}

}  // namespace
}  // namespace Platform
