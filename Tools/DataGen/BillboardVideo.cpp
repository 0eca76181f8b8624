/*
 * Draws each frame of a looping video from its frame number alone and hands the drawing function
 * to the video encoder, which returns the file's bytes. A frame is built in layers that overwrite
 * one another: waves over the full picture, then the jet and its smoke, then the border, which
 * must come last to cover both. Every layer writes through one pixel function that does no bounds
 * check, so the drawing code keeps its coordinates inside the picture.
 */
#include "BillboardVideo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Platform/Media/VideoEncoder.h"

namespace DataGen {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFramesPerSecond = 25;
constexpr int kFrameCount = 100;
constexpr int kBorder = 14;
constexpr float kTwoPi = 6.2831853f;

struct Rgb {
  float red, green, blue;
};

// A fully saturated hue (0 to 1 round the wheel), softened towards white a little.
Rgb Hue(float hue) {
  // Whole turns are dropped, so 1.25 counts as 0.25 and h is 1.5: side 1, halfway along, with pure
  // color {0.5, 1, 0}.
  const float h = (hue - std::floor(hue)) * 6;
  const float rising = h - std::floor(h), falling = 1 - rising;
  static constexpr int kSides = 6;
  const Rgb corners[kSides] = {{1, rising, 0},  {falling, 1, 0}, {0, 1, rising},
                               {0, falling, 1}, {rising, 0, 1},  {1, 0, falling}};
  // A tiny negative hue can round up to a full turn and make h exactly 6; the remainder brings
  // that back to side 0.
  const Rgb pure = corners[static_cast<int>(h) % kSides];
  return {0.15f + 0.8f * pure.red, 0.15f + 0.8f * pure.green, 0.15f + 0.8f * pure.blue};
}

void Put(std::vector<std::uint8_t>& rgba, int x, int y, Rgb color) {
  // x and y must lie inside the picture, and the buffer must hold kWidth x kHeight texels of four
  // bytes, row by row from the top.
  std::uint8_t* texel = rgba.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
  // Clamped first, since converting a float outside the byte's range is undefined.
  texel[0] = static_cast<std::uint8_t>(std::clamp(color.red, 0.0f, 1.0f) * 255);
  texel[1] = static_cast<std::uint8_t>(std::clamp(color.green, 0.0f, 1.0f) * 255);
  texel[2] = static_cast<std::uint8_t>(std::clamp(color.blue, 0.0f, 1.0f) * 255);
  texel[3] = 255;
}

// Waves of color drifting across the picture; the sums of three sine tables keep it cheap.
void DrawWaves(int frame, std::vector<std::uint8_t>& rgba) {
  // Runs from 0 to 0.99. The waves and the palette shift by whole turns as it goes from 0 to 1, so
  // a frame 100 would equal frame 0 and the loop has no jump.
  const float phase = static_cast<float>(frame) / kFrameCount;
  const float turn = kTwoPi * phase;
  std::array<float, kWidth> across;
  std::array<float, kHeight> down;
  std::array<float, kWidth + kHeight> diagonal;
  for (int x = 0; x < kWidth; ++x) across[x] = std::sin(static_cast<float>(x) * 0.021f + turn);
  for (int y = 0; y < kHeight; ++y) down[y] = std::sin(static_cast<float>(y) * 0.034f - 2 * turn);
  for (int d = 0; d < kWidth + kHeight; ++d)
    diagonal[d] = std::sin(static_cast<float>(d) * 0.013f + turn);
  constexpr int kPaletteSize = 256;
  std::array<Rgb, kPaletteSize> palette;
  for (int i = 0; i < kPaletteSize; ++i)
    palette[i] = Hue(static_cast<float>(i) / kPaletteSize * 0.6f + phase);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float wave = (across[x] + down[y] + diagonal[x + y]) / 6 + 0.5f;  // 0 to 1
      // A wave of exactly 1 would give index 256, one past the palette, hence the clamp.
      Put(rgba, x, y, palette[std::clamp(static_cast<int>(wave * kPaletteSize), 0, 255)]);
    }
  }
}

// The jet flies from the left edge to the right one once per loop, bobbing, with its trail.
void DrawJet(int frame, std::vector<std::uint8_t>& rgba) {
  const float phase = static_cast<float>(frame) / kFrameCount;
  const float noseX = -60 + (kWidth + 180) * phase;
  const float centerY = kHeight * 0.5f + 50 * std::sin(kTwoPi * phase);
  constexpr float kLength = 150, kSpan = 70;
  const Rgb white{1, 1, 1}, smoke{0.85f, 0.85f, 0.9f};
  const int top = std::max(0, static_cast<int>(centerY - kSpan));
  const int bottom = std::min(kHeight - 1, static_cast<int>(centerY + kSpan));
  for (int y = top; y <= bottom; ++y) {
    const float offset = std::abs(static_cast<float>(y) - centerY);
    // The delta wing: pointed at the nose, as wide as the span at the tail.
    const float tailX = noseX - kLength;
    // At frame 50 the nose is at 350 and the tail at 200; a row 35 away from the center line ends
    // at 350 - 150 * 0.5 = 275, so it is white from 200 to 275.
    const float wingEnd = noseX - kLength * (offset / kSpan);
    // While the jet is still left of the picture, the end falls below this start and the row draws
    // nothing.
    const int from = std::max(0, static_cast<int>(tailX));
    const int to = std::min(kWidth - 1, static_cast<int>(wingEnd));
    for (int x = from; x <= to; ++x) Put(rgba, x, y, white);
    // Smoke fills the rows near the center line from the left edge up to the tail.
    if (offset < 9) {
      for (int x = 0; x < std::min(kWidth, static_cast<int>(tailX)); ++x) Put(rgba, x, y, smoke);
    }
  }
}

void DrawFrameBorder(std::vector<std::uint8_t>& rgba) {
  const Rgb dark{0.12f, 0.12f, 0.14f};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (x < kBorder || y < kBorder || x >= kWidth - kBorder || y >= kHeight - kBorder)
        Put(rgba, x, y, dark);
    }
  }
}

}  // namespace

std::vector<std::uint8_t> BillboardVideo() {
  Platform::VideoFrames frames;
  frames.width = kWidth;
  frames.height = kHeight;
  frames.framesPerSecond = kFramesPerSecond;
  frames.frameCount = kFrameCount;
  frames.draw = [](int frame, std::vector<std::uint8_t>& rgba) {
    DrawWaves(frame, rgba);
    DrawJet(frame, rgba);
    DrawFrameBorder(rgba);
  };
  return Platform::EncodeVideo(frames);
}

}  // namespace DataGen
