/*
 * Builds image files in memory, hands them to DecodeImage and compares the texels, the format and
 * the error with values worked out by hand. PNG, JPEG and some TGA and BMP input comes from the
 * program's own encoders; the other BMP and TGA files and the DDS files are written byte by byte
 * by the Make helpers, so the reader is also checked against bytes its own encoders did not
 * produce. A second group of tests passes pixels straight to the resizing, halving and chain
 * building code. The last group cuts or damages valid files and expects a refusal, or at least
 * levels whose byte count matches their size. The helpers hold no shared state, so the tests can
 * run in any order.
 */
#include "Platform/Gfx/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Gfx/ImageChain.h"
#include "Platform/Gfx/ImageEncode.h"
#include "Platform/Gfx/ImagePng.h"
#include "Support/BrokenImageFiles.h"
#include "Support/TestEnvironment.h"

namespace {

using Platform::DecodedImage;
using Platform::DecodeImage;
using Platform::GfxColor;
using Platform::GfxFormat;
using Platform::GfxPixels;
using Platform::ImageFilter;
using Platform::ImageTexel;
using Bytes = std::vector<std::uint8_t>;

// Appends the low count bytes of value, lowest first, the byte order of BMP, TGA and DDS fields.
// count must not exceed 4, because a 32-bit value cannot be shifted by 32 or more. PutLittle(file,
// 0x1234, 2) appends 0x34, then 0x12.
void PutLittle(Bytes& bytes, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An image whose every texel differs, alpha included.
GfxPixels MakePattern(int width, int height) {
  // A step in x changes three of the packed values and a step in y changes two, so swapped axes,
  // flipped rows or a shifted read show up as wrong texels.
  GfxPixels pixels = Platform::MakeBlankImage(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      Platform::SetImageTexel(
          pixels, x, y,
          Platform::GfxPackColor(255 - 10 * x, 20 * x + 1, 30 * y + 2, 7 * x + 11 * y));
  return pixels;
}

// One color everywhere suits the lossy and filtered cases: averaging equal texels gives the same
// color back, so any larger difference comes from the code under test.
GfxPixels MakeUniform(int width, int height, GfxColor color) {
  GfxPixels pixels = Platform::MakeBlankImage(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) Platform::SetImageTexel(pixels, x, y, color);
  return pixels;
}

// Wraps pixels as a one-level A8R8G8B8 image, so that chain building can be tested without going
// through a file. The pixels are moved in, not copied a second time.
DecodedImage AsDecoded(GfxPixels pixels) {
  DecodedImage image;
  image.format = GfxFormat::A8R8G8B8;
  image.levels.push_back(std::move(pixels));
  return image;
}

// Expects the single level of an image to hold these ARGB texels, row by row.
void ExpectTexels(const GfxPixels& pixels, int width, const std::vector<GfxColor>& texels,
                  int tolerance = 0) {
  // A failed ASSERT here leaves only this function, and the calling test goes on. The size checks
  // come first because the loop reads texels by index; width must be nonzero and divide the number
  // of expected texels.
  ASSERT_EQ(pixels.width, width);
  ASSERT_EQ(pixels.height, static_cast<int>(texels.size()) / width);
  ASSERT_EQ(pixels.rgba.size(), texels.size() * 4);
  for (std::size_t i = 0; i < texels.size(); ++i) {
    const GfxColor actual =
        ImageTexel(pixels, static_cast<int>(i) % width, static_cast<int>(i) / width);
    // Compares the channels one at a time, blue, green, red, then alpha, so that the tolerance
    // applies to each. Comparing whole 32-bit values would let a carry from one channel spill into
    // the next.
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = (actual >> shift) & 0xFF;
      const int b = (texels[i] >> shift) & 0xFF;
      EXPECT_LE(std::abs(a - b), tolerance)
          << "texel " << i << std::hex << " is " << actual << ", expected " << texels[i];
    }
  }
}

// ---- PNG ----

TEST(ImageTest, PngRoundTripKeepsEveryTexel) {
  const GfxPixels original = MakePattern(5, 3);
  const Bytes file = Platform::EncodePng(original);
  ASSERT_FALSE(file.empty());
  const DecodedImage decoded = DecodeImage(file);
  ASSERT_TRUE(decoded.Ok()) << decoded.error;
  EXPECT_EQ(decoded.format, GfxFormat::A8R8G8B8);
  ASSERT_EQ(decoded.levels.size(), 1u);
  EXPECT_EQ(decoded.levels[0].width, 5);
  EXPECT_EQ(decoded.levels[0].height, 3);
  EXPECT_EQ(decoded.levels[0].rgba, original.rgba);
}

TEST(ImageTest, SavedPngFileDecodesToTheSameImage) {
  ZindarTest::TempFolder folder;
  const GfxPixels original = MakePattern(4, 4);
  const std::string path = folder.BasePath() + "shot.png";
  ASSERT_TRUE(Platform::SavePngFile(path, original));
  // Binary mode matters: a text stream may translate line ends on some platforms and so change the
  // PNG's bytes.
  std::ifstream in(path, std::ios::binary);
  const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const DecodedImage decoded = DecodeImage(file);
  ASSERT_TRUE(decoded.Ok()) << decoded.error;
  EXPECT_EQ(decoded.levels[0].rgba, original.rgba);

  std::string error;
  // The folder "missing" does not exist, so this expects saving to fail and say why instead of
  // creating the folder.
  EXPECT_FALSE(Platform::SavePngFile(folder.BasePath() + "missing/shot.png", original, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(Platform::SavePngFile(path, GfxPixels{}, &error));
}

// A 4 x 4 image needs 64 bytes of texels; one with only 10 must give an empty result rather than
// be read past its end.
TEST(ImageTest, EncodeRefusesImagesWithoutEnoughBytes) {
  GfxPixels short_ = MakePattern(4, 4);
  short_.rgba.resize(10);
  EXPECT_TRUE(Platform::EncodePng(short_).empty());
  EXPECT_TRUE(Platform::EncodePng(GfxPixels{}).empty());
}

// One file name, whose extension picks the encoder, with what decoding that file must give.
// keepsAlpha false means that the alpha comes back as 0xFF.
struct EncodeCase {
  const char* fileName;
  GfxFormat decodedFormat;
  bool keepsAlpha;
  int tolerance;
};

// The upper-case ending of "b.TGA" checks that the extension is matched without regard to case.
// JPEG stores no alpha, so the 0x80 of the original returns as 0xFF, and its lossy coding needs a
// tolerance of 3.
TEST(ImageTest, EncodedFilesOfEachKindDecodeToTheirImage) {
  const GfxPixels original = MakeUniform(8, 4, 0x80C06020);
  const EncodeCase cases[] = {
      {"a.png", GfxFormat::A8R8G8B8, true, 0},
      {"b.TGA", GfxFormat::A8R8G8B8, true, 0},
      {"c.bmp", GfxFormat::A8R8G8B8, true, 0},
      {"d.jpg", GfxFormat::X8R8G8B8, false, 3},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.fileName);
    const DecodedImage decoded = DecodeImage(Platform::EncodeImageFile(c.fileName, original));
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.format, c.decodedFormat);
    const GfxColor expected = c.keepsAlpha ? 0x80C06020 : 0xFFC06020;
    ExpectTexels(decoded.levels[0], 8, std::vector<GfxColor>(32, expected), c.tolerance);
  }
  // The size still says 8 x 4, which takes 128 bytes, but only 8 are left. The two names after it
  // have an unsupported extension and none at all; all three must give no bytes.
  GfxPixels missingTexels = original;
  missingTexels.rgba.resize(8);
  EXPECT_TRUE(Platform::EncodeImageFile("short.tga", missingTexels).empty());
  EXPECT_TRUE(Platform::EncodeImageFile("picture.gif", original).empty());
  EXPECT_TRUE(Platform::EncodeImageFile("noextension", original).empty());
}

// ---- BMP, TGA, JPEG ----

// A 24-bit BMP with rows padded to four bytes, stored bottom-up unless its height is negative.
Bytes MakeBmp24(int width, int height, const std::vector<GfxColor>& topDown,
                bool storedTopDown = false) {
  // Rounds the row up to a multiple of four: three texels take 9 bytes and the row takes 12, so
  // each row ends with 3 bytes of padding.
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  Bytes file{'B', 'M'};
  // The headers take 14 + 40 = 54 bytes, which is why 54 appears both in the file size and as the
  // offset of the texels. A 3 x 2 image makes a file of 54 + 2 * 12 = 78 bytes.
  PutLittle(file, 54 + rowBytes * height, 4);
  PutLittle(file, 0, 4);
  PutLittle(file, 54, 4);
  PutLittle(file, 40, 4);
  PutLittle(file, width, 4);
  // The cast turns a negative height into its two's complement bits, which is how the file marks
  // rows stored from the top.
  PutLittle(file, static_cast<std::uint32_t>(storedTopDown ? -height : height), 4);
  PutLittle(file, 1, 2);
  PutLittle(file, 24, 2);
  for (int i = 0; i < 6; ++i) PutLittle(file, 0, 4);
  for (int row = 0; row < height; ++row) {
    // row counts in stored order and y is the matching row of topDown. For a bottom-up file of
    // height 2, the first stored row is y = 1.
    const int y = storedTopDown ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      const GfxColor c = topDown[y * width + x];
      file.insert(file.end(),
                  {Platform::GfxBlueOf(c), Platform::GfxGreenOf(c), Platform::GfxRedOf(c)});
    }
    file.resize(file.size() + rowBytes - width * 3, 0);
  }
  return file;
}

// An uncompressed 32-bit TGA; bottomUp chooses the row order the descriptor announces.
Bytes MakeTga32(int width, int height, const std::vector<GfxColor>& topDown, bool bottomUp) {
  // Type 2 is uncompressed true color. The zeros up to byte 12 say that there is no color map and
  // that the origin is 0, 0; width, height, depth and descriptor then complete the 18-byte header.
  Bytes file{0, 0, 2};
  file.resize(12, 0);
  PutLittle(file, width, 2);
  PutLittle(file, height, 2);
  file.push_back(32);
  // The low four bits give 8 bits of alpha, and bit 0x20 marks the top row as stored first.
  // Without the 8 a reader may take the fourth byte as unused.
  file.push_back(bottomUp ? 0x08 : 0x28);
  for (int row = 0; row < height; ++row) {
    const int y = bottomUp ? height - 1 - row : row;
    for (int x = 0; x < width; ++x) {
      const GfxColor c = topDown[y * width + x];
      file.insert(file.end(), {Platform::GfxBlueOf(c), Platform::GfxGreenOf(c),
                               Platform::GfxRedOf(c), Platform::GfxAlphaOf(c)});
    }
  }
  return file;
}

Bytes MakeJpeg(const GfxPixels& pixels) { return Platform::EncodeImageFile("test.jpg", pixels); }

// Meant as 3 x 2 texels. Each alpha is 0xFF because a 24-bit file stores none and its texels
// decode as opaque. No two texels are equal, so a swapped row or channel is noticed.
const std::vector<GfxColor> kSmallOpaque{0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                         0xFF102030, 0xFFFFFFFF, 0xFF000000};

TEST(ImageTest, BmpIsReadTopDownWithoutAlphaInEitherRowOrder) {
  for (const bool storedTopDown : {false, true}) {
    const DecodedImage decoded = DecodeImage(MakeBmp24(3, 2, kSmallOpaque, storedTopDown));
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.format, GfxFormat::X8R8G8B8);
    ExpectTexels(decoded.levels[0], 3, kSmallOpaque);
  }
}

