/*
 * Builds font atlases on the fixture's engine and draws text into a quad batch owned by the test,
 * then reads the queued vertices for glyph counts, colours and positions. The font list needs the
 * engine's textures and the batch before it can make fonts and draw. Queued quads pile up until
 * Flush, so the loops flush after each case. Atlas sizes and colour tags are worked out by static
 * functions and need no engine.
 */
#include "Engine/Vantor3DFont.h"

#include <gtest/gtest.h>

#include "Engine/EngineFixture.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DQuadBatch.h"
#include "Engine/Vantor3DTexture.h"
#include "Engine/Vantor3DTextures.h"
#include "Engine/Vantor3DUtils.h"
#include "Platform/App/Application.h"
#include "Support/TestEnvironment.h"

namespace {

class FontTest : public EngineFixture {
 protected:
  FontTest() : EngineFixture(800, 600) {}
  void SetUp() override {
    EngineFixture::SetUp();
    batch.Attach(engine->Textures.get(), engine->Render.get());
    fonts.SetTextures(engine->Textures.get());
    fonts.SetBatch(&batch);
  }
  // It is the first font in the list, so tests that draw through the list reach it as index 0.
  TVantor3D_Font& DefaultFont() {
    return *fonts.Font(fonts.AddFont("Arial", PrintableAsciiGlyphSet(), 24, ffBold));
  }
  // The left edge of the first queued glyph and the top edge, in world units.
  float FirstLeft() const { return batch.Queued().at(2).x; }
  // A glyph is queued as six vertices: the first lies on the top edge and the third on the left
  // edge. The at() calls throw if nothing was queued.
  float FirstTop() const { return batch.Queued().at(0).y; }

