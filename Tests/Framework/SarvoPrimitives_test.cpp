// Rounding, texel layouts, the screen quad and the vertex holder.
#include "Framework/SarvoPrimitives.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using Platform::GfxFormat;

// The cases fit a rounding to four decimals followed by one to a whole number: 2.49996 becomes
// 2.5000 and then 3, while 2.4999 stays below the half and gives 2.
TEST(RoundValue, HalvesAwayFromZeroAfterQuantizing) {
  const std::pair<long double, std::int64_t> cases[] = {
      {2.5L, 3},     {2.49996L, 3}, {2.4999L, 2},    {-2.5L, -3}, {0.49996L, 1},
      {0.49994L, 0}, {-0.5L, -1},   {-0.49996L, -1}, {0.0L, 0},   {7.2L, 7},
  };
  for (const auto& [x, expected] : cases) EXPECT_EQ(RoundValue(x), expected) << double(x);
}

// Written and read values are kept apart because a round trip can lose data: narrow channels drop
// their low bits, and a format without alpha leaves the caller's variable as it was.
struct TexelCase {
  GfxFormat format;
  std::array<std::uint8_t, 4> written;  // red, green, blue, alpha
  std::array<std::uint8_t, 4> bytes;    // memory order, unused bytes 0xEE
  std::array<std::uint8_t, 4> read;     // alpha read into a variable holding 0x33
};

TEST(TexelBytes, RoundTripInEveryKnownFormat) {
  // The bytes are the packed value in little-endian order. For R5G6B5, 0x80, 0x40 and 0x08 pack as
  // 16 << 11, 16 << 5 and 1, together 0x8201, stored as 01 82. For A4R4G4B4 the upper halves F, 8,
  // 1 and alpha 7 make 0x7F81, stored as 81 7F.
  const TexelCase cases[] = {
      {GfxFormat::R8G8B8,
       {0x12, 0x34, 0x56, 0x78},
       {0x56, 0x34, 0x12, 0xEE},
       {0x12, 0x34, 0x56, 0x33}},
      {GfxFormat::A8R8G8B8,
       {0x12, 0x34, 0x56, 0x78},
       {0x56, 0x34, 0x12, 0x78},
       {0x12, 0x34, 0x56, 0x78}},
      {GfxFormat::X8R8G8B8,
       {0x12, 0x34, 0x56, 0x78},
       {0x56, 0x34, 0x12, 0x78},
       {0x12, 0x34, 0x56, 0x78}},
      // Full channels widen by shifting only.
      {GfxFormat::R5G6B5, {255, 255, 255, 255}, {0xFF, 0xFF, 0xEE, 0xEE}, {248, 252, 248, 0x33}},
      {GfxFormat::R5G6B5,
       {0x80, 0x40, 0x08, 0},
       {0x01, 0x82, 0xEE, 0xEE},
       {0x80, 0x40, 0x08, 0x33}},
      {GfxFormat::A4R4G4B4,
       {0xFF, 0x80, 0x10, 0x7F},
       {0x81, 0x7F, 0xEE, 0xEE},
       {0xF0, 0x80, 0x10, 0x70}},
  };
  for (const TexelCase& c : cases) {
    // The filler shows how far a write reaches: two bytes for the 16-bit formats and three for
    // R8G8B8.
    std::array<std::uint8_t, 4> memory{0xEE, 0xEE, 0xEE, 0xEE};
    WriteTexelBytes(c.format, memory.data(), c.written[0], c.written[1], c.written[2],
                    c.written[3]);
    EXPECT_EQ(memory, c.bytes) << static_cast<int>(c.format);
    std::array<std::uint8_t, 4> read{9, 9, 9, 0x33};
    ReadTexelBytes(c.format, memory.data(), read[0], read[1], read[2], read[3]);
    EXPECT_EQ(read, c.read) << static_cast<int>(c.format);
  }
}