// The half and fully transparent texels must come back unchanged, so the decoder may neither
// multiply the colors by alpha nor force alpha to 0xFF.
TEST(ImageTest, TgaIsReadTopDownInEitherRowOrderWithAlpha) {
  const std::vector<GfxColor> texels{0x80FF0000, 0x00000000, 0xFF0000FF, 0x40FFFFFF};
  for (const bool bottomUp : {false, true}) {
    const DecodedImage decoded = DecodeImage(MakeTga32(2, 2, texels, bottomUp));
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.format, GfxFormat::A8R8G8B8);
    ExpectTexels(decoded.levels[0], 2, texels);
  }
}

TEST(ImageTest, JpegDecodesToItsColorWithinCompressionError) {
  const Bytes file = MakeJpeg(MakeUniform(16, 8, 0xFF3080C0));
  ASSERT_FALSE(file.empty());
  const DecodedImage decoded = DecodeImage(file);
  ASSERT_TRUE(decoded.Ok()) << decoded.error;
  EXPECT_EQ(decoded.format, GfxFormat::X8R8G8B8);
  ExpectTexels(decoded.levels[0], 16, std::vector<GfxColor>(16 * 8, 0xFF3080C0), 4);
}

// ---- DDS ----

struct DdsFormat {
  // With kFourCcFlag set, fourCc names the block format, and the bit count and masks stay zero;
  // otherwise bitCount and masks describe one stored texel.
  std::uint32_t flags = 0;  // pixel-format flags
  std::uint32_t fourCc = 0;
  std::uint32_t bitCount = 0;
  std::uint32_t masks[4] = {};  // red, green, blue, alpha
};

