// Encodes frames that the caller draws into an AVI file image with FFmpeg's MPEG-4 part 2 encoder
// (which Debian's FFmpeg both writes and reads), for the data generator, the tests and the
// benchmarks. The same frames always give the same bytes.
// Depends on MediaWriter, FFmpeg (libavcodec) and libswscale.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Platform {

struct VideoFrames {
  int width = 0;   // even
  int height = 0;  // even
  int framesPerSecond = 25;
  int frameCount = 0;
  // Fills one frame's texels: rows top-down, four bytes red, green, blue, alpha per texel.
  std::function<void(int frame, std::vector<std::uint8_t>& rgba)> draw;
};

// Empty when the encoder is missing or refuses the frames.
std::vector<std::uint8_t> EncodeVideo(const VideoFrames& frames);

}  // namespace Platform
