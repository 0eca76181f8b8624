// Probes of read-back pixels for the pixel tests: one pixel's channels, and comparisons with a
// tolerance that name the channel and the place. Depends on the platform's pixel block only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "Platform/Gfx/GfxTypes.h"

namespace ZindarTest {

struct Rgba {
  int r, g, b, a;
};

// The pixel at x from the left and y from the top line; a place outside the picture fails the
// test and answers -1 in every channel.
inline Rgba PixelAt(const Platform::GfxPixels& pixels, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * pixels.width + x) * 4;
  if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height || at + 4 > pixels.rgba.size()) {
    ADD_FAILURE() << "no pixel at " << x << "," << y << " in " << pixels.width << "x"
                  << pixels.height;
    return {-1, -1, -1, -1};
  }
  return {pixels.rgba[at], pixels.rgba[at + 1], pixels.rgba[at + 2], pixels.rgba[at + 3]};
}

// Red, green and blue each within the tolerance of the wanted value.
inline void ExpectRgbNear(const Platform::GfxPixels& pixels, int x, int y, Rgba want,
                          int tolerance = 2) {
  const Rgba got = PixelAt(pixels, x, y);
  EXPECT_LE(std::abs(got.r - want.r), tolerance) << "red at " << x << "," << y << ": " << got.r;
  EXPECT_LE(std::abs(got.g - want.g), tolerance) << "green at " << x << "," << y << ": " << got.g;
  EXPECT_LE(std::abs(got.b - want.b), tolerance) << "blue at " << x << "," << y << ": " << got.b;
}

// The three colors and alpha each within the tolerance.
inline void ExpectRgbaNear(const Platform::GfxPixels& pixels, int x, int y, Rgba want,
                           int tolerance = 2) {
  ExpectRgbNear(pixels, x, y, want, tolerance);
  const int alpha = PixelAt(pixels, x, y).a;
  EXPECT_LE(std::abs(alpha - want.a), tolerance) << "alpha at " << x << "," << y << ": " << alpha;
}

// The largest difference of red, green or blue between two pictures of one size at any pixel
// (256 when the sizes differ).
inline int LargestRgbDifference(const Platform::GfxPixels& a, const Platform::GfxPixels& b) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return 256;
  int largest = 0;
  for (std::size_t at = 0; at < a.rgba.size(); ++at) {
    if (at % 4 == 3) continue;
    largest = std::max(largest, std::abs(int{a.rgba[at]} - int{b.rgba[at]}));
  }
  return largest;
}

}  // namespace ZindarTest