constexpr std::uint32_t kRgb = 0x40;
// kRgb plus the bit 0x1, which says that the alpha mask is valid.
constexpr std::uint32_t kRgbAlpha = 0x41;
constexpr std::uint32_t kFourCcFlag = 0x4;

// The first character goes into the lowest byte, so PutLittle writes the code in reading order:
// "DXT1" becomes 0x31545844 and lands in the file as D, X, T, 1. The code must have at least four
// characters.
std::uint32_t FourCc(const char* code) {
  return code[0] | code[1] << 8 | code[2] << 16 | static_cast<std::uint32_t>(code[3]) << 24;
}

// Writes a 128-byte header and then data as given, without checking that data fits the size or
// mipCount. Some tests use this to claim levels that the file does not hold. The broken-file tests
// patch fields by offset: height at 12, width at 16, the four-character code at 84 and the bit
// count at 88, so the order of these writes must not change.
Bytes MakeDds(std::uint32_t width, std::uint32_t height, const DdsFormat& format, const Bytes& data,
              std::uint32_t mipCount = 0, std::uint32_t caps2 = 0) {
  Bytes file{'D', 'D', 'S', ' '};
  PutLittle(file, 124, 4);
  // The flag 0x20000 says that the mip count field is valid, so it is set only for a nonzero
  // count.
  PutLittle(file, 0x1007 | (mipCount ? 0x20000 : 0), 4);
  PutLittle(file, height, 4);
  PutLittle(file, width, 4);
  PutLittle(file, 0, 4);  // pitch, which readers compute themselves
  PutLittle(file, 0, 4);
  PutLittle(file, mipCount, 4);
  // The 44 reserved bytes bring the file to offset 76, where the 32-byte pixel format starts.
  file.resize(file.size() + 44, 0);
  PutLittle(file, 32, 4);
  PutLittle(file, format.flags, 4);
  PutLittle(file, format.fourCc, 4);
  PutLittle(file, format.bitCount, 4);
  for (std::uint32_t mask : format.masks) PutLittle(file, mask, 4);
  PutLittle(file, 0x1000, 4);
  PutLittle(file, caps2, 4);
  file.resize(file.size() + 12, 0);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

struct UncompressedDdsCase {
  const char* name;
  DdsFormat format;
  Bytes texels;  // two texels as stored
  GfxFormat decodedFormat;
  std::vector<GfxColor> expected;
};

// Narrow channels must widen to the full 0 to 255 range. In A4R4G4B4 the bytes 0x34, 0x12 form the
// word 0x1234, and each digit is repeated: alpha 0x11, red 0x22, green 0x33, blue 0x44. Formats
// without an alpha mask decode as opaque even when the unused byte holds something, as the 0x80 in
// X8R8G8B8 does. L8 keeps its one channel in the red mask and spreads it over red, green and blue.
TEST(ImageTest, DdsUncompressedFormatsDecodeByTheirMasks) {
  const UncompressedDdsCase cases[] = {
      {"A8R8G8B8",
       {kRgbAlpha, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
       {0x30, 0x20, 0x10, 0x80, 0xFF, 0x00, 0x00, 0xFF},
       GfxFormat::A8R8G8B8,
       {0x80102030, 0xFF0000FF}},
      {"X8R8G8B8",
       {kRgb, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}},
       {0x30, 0x20, 0x10, 0x80, 0x00, 0xFF, 0x00, 0x00},
       GfxFormat::X8R8G8B8,
       {0xFF102030, 0xFF00FF00}},
      {"A8B8G8R8",
       {kRgbAlpha, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
       {0x10, 0x20, 0x30, 0x40, 0xFF, 0x00, 0x00, 0x00},
       GfxFormat::A8R8G8B8,
       {0x40102030, 0x00FF0000}},
      {"R8G8B8",
       {kRgb, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}},
       {0x30, 0x20, 0x10, 0xFF, 0x00, 0x00},
       GfxFormat::X8R8G8B8,
       {0xFF102030, 0xFF0000FF}},
      {"R5G6B5",
       {kRgb, 0, 16, {0xF800, 0x07E0, 0x001F, 0}},
       {0x00, 0xF8, 0xE0, 0x07},
       GfxFormat::X8R8G8B8,
       {0xFFFF0000, 0xFF00FF00}},
      {"A1R5G5B5",
       {kRgbAlpha, 0, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}},
       {0x1F, 0x80, 0xE0, 0x03},
       GfxFormat::A8R8G8B8,
       {0xFF0000FF, 0x0000FF00}},
      {"A4R4G4B4",
       {kRgbAlpha, 0, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}},
       {0x34, 0x12, 0xF0, 0x0F},
       GfxFormat::A8R8G8B8,
       {0x11223344, 0x00FFFF00}},
      {"L8",
       {0x20000, 0, 8, {0xFF, 0, 0, 0}},
       {0x00, 0x80},
       GfxFormat::X8R8G8B8,
       {0xFF000000, 0xFF808080}},
  };
  for (const UncompressedDdsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedImage decoded = DecodeImage(MakeDds(2, 1, c.format, c.texels));
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.format, c.decodedFormat);
    ASSERT_EQ(decoded.levels.size(), 1u);
    ExpectTexels(decoded.levels[0], 2, c.expected);
  }
}