TEST(TexelBytes, AnUnknownFormatIsNeitherWrittenNorRead) {
  std::array<std::uint8_t, 4> memory{1, 2, 3, 4};
  WriteTexelBytes(GfxFormat::D24S8, memory.data(), 9, 9, 9, 9);
  EXPECT_EQ(memory, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
  std::uint8_t red = 7, green = 7, blue = 7, alpha = 7;
  ReadTexelBytes(GfxFormat::D24S8, memory.data(), red, green, blue, alpha);
  // The operands are promoted to int, so the sum cannot wrap round to 0: it is 0 just when the
  // three channels are.
  EXPECT_EQ(red + green + blue, 0);
  EXPECT_EQ(alpha, 7);
}

class TexelAccessTest : public ::testing::Test {
 protected:
  // The size has to be set before Initialize, which uses it for the device. A failed ASSERT here
  // keeps the test body from running without a device.
  void SetUp() override {
    screen.Width = 64;
    screen.Height = 48;
    screen.Initialize();
    ASSERT_NE(screen.Device(), nullptr);
  }
  // The texture is 4 x 2, so valid coordinates are x 0 to 3 and y 0 to 1. The result code is
  // dropped; callers check the pointer.
  std::unique_ptr<Platform::GfxTexture> MakeTexture(GfxFormat format) {
    Platform::GfxResult result = Platform::GfxResult::Ok;
    return screen.Device()->CreateTexture(4, 2, 0, 0, format, Platform::GfxPool::Managed, result);
  }

  // The form is declared first because the screen is built on its address; destruction runs in
  // reverse, so the screen goes before its form.
  Platform::Form form{"texels", 64, 48};
  TSarvoScreen screen{&form, Platform::GfxSystem::Create()};
};

TEST_F(TexelAccessTest, TexelsOfLevelZeroRoundTripByFormat) {
  struct Case {
    GfxFormat format;
    std::array<std::uint8_t, 4> read;  // after writing 255, 255, 255, 0x7F over alpha 0x33
  };
  const Case cases[] = {
      {GfxFormat::R5G6B5, {248, 252, 248, 0x33}},
      {GfxFormat::A4R4G4B4, {240, 240, 240, 0x70}},
      {GfxFormat::R8G8B8, {255, 255, 255, 0x33}},
      {GfxFormat::A8R8G8B8, {255, 255, 255, 0x7F}},
  };
  for (const Case& c : cases) {
    auto texture = MakeTexture(c.format);
    ASSERT_NE(texture, nullptr);
    SetTexturePixel(texture.get(), 3, 1, 255, 255, 255, 0x7F);
    std::array<std::uint8_t, 4> read{1, 1, 1, 0x33};
    GetTexturePixel(texture.get(), 3, 1, read[0], read[1], read[2], read[3]);
    EXPECT_EQ(read, c.read) << static_cast<int>(c.format);
    // read[0] still holds the nonzero red of (3, 1), so a 0 here also proves that this call stored
    // a new value.
    GetTexturePixel(texture.get(), 2, 1, read[0], read[1], read[2], read[3]);
    EXPECT_EQ(read[0], 0) << "its neighbor is untouched";
  }
}

TEST_F(TexelAccessTest, TexelsOutsideTheLevelAreIgnored) {
  auto texture = MakeTexture(GfxFormat::A8R8G8B8);
  ASSERT_NE(texture, nullptr);
  const Platform::GfxPixels before = texture->ReadLevel(0);
  // x 4 and y 2 are the first coordinates past the edges, which a check with <= in place of <
  // would let through.
  for (const auto& [x, y] : {std::pair{-1, 0}, {4, 0}, {0, 2}, {0, -1}, {1000000, 1000000}}) {
    SetTexturePixel(texture.get(), x, y, 9, 9, 9, 9);
    std::uint8_t red = 5, green = 5, blue = 5, alpha = 5;
    GetTexturePixel(texture.get(), x, y, red, green, blue, alpha);
    EXPECT_EQ(red + green + blue, 0) << x << "," << y;
    EXPECT_EQ(alpha, 5);
  }
  EXPECT_EQ(texture->ReadLevel(0).rgba, before.rgba);
  std::uint8_t red = 5, green = 5, blue = 5, alpha = 5;
  GetTexturePixel(nullptr, 0, 0, red, green, blue, alpha);
  EXPECT_EQ(red, 0);
  SetTexturePixel(nullptr, 0, 0, 1, 1, 1, 1);
}

TEST_F(TexelAccessTest, ALockHeldForManyTexelsActsAsTheOneTexelCalls) {
  for (const GfxFormat format : {GfxFormat::R5G6B5, GfxFormat::A4R4G4B4, GfxFormat::A8R8G8B8}) {
    auto locked = MakeTexture(format), single = MakeTexture(format);
    ASSERT_NE(locked, nullptr);
    {
      // The inner block ends the lock before ReadLevel compares the two textures.
      TSarvoTexelLock texels(locked.get());
      EXPECT_EQ(texels.Width(), 4);
      EXPECT_EQ(texels.Height(), 2);
      for (int x = -1; x <= 4; ++x) {
        for (int y = -1; y <= 2; ++y) {
          // The loops run one step past each edge, and the value still fits a byte: it goes from 3
          // at (-1, -1) to 254 at (4, 2).
          const auto value = static_cast<std::uint8_t>(40 * x + 17 * y + 60);
          texels.Set(x, y, value, 255 - value, value / 2, 0x7F);
          SetTexturePixel(single.get(), x, y, value, 255 - value, value / 2, 0x7F);
        }
      }
      std::array<std::uint8_t, 4> read{1, 1, 1, 0x33};
      texels.Get(3, 1, read[0], read[1], read[2], read[3]);
      std::array<std::uint8_t, 4> expected{1, 1, 1, 0x33};
      GetTexturePixel(single.get(), 3, 1, expected[0], expected[1], expected[2], expected[3]);
      EXPECT_EQ(read, expected);
    }
    EXPECT_EQ(locked->ReadLevel(0).rgba, single->ReadLevel(0).rgba) << static_cast<int>(format);
  }
  TSarvoTexelLock none(nullptr);
  std::uint8_t red = 5, green = 5, blue = 5, alpha = 5;
  none.Get(0, 0, red, green, blue, alpha);
  none.Set(0, 0, 1, 1, 1, 1);
  EXPECT_EQ(red + green + blue, 0);
}

// Corners run clockwise from the top left. Corners 1 and 2 gain half a unit in x, corners 2 and 3
// in y, so 100 becomes 100.5 while the left and top edges stay at 0.
TEST(SarvoRenderer, PositionsMoveTheRightAndBottomEdgesOut) {
  TSarvoRenderer quad;
  quad.SetPositions(0, 0, 100, 0, 100, 100, 0, 100);
  const std::array<std::pair<float, float>, 4> expected{
      {{0, 0}, {100.5f, 0}, {100.5f, 100.5f}, {0, 100.5f}}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(quad.Vertices()[i].x, expected[i].first) << i;
    EXPECT_EQ(quad.Vertices()[i].y, expected[i].second) << i;
    EXPECT_EQ(quad.Vertices()[i].z, 0.0f);
    EXPECT_EQ(quad.Vertices()[i].rhw, 1.0f);
  }
}

// The vertical flag gives corner i pair 3 - i, the horizontal flag swaps 0 with 1 and 2 with 3,
// and both together give the opposite corner, (i + 2) % 4.
TEST(SarvoRenderer, FlagsChooseWhichPairEachCornerTakes) {
  struct Case {
    bool vertical;
    bool horizontal;
    std::array<int, 4> pairs;
  };
  const Case cases[] = {
      {false, false, {0, 1, 2, 3}},
      {true, false, {3, 2, 1, 0}},
      {false, true, {1, 0, 3, 2}},
      {true, true, {2, 3, 0, 1}},
  };
  for (const Case& c : cases) {
    TSarvoRenderer quad;
    quad.FlipHorizontal = c.horizontal;
    quad.SetFlipVertical(c.vertical);
    // Pair i is (i, 10 + i), so each corner shows which pair it took.
    quad.SetTexCoords(0, 10, 1, 11, 2, 12, 3, 13);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(quad.Vertices()[i].u, static_cast<float>(c.pairs[i])) << c.vertical << c.horizontal;
      EXPECT_EQ(quad.Vertices()[i].v, static_cast<float>(10 + c.pairs[i]));
    }
  }
}

