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
  EXPECT_NE(GfxBlendFoldKey(a), GfxBlendFoldKey(b));
  EXPECT_NE(GfxBlendFoldKey(a), GfxBlendFoldKey(c));
  const std::string program = GfxBlendFoldFragment(a);
  std::size_t blends = 0;
  for (std::size_t at = program.find("d = min("); at != std::string::npos;
       at = program.find("d = min(", at + 1)) {
    ++blends;
  }
  EXPECT_EQ(blends, 3u) << program;
  EXPECT_EQ(program.find("(255.0 - t0)"), std::string::npos) << program;
  const std::string inverse = GfxBlendFoldFragment(b);
  EXPECT_NE(inverse.find("(255.0 - t0)"), std::string::npos) << inverse;
}

}  // namespace
}  // namespace Platform