constexpr GfxColor kRed = 0xFFFF0000;
constexpr GfxColor kBlue = 0xFF0000FF;
// Two thirds of the way between the first and the second end point, per channel.
constexpr GfxColor kRedBlue = 0xFFAA0055;
// One third red and two thirds blue: 255 / 3 = 85 = 0x55 and 170 = 0xAA.
constexpr GfxColor kBlueRed = 0xFF5500AA;
// The exact half is 127.5, so a decoder may give 0x7F or 0x80; the tolerance of 1 in the block
// test accepts both.
constexpr GfxColor kHalfRedBlue = 0xFF7F007F;

// A color part with red and blue end points (in the given order) and every row reading the
// indices 0, 1, 2, 3 from left to right.
Bytes ColorPart(std::uint16_t first, std::uint16_t second) {
  // The order of the end points matters in DXT1: first > second selects four colors, otherwise the
  // block has three colors and index 3 is transparent.
  Bytes part;
  PutLittle(part, first, 2);
  PutLittle(part, second, 2);
  // Two bits per texel, the leftmost texel in the lowest bits: 0b11100100 reads as 00, 01, 10, 11
  // from the low end.
  for (int row = 0; row < 4; ++row) part.push_back(0b11100100);
  return part;
}

// Makes the 16 texels of a 4 x 4 block from its first row, matching ColorPart, which stores the
// same indices in each row.
std::vector<GfxColor> RepeatRow(const std::vector<GfxColor>& row) {
  std::vector<GfxColor> texels;
  for (int i = 0; i < 4; ++i) texels.insert(texels.end(), row.begin(), row.end());
  return texels;
}

// Replaces the alpha of each texel and keeps its color. alphas must be at least as long as texels,
// since it is read by the same index.
std::vector<GfxColor> WithAlpha(std::vector<GfxColor> texels, const std::vector<int>& alphas) {
  for (std::size_t i = 0; i < texels.size(); ++i)
    texels[i] = (texels[i] & 0xFFFFFF) | static_cast<GfxColor>(alphas[i]) << 24;
  return texels;
}

// A DXT5 alpha part whose texel i reads index i % 8.
Bytes CyclingAlphaPart(std::uint8_t first, std::uint8_t second) {
  // Sixteen indices of 3 bits fill 48 bits, the 6 bytes after the two end points. The loop starts
  // at texel 15, so that the shifts leave texel 0 in the lowest bits, where the format expects it.
  std::uint64_t indices = 0;
  for (int texel = 15; texel >= 0; --texel) indices = (indices << 3) | (texel % 8);
  Bytes part{first, second};
  for (int i = 0; i < 6; ++i) part.push_back(static_cast<std::uint8_t>(indices >> (8 * i)));
  return part;
}

// The expected side of CyclingAlphaPart: texel i gets palette[i % 8], so palette needs eight
// entries.
std::vector<int> CyclingAlphas(const std::vector<int>& palette) {
  std::vector<int> alphas;
  for (int texel = 0; texel < 16; ++texel) alphas.push_back(palette[texel % 8]);
  return alphas;
}

struct DxtCase {
  const char* name;
  const char* fourCc;
  Bytes block;
  std::vector<GfxColor> expected;
};

