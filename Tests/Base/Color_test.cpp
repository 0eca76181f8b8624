// The base colors: four reals packed into an ARGB word by the clamping and rounding rule, and
// the bytes of a packed word.
#include "Base/Color.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorTest, ComponentsClampAndRoundHalfUp) {
  const struct {
    float value;
    std::uint8_t byte;
  } cases[] = {
      {0, 0},     {1, 255},    {1.5f, 255},   {-0.25f, 0}, {0.5f, 128},
      {0.2f, 51}, {0.004f, 1}, {0.999f, 255}, {0.001f, 0}, {254.4f / 255, 254},
  };
  for (const auto& c : cases) EXPECT_EQ(Base::ColorByte(c.value), c.byte) << c.value;
}

TEST(ColorTest, PacksAlphaRedGreenBlueFromTheTopByteDown) {
  EXPECT_EQ(Base::PackColor({1, 0.5f, 0, 0}), 0x00FF8000u);
  EXPECT_EQ(Base::PackColor({0, 0, 1, 2}), 0xFF0000FFu);
  EXPECT_EQ(Base::PackArgb(0x44, 0x11, 0x22, 0x33), 0x44112233u);
  constexpr Base::PackedColor packed = 0x80402010u;
  EXPECT_EQ(Base::AlphaOf(packed), 0x80);
  EXPECT_EQ(Base::RedOf(packed), 0x40);
  EXPECT_EQ(Base::GreenOf(packed), 0x20);
  EXPECT_EQ(Base::BlueOf(packed), 0x10);
}

}  // namespace