  TVantor3D_QuadBatch batch;
  TVantor3D_FontList fonts;
};

TEST(FontAtlasSize, FollowsTheSizeOrTheCellCount) {
  // Without ffFixedCells the edge doubles just past the sizes 20 and 40. With the flag the number
  // of glyphs counts too, so ten small ones get by with an edge of 64.
  const struct {
    int glyphs, size, flags, edge;
  } cases[] = {{95, 20, 0, 256},
               {95, 21, 0, 512},
               {95, 40, 0, 512},
               {95, 41, 0, 1024},
               {95, 24, ffFixedCells, 512},
               {10, 10, ffFixedCells, 64}};
  for (const auto& c : cases)
    EXPECT_EQ(TVantor3D_Font::AtlasSize(c.glyphs, c.size, c.flags), c.edge)
        << c.glyphs << " glyphs of size " << c.size;
}

TEST(FontColorTag, AcceptsOnlyWholeTags) {
  // The refused texts are a digit short, a digit long, without the #, without digits and without
  // the closing bracket. In the accepted ones 80 is 128 and 7f is 127, and lower-case digits are
  // allowed.
  const struct {
    const char* text;
    bool accepted;
    int r, g, b;
  } cases[] = {{"<#FF8000>", true, 255, 128, 0}, {"<#00ff7f>", true, 0, 255, 127},
               {"<#FF800>", false, 0, 0, 0},     {"<#FF80000>", false, 0, 0, 0},
               {"<FF8000>", false, 0, 0, 0},     {"<#>", false, 0, 0, 0},
               {"<#FF8000", false, 0, 0, 0}};
  for (const auto& c : cases) {
    int r = 0, g = 0, b = 0;
    EXPECT_EQ(TVantor3D_Font::ParseColourTag(c.text, r, g, b), c.accepted) << c.text;
    if (c.accepted) {
      // The extra parentheses keep the macro from splitting its arguments at the commas inside the
      // braces.
      EXPECT_EQ((std::array{r, g, b}), (std::array{c.r, c.g, c.b})) << c.text;
    }
  }
  int r, g, b;
  // The length and the marks are right here, so the text passes as a tag and fails only when GG is
  // converted. That throws, where a wrong shape just returns false.
  EXPECT_THROW(TVantor3D_Font::ParseColourTag("<#GG0000>", r, g, b), EVantor3DConvertError);
}

TEST_F(FontTest, TheDefaultFontHasItsAtlasAndIndex) {
  const TVantor3D_Font& font = DefaultFont();
  EXPECT_TRUE(font.Valid);
  // Size 24 lies between 21 and 40, which gives the 512 edge of the table above.
  EXPECT_EQ(font.TexWidth, 512);
  EXPECT_EQ(font.TexHeight, 512);
  EXPECT_EQ(font.TextureName, "Font\\Arial-24");
  ASSERT_NE(engine->Textures->TextureOf(font.TextureHandle), nullptr);
  EXPECT_EQ(engine->Textures->TextureOf(font.TextureHandle)->Name, "Font\\Arial-24");
  for (int c = 0; c < 256; ++c) {
    // The index is the place in the glyph set, which runs from the space at 32 to the tilde at
    // 126: "A" is 65 - 32 = 33. Characters outside the set get -1.
    const int expected = c >= 32 && c <= 126 ? c - 32 : -1;
    EXPECT_EQ(font.CharIndex[c], expected) << c;
  }
  // Glyphs lie inside the atlas and keep their aspects: "W" wider than "i".
  EXPECT_GT(font.Glyphs['W'].Aspect, font.Glyphs['i'].Aspect * 2);
  // The tilde is the last of the 95 glyphs, so its bottom edge within 1 shows that the rows did
  // not run off the atlas.
  EXPECT_LE(font.Glyphs['~'].Bottom, 1.0f);
  EXPECT_GT(font.Glyphs['~'].Top, 0.0f);
  // The atlas holds white texels whose alpha is the coverage.
  auto* texture =
      dynamic_cast<TVantor3D_StaticTexture*>(engine->Textures->TextureOf(font.TextureHandle));
  ASSERT_TRUE(texture && texture->D3DTexture);
  const Platform::GfxPixels atlas = texture->D3DTexture->ReadLevel(0);
  int opaque = 0;
  for (std::size_t i = 0; i < atlas.rgba.size(); i += 4) {
    // Empty texels are skipped. The others must have full red, and an alpha in steps of 16, which
    // allows sixteen levels of coverage at most.
    if (atlas.rgba[i + 3] == 0) continue;
    ASSERT_EQ(atlas.rgba[i], 255);
    ASSERT_EQ(atlas.rgba[i + 3] % 16, 0);
    ++opaque;
  }
  EXPECT_GT(opaque, 5000);
}

TEST_F(FontTest, ColorTagsTakeNoRoomAndColorWhatFollows) {
  const TVantor3D_Font& font = DefaultFont();
  EXPECT_FLOAT_EQ(font.TextWidth("ab<#FF0000>cd", 3), font.TextWidth("abcd", 3));
  font.DrawText(batch, "a<#FF0000>b", 10, 10, 3, 1.3333f);
  ASSERT_EQ(batch.QueuedQuads(), 2u);
  EXPECT_EQ(batch.Queued()[0].color, 0xFFFFFFFFu);
  // With six vertices to a quad, vertex 6 opens the second glyph. The tag queued nothing itself
  // but turned what follows from white to opaque red.
  EXPECT_EQ(batch.Queued()[6].color, 0xFFFF0000u);
}

TEST_F(FontTest, WhatIsAndIsNotDrawn) {
  const TVantor3D_Font& font = DefaultFont();
  const struct {
    const char* text;
    // A "<" that starts no colour tag is drawn like other text, so "a<b>c" gives five quads. The
    // tab and the byte E9 have no glyph and are passed over.
    std::size_t quads;
  } cases[] = {{"abc<#00FF00>", 3}, {"a<b>c", 5}, {"a\tb\xE9", 2}, {"", 0}, {"<#00FF00>", 0}};
  for (const auto& c : cases) {
    font.DrawText(batch, c.text, 0, 0, 3, 1.3333f);
    EXPECT_EQ(batch.QueuedQuads(), c.quads) << c.text;
    batch.Flush();
  }
  EXPECT_FLOAT_EQ(font.TextWidth("a\tb", 3), font.TextWidth("ab", 3));
}

TEST_F(FontTest, ABrokenTagEndsTheTextQuietly) {
  DefaultFont();
  // The bad digits raise a conversion error, which drawing through the list swallows. The glyphs
  // before the tag stay queued and those after it are lost.
  fonts.DrawText(0, "ab<#ZZ0000>cd", 0, 0, 3, 0, 0);
  EXPECT_EQ(batch.QueuedQuads(), 2u);
  batch.Flush();
  fonts.DrawText(7, "ab", 0, 0, 3, 0, 0);  // no font at that index
  EXPECT_EQ(batch.QueuedQuads(), 0u);
}

TEST_F(FontTest, AlignmentCentersOnTheGivenPoint) {
  const TVantor3D_Font& font = DefaultFont();
  const float width = font.TextWidth("Hello", 4);
  const struct {
    int alignment;
    // Alignment 1 centres across, 2 centres down and 3 does both; 9 acts like 0, so the number is
    // not read as bits. For 2 the text of size 4 moves up by half of it, from 20 to 18.
    float left, top;  // GUI units
  } cases[] = {
      {0, 50, 20}, {1, 50 - width / 2, 20}, {2, 50, 18}, {3, 50 - width / 2, 18}, {9, 50, 20}};
  for (const auto& c : cases) {
    fonts.DrawText(0, "Hello", 50, 20, 4, 0, c.alignment);
    // GUI coordinates have their middle at 50 and y runs downwards; in the world the middle is 0
    // and y runs up. A top of 18 therefore becomes 32, and x is stretched by the 4:3 aspect.
    EXPECT_NEAR(FirstLeft(), (c.left - 50) * 1.3333f, 1e-3) << c.alignment;
    EXPECT_NEAR(FirstTop(), -(c.top - 50), 1e-3) << c.alignment;
    batch.Flush();
  }
}

TEST_F(FontTest, AFaceThatCannotBeMadeLeavesAnInvalidFont) {
  // A font that fails still takes its place in the list, so the returned index leads to a font
  // marked invalid, which draws nothing.
  const TVantor3D_Font& font = *fonts.Font(fonts.AddFont("Arial", "ab", -5, 0));
  EXPECT_FALSE(font.Valid);
  font.DrawText(batch, "ab", 0, 0, 3, 1.3333f);
  EXPECT_EQ(batch.QueuedQuads(), 0u);
  const std::vector<std::string> last = Vantor3DLogForm->LastLines(1);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_NE(last[0].find("Unable to make font Arial with height -5"), std::string::npos);
}

}  // namespace