// In DXT3 and DXT5 blocks the 8 bytes of alpha come before the 8 bytes of color, so the alpha part
// has to be the first argument.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ImageTest, DdsDxtBlocksDecodeToTheirColors) {
  // DXT3: explicit alphas 0, 1, ..., 15 (times 17) in texel order.
  Bytes explicitAlpha;
  // Each byte holds two texels, the earlier one in the low half: i = 0 gives 0x10 for alphas 0 and
  // 1, and i = 7 gives 0xFE for 14 and 15.
  for (int i = 0; i < 8; ++i)
    explicitAlpha.push_back(static_cast<std::uint8_t>((2 * i) | (2 * i + 1) << 4));
  std::vector<int> explicitExpected;
  for (int i = 0; i < 16; ++i) explicitExpected.push_back(17 * i);
  // DXT5: texel i reads alpha index i % 8, first with end points 200 > 100 (eight alphas),
  // then with 50 <= 150 (six alphas, then 0 and 255).
  const std::vector<int> eightAlphas{200, 100, 185, 171, 157, 142, 128, 114};
  // With 50 <= 150 the four values between move in fifths, 100 / 5 = 20 apart. The eight-alpha
  // list above moves in sevenths, rounded down: (6 * 200 + 100) / 7 = 185.7 becomes 185.
  const std::vector<int> sixAlphas{50, 150, 70, 90, 110, 130, 0, 255};
  const std::vector<GfxColor> fourColors = RepeatRow({kRed, kBlue, kRedBlue, kBlueRed});
  const DxtCase cases[] = {
      {"DXT1 four colors", "DXT1", ColorPart(0xF800, 0x001F), fourColors},
      {"DXT1 three colors and transparent", "DXT1", ColorPart(0x001F, 0xF800),
       RepeatRow({kBlue, kRed, kHalfRedBlue, 0x00000000})},
      // DXT3 and DXT5 always use four colors, whatever the order of the end points.
      {"DXT3", "DXT3", Concat(explicitAlpha, ColorPart(0xF800, 0x001F)),
       WithAlpha(fourColors, explicitExpected)},
      {"DXT5 eight alphas", "DXT5", Concat(CyclingAlphaPart(200, 100), ColorPart(0xF800, 0x001F)),
       WithAlpha(fourColors, CyclingAlphas(eightAlphas))},
      {"DXT5 six alphas", "DXT5", Concat(CyclingAlphaPart(50, 150), ColorPart(0x001F, 0xF800)),
       WithAlpha(RepeatRow({kBlue, kRed, kBlueRed, kRedBlue}), CyclingAlphas(sixAlphas))},
  };
  for (const DxtCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedImage decoded =
        DecodeImage(MakeDds(4, 4, {kFourCcFlag, FourCc(c.fourCc)}, c.block));
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    // DXT1 is expected as A8R8G8B8 too, even for a block without transparent texels.
    EXPECT_EQ(decoded.format, GfxFormat::A8R8G8B8);
    ExpectTexels(decoded.levels[0], 4, c.expected, 1);
  }
}

// A 2 x 2 level still stores a whole 4 x 4 block. Only the two left columns of its two top rows
// count, so indices 2 and 3 must not appear in the result.
TEST(ImageTest, DdsLevelsSmallerThanABlockKeepTheirCornerOfIt) {
  const DecodedImage decoded =
      DecodeImage(MakeDds(2, 2, {kFourCcFlag, FourCc("DXT1")}, ColorPart(0xF800, 0x001F)));
  ASSERT_TRUE(decoded.Ok()) << decoded.error;
  ExpectTexels(decoded.levels[0], 2, {kRed, kBlue, kRed, kBlue}, 1);
}

