/*
 * Opens font faces by family name, measures strings with them and draws them into coverage
 * bitmaps. Drawing is judged by sums of coverage over rectangles, not by exact pixels, so small
 * differences in glyph shapes do not matter. Request supplies the font for the tests, and
 * CoverageIn does the summing.
 */
#include "Platform/Text/FontRaster.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Platform::CoverageBitmap;
using Platform::FontRaster;
using Platform::FontRequest;

// The fixed height of 32 is what the expected widths and heights in the extent test are measured
// at; a change here changes those numbers.
FontRequest Request(const std::string& family, bool bold = false) {
  FontRequest request;
  request.family = family;
  request.pixelHeight = 32;
  request.bold = bold;
  return request;
}

// Coverage inside the rows [top, bottom) and the columns [left, right).
int CoverageIn(const CoverageBitmap& bitmap, int left, int top, int right, int bottom) {
  // Nothing is clipped: the rectangle must lie inside the bitmap. Rows are stored one after
  // another, so (3, 2) in a bitmap 16 wide is element 2 * 16 + 3 = 35.
  int sum = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      sum += bitmap.coverage[static_cast<size_t>(y) * bitmap.width + x];
  return sum;
}

TEST(FontRasterTest, TheWindowsFamiliesResolveToMetricCompatibleFaces) {
  const struct {
    const char* family;
    const char* face;
  } cases[] = {{"Arial", "Liberation Sans"},
               {"Times New Roman", "Liberation Serif"},
               {"Courier New", "Liberation Mono"}};
  for (const auto& c : cases) {
    const auto raster = FontRaster::Open(Request(c.family));
    ASSERT_NE(raster, nullptr) << c.family;
    EXPECT_EQ(raster->FamilyName(), c.face) << c.family;
  }
}

TEST(FontRasterTest, ExtentsFollowTheFaceMetrics) {
  const auto regular = FontRaster::Open(Request("Arial"));
  const auto bold = FontRaster::Open(Request("Arial", true));
  ASSERT_TRUE(regular && bold);
  // Arial's advances at 32 pixels per em: "W" 30, "i" 7; its cell is 36-37 pixels high.
  EXPECT_NEAR(regular->TextExtent("W").cx, 30, 1);
  EXPECT_NEAR(regular->TextExtent("i").cx, 7, 1);
  EXPECT_NEAR(regular->TextExtent("W").cy, 37, 1);
  // The width of a string is the plain sum of its advances, with no kerning between the two
  // letters.
  EXPECT_EQ(regular->TextExtent("Wi").cx,
            regular->TextExtent("W").cx + regular->TextExtent("i").cx);
  EXPECT_GT(bold->TextExtent("abc").cx, regular->TextExtent("abc").cx);
  EXPECT_EQ(regular->TextExtent("").cx, 0);
}

TEST(FontRasterTest, GlyphsDrawInsideTheirCellAndClipAtTheEdges) {
  const auto raster = FontRaster::Open(Request("Arial"));
  ASSERT_NE(raster, nullptr);
  CoverageBitmap bitmap(128, 64);
  raster->DrawText("H", 10, 5, bitmap);
  const FontRaster::Extent cell = raster->TextExtent("H");
  const int inside = CoverageIn(bitmap, 10, 5, 10 + cell.cx, 5 + cell.cy);
  // 255 * 40 is the coverage of 40 full pixels, a low bar that a blank or nearly blank glyph
  // misses.
  EXPECT_GT(inside, 255 * 40);
  // Equal sums for the whole bitmap and for the cell mean that no coverage fell outside the cell.
  EXPECT_EQ(CoverageIn(bitmap, 0, 0, 128, 64), inside);
  // Drawn partly outside the bitmap: no crash, the visible part is kept.
  CoverageBitmap small(16, 16);
  raster->DrawText("HH", -8, -8, small);
  EXPECT_GT(CoverageIn(small, 0, 0, 16, 16), 0);
}

TEST(FontRasterTest, OneBitCoverageAndLines) {
  FontRequest request = Request("Arial");
  request.antialiased = false;
  const auto mono = FontRaster::Open(request);
  ASSERT_NE(mono, nullptr);
  CoverageBitmap bitmap(64, 64);
  mono->DrawText("O", 0, 0, bitmap);
  // Without antialiasing a pixel is either empty or full; one value in between fails the test.
  EXPECT_TRUE(std::all_of(bitmap.coverage.begin(), bitmap.coverage.end(),
                          [](std::uint8_t v) { return v == 0 || v == 255; }));

  request.antialiased = true;
  request.underline = true;
  const auto underlined = FontRaster::Open(request);
  const auto plain = FontRaster::Open(Request("Arial"));
  CoverageBitmap withLine(64, 64), without(64, 64);
  underlined->DrawText("  ", 0, 0, withLine);  // blanks: only the line shows
  plain->DrawText("  ", 0, 0, without);
  EXPECT_EQ(CoverageIn(without, 0, 0, 64, 64), 0);
  EXPECT_GT(CoverageIn(withLine, 0, 0, 64, 64), 0);
}

TEST(FontRasterTest, ANonPositiveHeightOpensNothing) {
  FontRequest request = Request("Arial");
  // A height of zero gives a null pointer, not an exception, so callers have to test the result.
  request.pixelHeight = 0;
  EXPECT_EQ(FontRaster::Open(request), nullptr);
}

}  // namespace
