// Small videos made in the test itself: every frame one solid color from a table, so that a
// decoded or uploaded frame tells which frame it is, with a sine tone as sound track when asked.
// Encoded by Platform/Media's video encoder.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Media/VideoEncoder.h"
#include "Support/WaveFixture.h"

namespace ZindarTest {

struct FrameColor {
  std::uint8_t red, green, blue;
};

// Colors far apart from each other, and from black, after the encoder's chroma subsampling.
inline constexpr std::array<FrameColor, 6> kFrameColors{{
    {230, 40, 40},
    {40, 200, 40},
    {40, 60, 230},
    {230, 220, 40},
    {200, 40, 210},
    {40, 210, 220},
}};

inline FrameColor ColorOfFrame(int frame) {
  return kFrameColors[static_cast<std::size_t>(frame) % kFrameColors.size()];
}

// The frames of a video whose frame n is colorOf(n) all over.
inline Platform::VideoFrames SolidColorFrames(int width, int height, int frameCount,
                                              int framesPerSecond,
                                              FrameColor (*colorOf)(int) = ColorOfFrame) {
  Platform::VideoFrames frames;
  frames.width = width;
  frames.height = height;
  frames.framesPerSecond = framesPerSecond;
  frames.frameCount = frameCount;
  frames.draw = [colorOf](int frame, std::vector<std::uint8_t>& rgba) {
    const FrameColor color = colorOf(frame);
    for (std::size_t at = 0; at < rgba.size(); at += 4) {
      rgba[at] = color.red;
      rgba[at + 1] = color.green;
      rgba[at + 2] = color.blue;
      rgba[at + 3] = 255;
    }
  };
  return frames;
}

inline std::string EncodedVideo(const Platform::VideoFrames& frames) {
  const std::vector<std::uint8_t> bytes = Platform::EncodeVideo(frames);
  return std::string(bytes.begin(), bytes.end());
}

// A video whose frame n is colorOf(n) all over, as a file's bytes.
inline std::string SolidColorVideo(int width, int height, int frameCount, int framesPerSecond,
                                   FrameColor (*colorOf)(int) = ColorOfFrame) {
  return EncodedVideo(SolidColorFrames(width, height, frameCount, framesPerSecond, colorOf));
}

// The colored frames with a 440 Hz tone of the given peak on both channels as sound track, as
// long as the frames last, at 44100 samples per second, which the sound output plays unchanged.
inline std::string SolidColorVideoWithTone(int width, int height, int frameCount,
                                           int framesPerSecond, int peak) {
  Platform::VideoFrames frames = SolidColorFrames(width, height, frameCount, framesPerSecond);
  const std::string tone =
      ToneSamples(static_cast<float>(frameCount) / framesPerSecond,
                  static_cast<std::uint32_t>(frames.soundRate), frames.soundChannels, 440, peak);
  frames.sound.resize(tone.size() / 2);
  std::memcpy(frames.sound.data(), tone.data(), tone.size());  // little-endian, as the machine
  return EncodedVideo(frames);
}

// Where the chunk of frame n (from 0) starts in a video the encoder made, or npos when the video
// has fewer frames: a place to cut a file inside its frames.
inline std::size_t FrameChunkOffset(const std::string& video, int frame) {
  std::size_t at = video.find("movi");
  for (int chunk = 0; chunk <= frame && at != std::string::npos; ++chunk)
    at = video.find("00dc", at + 1);
  return at;
}

// Whether a texel's color is within the tolerance of the frame's color.
inline bool NearFrameColor(int red, int green, int blue, int frame, int tolerance = 12) {
  const FrameColor color = ColorOfFrame(frame);
  return std::abs(red - color.red) <= tolerance && std::abs(green - color.green) <= tolerance &&
         std::abs(blue - color.blue) <= tolerance;
}

}  // namespace ZindarTest