// The levels get unrelated colors, white, red and blue, so that a chain which filtered the white
// top level instead of keeping the file's own levels would fail.
TEST(ImageTest, DdsOwnMipLevelsAreKeptInTheChain) {
  const DdsFormat argb{kRgbAlpha, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
  Bytes data(4 * 4 * 4, 0xFF);                                  // 4x4 white
  data.insert(data.end(), {0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF,  // 2x2 red
                           0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF});
  data.insert(data.end(), {0xFF, 0, 0, 0xFF});  // 1x1 blue
  const DecodedImage decoded = DecodeImage(MakeDds(4, 4, argb, data, 3));
  ASSERT_TRUE(decoded.Ok()) << decoded.error;
  ASSERT_EQ(decoded.levels.size(), 3u);
  const std::vector<GfxPixels> chain = Platform::BuildTextureChain(decoded);
  ASSERT_EQ(chain.size(), 3u);
  ExpectTexels(chain[1], 2, {kRed, kRed, kRed, kRed});
  ExpectTexels(chain[2], 1, {kBlue});

  // A volume's first level holds all its slices: only the first slice is taken.
  constexpr std::uint32_t kVolume = 0x200000;
  const DecodedImage volume = DecodeImage(MakeDds(4, 4, argb, data, 3, kVolume));
  ASSERT_TRUE(volume.Ok()) << volume.error;
  EXPECT_EQ(volume.levels.size(), 1u);

  // A file whose smaller levels are cut off still gives its top level; the chain fills in.
  data.resize(4 * 4 * 4 + 8);
  // The data now holds the 64 bytes of the top level and 8 of the 16 that the 2 x 2 level needs.
  // That half level must be dropped, not returned in part.
  const DecodedImage cut = DecodeImage(MakeDds(4, 4, argb, data, 3));
  ASSERT_TRUE(cut.Ok()) << cut.error;
  ASSERT_EQ(cut.levels.size(), 1u);
  EXPECT_EQ(Platform::BuildTextureChain(cut).size(), 3u);
}

// ---- Texture chains ----

struct ChainCase {
  int width;
  int height;
  // The source sides, each rounded up to a power of two on its own: 100 x 60 becomes 128 x 64, and
  // 3 x 5 becomes 4 x 8. Sides that are powers of two already stay as they are.
  int chainWidth;
  int chainHeight;
  // Follows from the longer side: 128 halves seven times before it reaches 1, which makes 8
  // levels.
  std::size_t levels;
};

TEST(ImageTest, ChainsArePowersOfTwoDownToOneTexel) {
  const ChainCase cases[] = {
      {100, 60, 128, 64, 8}, {1, 1, 1, 1, 1},     {256, 1, 256, 1, 9},
      {3, 5, 4, 8, 4},       {64, 64, 64, 64, 7}, {640, 480, 1024, 512, 11},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::vector<GfxPixels> chain =
        Platform::BuildTextureChain(AsDecoded(MakeUniform(c.width, c.height, 0x80402010)));
    ASSERT_EQ(chain.size(), c.levels);
    EXPECT_EQ(Platform::FullMipLevelCount(c.chainWidth, c.chainHeight), c.levels);
    int width = c.chainWidth;
    int height = c.chainHeight;
    for (const GfxPixels& level : chain) {
      ASSERT_EQ(level.width, width);
      ASSERT_EQ(level.height, height);
      ASSERT_EQ(level.rgba.size(), static_cast<std::size_t>(width) * height * 4);
      // A uniform image stays uniform through every filter.
      EXPECT_EQ(ImageTexel(level, width - 1, height - 1), 0x80402010u);
      // A side that has reached 1 stays there while the other goes on halving, so 256 x 1 still
      // gives nine levels.
      width = std::max(1, width / 2);
      height = std::max(1, height / 2);
    }
  }
}

// The requested size replaces the image's own 5 x 5 and is rounded up as well: 33 becomes 64 and
// 16 stays. Asking for 50 levels gives only the 7 that a side of 64 allows, and an image without
// levels gives an empty chain.
TEST(ImageTest, ChainOptionsChooseSizeAndLevelCount) {
  Platform::TextureChainOptions options;
  options.width = 33;
  options.height = 16;
  options.mipLevels = 3;
  const std::vector<GfxPixels> chain =
      Platform::BuildTextureChain(AsDecoded(MakePattern(5, 5)), options);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[0].width, 64);
  EXPECT_EQ(chain[0].height, 16);
  options.mipLevels = 50;
  EXPECT_EQ(Platform::BuildTextureChain(AsDecoded(MakePattern(5, 5)), options).size(), 7u);
  EXPECT_TRUE(Platform::BuildTextureChain(DecodedImage{}).empty());
}

// All four texels weigh the same, whatever their alpha: red is 255 / 4, about 0x40, and alpha is
// (255 + 255) / 4, about 0x80. The tolerance of 1 leaves the rounding open. For the unfiltered
// kinds the center of the 2 x 2 image falls on texel 1, 1.
TEST(ImageTest, MipLevelsAverageTwoByTwoTexels) {
  GfxPixels top = Platform::MakeBlankImage(2, 2);
  Platform::SetImageTexel(top, 0, 0, 0xFF000000);
  Platform::SetImageTexel(top, 1, 0, 0xFFFF0000);
  Platform::SetImageTexel(top, 0, 1, 0x0000FF00);
  Platform::SetImageTexel(top, 1, 1, 0x000000FF);
  ExpectTexels(Platform::HalveImage(top, ImageFilter::Box), 1, {0x80404040}, 1);
  // Without filtering the texel nearest the center is taken.
  ExpectTexels(Platform::HalveImage(top, ImageFilter::Point), 1, {0x000000FF});
  ExpectTexels(Platform::HalveImage(top, ImageFilter::None), 1, {0x000000FF});
}

// HalveImage must match ResizeImage to the byte, with no tolerance, so a change of rounding in one
// needs the same change in the other. The sizes cover sides of 1, which cannot shrink, and 6 x 6,
// which is not a power of two.
TEST(ImageTest, HalvingAgreesWithTheGeneralBoxFilterForEverySideShape) {
  const std::pair<int, int> sizes[] = {{8, 4}, {2, 1}, {1, 2}, {16, 1}, {1, 1}, {6, 6}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const GfxPixels source = MakePattern(width, height);
    const GfxPixels halved = Platform::HalveImage(source, ImageFilter::Box);
    const GfxPixels general = Platform::ResizeImage(source, std::max(1, width / 2),
                                                    std::max(1, height / 2), ImageFilter::Box);
    EXPECT_EQ(halved.width, general.width);
    EXPECT_EQ(halved.height, general.height);
    EXPECT_EQ(halved.rgba, general.rgba);
  }
}

struct ResizeCase {
  ImageFilter filter;
  std::vector<GfxColor> expected;  // 4 x 1 from the 3 x 1 source below
  int tolerance;
};

// None copies texels one to one and leaves the rest transparent. Point reads at 0.375, 1.125,
// 1.875 and 2.625, thus texels 0, 1, 1, 2. For Box, the second target spans 0.75 to 1.5, so 0.5 of
// its 0.75 lies on the red texel: 192 * 2 / 3 = 128 = 0x80. For Linear it is 0.625 * 192 = 120 =
// 0x78, and positions beyond the outer centers take the edge texel.
TEST(ImageTest, ResizeFiltersSpreadTexelsAsTheirKindSays) {
  GfxPixels source = Platform::MakeBlankImage(3, 1);
  Platform::SetImageTexel(source, 0, 0, 0xFF000000);
  Platform::SetImageTexel(source, 1, 0, 0xFFC00000);
  Platform::SetImageTexel(source, 2, 0, 0xFF000000);
  const ResizeCase cases[] = {
      {ImageFilter::None, {0xFF000000, 0xFFC00000, 0xFF000000, 0x00000000}, 0},
      {ImageFilter::Point, {0xFF000000, 0xFFC00000, 0xFFC00000, 0xFF000000}, 0},
      // Box: target texels cover 3/4 of a source texel each.
      {ImageFilter::Box, {0xFF000000, 0xFF800000, 0xFF800000, 0xFF000000}, 1},
      // Linear: centers at source positions -0.125, 0.625, 1.375, 2.125.
      {ImageFilter::Linear, {0xFF000000, 0xFF780000, 0xFF780000, 0xFF000000}, 1},
  };
  for (const ResizeCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.filter));
    ExpectTexels(Platform::ResizeImage(source, 4, 1, c.filter), 4, c.expected, c.tolerance);
  }
}

