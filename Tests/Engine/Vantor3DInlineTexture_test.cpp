// The "{?TEXTURE" section reader against a texture in memory.
#include "Engine/Vantor3DInlineTexture.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "Engine/Vantor3DUtils.h"

namespace {

// A texture in memory that notes every write, also those outside its size.
class MemoryTexture : public TVantor3D_InlineTextureTarget {
 public:
  void CreateBlank(int width, int height, const std::string& name) override {
    created = true;
    // The parameters hide the fields of the same name, hence the this pointer.
    this->width = width;
    this->height = height;
    this->name = name;
  }
  // A texture made with no width or height does not count as existing, and the reader writes no
  // texels to it.
  bool Exists() const override { return created && width > 0 && height > 0; }
  // Coordinates are not checked against the size, so a write outside it shows up in the map
  // instead of vanishing. A second write to the same place replaces the first.
  void WriteTexel(int x, int y, const TVantor3D_Texel& texel) override { texels[{x, y}] = texel; }

  bool created = false;
  int width = 0;
  int height = 0;
  std::string name;
  std::map<std::pair<int, int>, TVantor3D_Texel> texels;
};

constexpr TVantor3D_Texel kWhite{255, 255, 255, 255};
constexpr TVantor3D_Texel kBlack{0, 0, 0, 255};

// Without an alpha channel a texel takes six hex digits, in either case. The first row splits into
// FFFFFF at (0, 0) and 000000 at (1, 0), and each col line moves one row down.
TEST(InlineTexture, ReadsACheckerOfHexRows) {
  MemoryTexture texture;
  ReadInlineTextureSection(
      "{?TEXTURE\r\nname=Checker\r\nwidth=2\r\nheight=2\r\ndata=\r\ncol=FFFFFF000000\r\n"
      "col=000000ffffff\r\nEND}\r\n",
      texture);
  EXPECT_EQ(texture.name, "Checker");
  EXPECT_EQ(texture.width, 2);
  EXPECT_EQ(texture.height, 2);
  const std::map<std::pair<int, int>, TVantor3D_Texel> expected{
      {{0, 0}, kWhite}, {{1, 0}, kBlack}, {{0, 1}, kBlack}, {{1, 1}, kWhite}};
  EXPECT_EQ(texture.texels, expected);
}

TEST(InlineTexture, TokensByAlphaChannel) {
  struct Case {
    const char* alphaLine;
    const char* row;
    TVantor3D_Texel first;
  };
  // With alpha on, a texel takes eight digits and the last two are its alpha: 80 is 128. Otherwise
  // alpha is 255. The single letters W and Z stand for opaque white and black, and they work with
  // alpha on as well.
  const Case cases[] = {
      {"alphachannel=TRUE", "FF000080", {255, 0, 0, 128}},
      {"alphachannel=no", "FF0000", {255, 0, 0, 255}},
      {"alphachannel=true", "WZ", kWhite},
  };
  for (const Case& c : cases) {
    MemoryTexture texture;
    ReadInlineTextureSection(std::string("{?TEXTURE\n") + c.alphaLine +
                                 "\nwidth=2\nheight=1\ndata=\ncol=" + c.row + "\nEND}\n",
                             texture);
    // Has to come before the lookup below, because operator[] would quietly insert a missing
    // texel.
    ASSERT_TRUE(texture.texels.count({0, 0})) << c.row;
    EXPECT_EQ((texture.texels[{0, 0}]), c.first) << c.row;
  }
}

// The final W has no characters after it, so a reader that waits for a full six-digit token would
// lose it.
TEST(InlineTexture, TheRowsLastOneCharacterTokenIsRead) {
  MemoryTexture texture;
  ReadInlineTextureSection("{?TEXTURE\nwidth=3\nheight=1\ndata=\ncol=ZZW\nEND}\n", texture);
  ASSERT_EQ(texture.texels.size(), 3u);
  EXPECT_EQ((texture.texels[{2, 0}]), kWhite);
}

// The data line makes the texture with the size known at that moment, here 0 by 0. The width and
// height that follow do not resize it, and the row is dropped.
TEST(InlineTexture, DataBeforeSizeCreatesNothingWritable) {
  MemoryTexture texture;
  ReadInlineTextureSection("{?TEXTURE\ndata=\nwidth=2\nheight=2\ncol=WW\nEND}\n", texture);
  EXPECT_TRUE(texture.created);
  EXPECT_EQ(texture.width, 0);
  EXPECT_TRUE(texture.texels.empty());
}

// The skipped lines are chosen by position, not content: width=9 is ignored as the opening line
// and col=Z as the closing one. A section of two lines has nothing left between them.
TEST(InlineTexture, FirstAndLastLinesAreSkippedWhateverTheyHold) {
  MemoryTexture texture;
  ReadInlineTextureSection("width=9\nwidth=1\nheight=1\ndata=\ncol=W\ncol=Z", texture);
  EXPECT_EQ(texture.width, 1);
  EXPECT_EQ(texture.texels.size(), 1u) << "the last line is the section's end";
  MemoryTexture tooShort;
  ReadInlineTextureSection("{?TEXTURE\nEND}\n", tooShort);
  EXPECT_FALSE(tooShort.created);
}

TEST(InlineTexture, BadNumbersThrowAfterKeepingWhatWasWritten) {
  MemoryTexture texture;
  EXPECT_THROW(ReadInlineTextureSection(
                   "{?TEXTURE\nwidth=2\nheight=2\ndata=\ncol=WW\ncol=W00GG00\nEND}\n", texture),
               EVantor3DConvertError);
  // Two texels from the first row and the W that starts the second were written before GG failed.
  // Writes are not undone when an error is thrown.
  EXPECT_EQ(texture.texels.size(), 3u);
  MemoryTexture badWidth;
  EXPECT_THROW(ReadInlineTextureSection("{?TEXTURE\nwidth=two\nEND}\n", badWidth),
               EVantor3DConvertError);
  // Four digits are left where a token needs six, which is an error and not a short texel.
  MemoryTexture cutShort;
  EXPECT_THROW(
      ReadInlineTextureSection("{?TEXTURE\nwidth=2\nheight=1\ndata=\ncol=FFFF\nEND}\n", cutShort),
      EVantor3DConvertError);
}

TEST(InlineTexture, TheTextureIsMadeOnlyOnceItsRowsAreThere) {
  // The first section promises three rows and brings two. The others have a side that is negative
  // or above 4096. All are refused without an exception, so a caller learns of it from the texture
  // not existing.
  const char* const refused[] = {
      "{?TEXTURE\nwidth=4\nheight=3\ndata=\ncol=WWWW\ncol=ZZZZ\nEND}\n",
      "{?TEXTURE\nwidth=16384\nheight=16384\ndata=\nEND}\n",
      "{?TEXTURE\nwidth=4097\nheight=1\ndata=\ncol=W\nEND}\n",
      "{?TEXTURE\nwidth=-1\nheight=1\ndata=\ncol=W\nEND}\n",
  };
  for (const char* section : refused) {
    MemoryTexture texture;
    ReadInlineTextureSection(section, texture);
    EXPECT_FALSE(texture.created) << section;
  }
  // A side of 4096 is the largest accepted. Rows are counted, not their texels, so a single W is
  // enough for a row this wide.
  MemoryTexture largest;
  ReadInlineTextureSection("{?TEXTURE\nwidth=4096\nheight=1\ndata=\ncol=W\nEND}\n", largest);
  EXPECT_EQ(largest.width, 4096);
}

// The second data line creates the texture again under the name read by then, but the row count
// carries on, which puts Z at (0, 1). The first texel is still there because this target keeps its
// texels when it is created anew.
TEST(InlineTexture, ALaterDataLineTakesTheRowsAfterIt) {
  MemoryTexture texture;
  ReadInlineTextureSection(
      "{?TEXTURE\nname=A\nwidth=1\nheight=1\ndata=\ncol=W\nname=B\ndata=\ncol=Z\nEND}\n", texture);
  EXPECT_EQ(texture.name, "B");
  const std::map<std::pair<int, int>, TVantor3D_Texel> expected{{{0, 0}, kWhite}, {{0, 1}, kBlack}};
  EXPECT_EQ(texture.texels, expected) << "rows count on from the first texture's";
}

TEST(InlineTexture, HexToIntReadsPairsInEitherCase) {
  EXPECT_EQ(HexToInt("ff"), 255);
  // The high digit comes first: 10 * 16 + 0.
  EXPECT_EQ(HexToInt("A0"), 160);
  EXPECT_THROW(HexToInt(""), EVantor3DConvertError);
  EXPECT_THROW(HexToInt("G1"), EVantor3DConvertError);
}

}  // namespace