TEST(SarvoRenderer, HorizontalWaitsForTheNextCoordinatesVerticalActsAtOnce) {
  TSarvoRenderer quad;
  quad.SetTexCoords(0, 0, 1, 0, 1, 1, 0, 1);
  quad.FlipHorizontal = true;
  EXPECT_EQ(quad.Vertices()[0].u, 0.0f) << "the horizontal flag alone changes nothing";
  quad.FlipHorizontal = false;
  quad.SetFlipVertical(true);
  EXPECT_EQ(quad.Vertices()[0].v, 1.0f) << "upside down at once";
}

TEST(SarvoRenderer, InitializeWithoutAScreenDoesNothing) {
  TSarvoRenderer quad;
  // These colors differ from the white that Initialize sets with a device, so the 3 read back
  // below shows that it returned before touching the quad.
  quad.SetColors(1, 2, 3, 4);
  quad.Initialize();
  EXPECT_EQ(quad.Device(), nullptr);
  EXPECT_EQ(quad.Vertices()[2].color, 3u);
}

TEST(SarvoRenderer, InitializeSetsTheDefaultQuadFromTheScreensDevice) {
  Platform::Form form("quad", 64, 48);
  TSarvoScreen screen(&form, Platform::GfxSystem::Create());
  screen.Width = 64;
  screen.Height = 48;
  screen.Initialize();
  ASSERT_NE(screen.Device(), nullptr);
  TSarvoRenderer quad;
  // Initialize takes the device from the screen, so the screen must be initialized and set before
  // it is called.
  quad.SetScreen(&screen);
  quad.Initialize();
  EXPECT_EQ(quad.Device(), screen.Device());
  EXPECT_EQ(quad.Vertices()[2].x, 100.5f);
  EXPECT_EQ(quad.Vertices()[2].u, 1.0f);
  EXPECT_EQ(quad.Vertices()[3].color, 0xFFFFFFFFu);
}

TEST(SarvoPrimitives, HoldsItsVerticesAndFollowsTheOwnersScreen) {
  Platform::Form form("primitives", 64, 48);
  auto primitives = std::make_unique<TSarvoPrimitives>(&form);
  ASSERT_EQ(primitives->Vertices().size(), TSarvoPrimitives::kVertexCount);
  EXPECT_TRUE(primitives->Filled);
  EXPECT_EQ(primitives->Vertices()[2].u, 1.0f);
  EXPECT_EQ(primitives->Vertices()[2].v, 1.0f);
  EXPECT_EQ(primitives->Vertices()[3].u, 0.0f);
  EXPECT_EQ(primitives->Vertices().back().rhw, 1.0f);
  EXPECT_EQ(primitives->SarvoScreen(), nullptr);
  {
    // The primitives are older than this screen and still find it when it joins their owner. The
    // block then destroys the screen while they live on, when a kept pointer would dangle.
    TSarvoScreen screen(&form, Platform::GfxSystem::Create());
    EXPECT_EQ(primitives->SarvoScreen(), &screen);
  }
  EXPECT_EQ(primitives->SarvoScreen(), nullptr) << "a removed screen is forgotten";
}

}  // namespace