// A match clears the color as well as the alpha, so the key color cannot bleed into its neighbors
// through later filtering. Both sides are powers of two already, so no resizing disturbs the
// texels before they are compared.
TEST(ImageTest, ColorKeyTurnsMatchingTexelsTransparentBlack) {
  GfxPixels top = MakeUniform(2, 1, 0xFFFF00FF);
  Platform::SetImageTexel(top, 1, 0, 0xFF00FF00);
  Platform::TextureChainOptions options;
  options.colorKey = 0xFFFF00FF;
  options.mipLevels = 1;
  const std::vector<GfxPixels> chain = Platform::BuildTextureChain(AsDecoded(top), options);
  ExpectTexels(chain[0], 2, {0x00000000, 0xFF00FF00});
}

// ---- Broken input ----

Bytes Truncated(Bytes bytes, std::size_t length) {
  // Works on its own copy, so one valid file can serve many cases. A length beyond the size would
  // append zeros instead of cutting.
  bytes.resize(length);
  return bytes;
}

// Overwrites four bytes in a copy, lowest byte first like PutLittle. at + 4 must not exceed the
// size, as nothing here checks it.
Bytes WithUint32(Bytes bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

// A JPEG whose first huffman table claims 16 x 32 symbols, more than any table can hold; with
// fill bytes before its start marker, which decoders accept.
Bytes WithOversizedHuffmanTable(Bytes jpeg) {
  // Looks for the table marker 0xFF 0xC4. Two length bytes and one table id follow it, so the
  // sixteen symbol counts take at + 5 to at + 20, and the loop bound keeps them inside the file.
  for (std::size_t at = 0; at + 21 < jpeg.size(); ++at) {
    if (jpeg[at] != 0xFF || jpeg[at + 1] != 0xC4) continue;
    std::fill_n(jpeg.begin() + static_cast<std::ptrdiff_t>(at + 5), 16, 32);
    break;
  }
  jpeg.insert(jpeg.begin(), 0xFF);
  return jpeg;
}

struct BrokenCase {
  const char* name;
  Bytes bytes;
};

TEST(ImageTest, BrokenFilesAreRefusedWithAReason) {
  const Bytes png = Platform::EncodePng(MakePattern(8, 8));
  const Bytes dxt1 = MakeDds(4, 4, {kFourCcFlag, FourCc("DXT1")}, ColorPart(0xF800, 0x001F));
  const Bytes argb =
      MakeDds(2, 1, {kRgbAlpha, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}, Bytes(8, 0x7F));
  const Bytes bmp = MakeBmp24(3, 2, kSmallOpaque);
  const Bytes jpeg = MakeJpeg(MakePattern(8, 8));
  // Offsets into a file from MakeDds, counted from its first byte with the four magic bytes
  // included.
  constexpr std::size_t kWidthAt = 16;
  constexpr std::size_t kHeightAt = 12;
  constexpr std::size_t kBitCountAt = 88;
  // Each entry spoils one valid file in one way. Offset 20 in the PNG is the height inside its
  // header chunk. The 8192 x 8192 DXT1 case has sides that could be real but would need 32 MiB of
  // blocks where the file holds 8 bytes. The DDS header size is changed from 124 to 100, and
  // offset 18 in the BMP is its width.
  const BrokenCase cases[] = {
      {"empty", {}},
      {"garbage", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"PNG signature only", Truncated(png, 8)},
      {"PNG cut in its data", Truncated(png, png.size() / 2)},
      {"PNG with a broken chunk", WithUint32(png, 20, 0xFFFFFFFF)},
      {"DDS magic only", Bytes{'D', 'D', 'S', ' '}},
      {"DDS header cut", Truncated(dxt1, 100)},
      {"DDS blocks cut", Truncated(dxt1, dxt1.size() - 1)},
      {"DDS texels cut", Truncated(argb, argb.size() - 1)},
      {"DDS zero width", WithUint32(dxt1, kWidthAt, 0)},
      {"DDS absurd width", WithUint32(dxt1, kWidthAt, 0x7FFFFFFF)},
      {"DDS absurd height", WithUint32(dxt1, kHeightAt, 0xFFFFFFFF)},
      {"DDS large but plausible size",
       WithUint32(WithUint32(dxt1, kWidthAt, 8192), kHeightAt, 8192)},
      {"DDS unknown block kind", WithUint32(dxt1, 84, FourCc("ATI2"))},
      {"DDS odd texel size", WithUint32(argb, kBitCountAt, 12)},
      {"DDS wrong header size", WithUint32(dxt1, 4, 100)},
      {"BMP cut in its header", Truncated(bmp, 20)},
      {"JPEG cut in its header", Truncated(jpeg, 100)},
      {"JPEG with an oversized huffman table", WithOversizedHuffmanTable(jpeg)},
      {"BMP absurd width", WithUint32(bmp, 18, 0x40000000)},
  };
  // A refusal has three parts that must agree: Ok() is false, error says why, and no half-decoded
  // levels are left behind.
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedImage decoded = DecodeImage(c.bytes);
    EXPECT_FALSE(decoded.Ok());
    EXPECT_FALSE(decoded.error.empty());
    EXPECT_TRUE(decoded.levels.empty());
  }
}

// Every cut and many corrupted copies of valid files either decode to consistent images or are
// refused; under the sanitizers this also proves no read goes past the bytes given.
TEST(ImageTest, CutAndCorruptedFilesNeverDecodeToInconsistentImages) {
  // The two DDS files claim 4 and 2 levels but carry data for the first only: 32 bytes are the two
  // DXT5 blocks of 8 x 4, and 27 bytes are 3 x 3 texels of 3 bytes. They exercise the path for
  // missing levels even before being cut.
  const std::vector<Bytes> files{
      Platform::EncodePng(MakePattern(6, 5)),
      MakeDds(8, 4, {kFourCcFlag, FourCc("DXT5")}, Bytes(32, 0x5A), 4),
      MakeDds(3, 3, {kRgb, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}}, Bytes(27, 0x33), 2),
      MakeBmp24(3, 2, kSmallOpaque),
      MakeTga32(2, 2, {1, 2, 3, 4}, true),
      MakeJpeg(MakePattern(9, 7)),
  };
  // The fixed seed makes each run damage the same bytes, so a failure can be repeated. Dropping
  // the low 8 bits of the state avoids the least random part of such a generator.
  std::uint32_t seed = 12345;
  auto random = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (const Bytes& file : files) {
    for (std::size_t length = 0; length < file.size(); ++length) {
      const DecodedImage decoded = DecodeImage(Truncated(file, length));
      // Whether the cut file decodes is left open here; a refused one without levels simply skips
      // the check. The cast makes the product be computed in size_t, so a huge wrong size cannot
      // overflow int.
      for (const GfxPixels& level : decoded.levels)
        ASSERT_EQ(level.rgba.size(), static_cast<std::size_t>(level.width) * level.height * 4);
    }
    // The four writes may hit the same byte or put back the value already there, so a copy can
    // still be valid and refusal cannot be demanded.
    for (int round = 0; round < 300; ++round) {
      Bytes corrupted = file;
      for (int flips = 0; flips < 4; ++flips)
        corrupted[random() % corrupted.size()] = static_cast<std::uint8_t>(random());
      const DecodedImage decoded = DecodeImage(corrupted);
      for (const GfxPixels& level : decoded.levels)
        ASSERT_EQ(level.rgba.size(), static_cast<std::size_t>(level.width) * level.height * 4);
    }
  }
}

// The error must contain the reason listed with the file, which shows that the intended check
// refused it and not a later one. Rewording such an error means changing the list in the support
// code too.
TEST(ImageTest, FilesTooShortForTheirSizeAreRefusedBeforeDecoding) {
  for (const ZindarTest::BrokenImageFile& file : ZindarTest::BrokenImageFiles()) {
    SCOPED_TRACE(file.name);
    const DecodedImage decoded = DecodeImage(file.bytes);
    EXPECT_FALSE(decoded.Ok());
    EXPECT_TRUE(decoded.levels.empty());
    EXPECT_NE(decoded.error.find(file.reason), std::string::npos) << decoded.error;
  }
}

// The least sizes are bounds no real file goes below: files of one color, which every kind
// codes in the fewest bytes it can, decode.
TEST(ImageTest, FilesOfOneColorPassTheSizeBounds) {
  // 1024 x 1024 texels take 4 MiB raw but very little once compressed, so a lower size bound set
  // too high would refuse these files.
  const int side = 1024;
  const GfxPixels flat = MakeUniform(side, side, 0xFF000000);
  for (const char* name : {"a.png", "b.tga", "c.jpg"}) {
    SCOPED_TRACE(name);
    const DecodedImage decoded = DecodeImage(Platform::EncodeImageFile(name, flat));
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.levels[0].width, side);
  }
  // One texel beyond the largest side, with a height of 1 so that the image stays small: the
  // refusal must come from the width, not from the memory it needs.
  const int tooLarge = static_cast<int>(Platform::kMaxTextureSide) + 1;
  const DecodedImage tooWide = DecodeImage(Platform::EncodePng(MakeUniform(tooLarge, 1, 0)));
  EXPECT_FALSE(tooWide.Ok());
}

TEST(ImageTest, CutPngAndDdsFilesAreRefusedOnceTexelsAreMissing) {
  struct CutCase {
    Bytes file;
    std::size_t trailerBytes;  // a PNG's closing 12-byte chunk holds no texels
  };
  const CutCase cases[] = {
      {Platform::EncodePng(MakePattern(6, 5)), 12},
      {MakeDds(4, 4, {kFourCcFlag, FourCc("DXT1")}, ColorPart(0xF800, 0x001F)), 0},
  };
  // Tries each length from nothing up to one byte short of the file without its trailer. For the
  // DDS file, 128 bytes of header and one 8-byte block, that is 0 to 135. Cuts inside the PNG's
  // closing chunk are left out, because no texels are missing there and decoding may succeed.
  for (const CutCase& c : cases)
    for (std::size_t length = 0; length < c.file.size() - c.trailerBytes; ++length)
      EXPECT_FALSE(DecodeImage(Truncated(c.file, length)).Ok()) << "cut at " << length;
}

}  // namespace
