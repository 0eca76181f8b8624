// Encodes frames that the caller draws into an AVI file image with FFmpeg's MPEG-4 part 2 encoder
// (which Debian's FFmpeg both writes and reads), with a sound track of 16-bit PCM beside it when
// the caller gives one, for the data generator, the tests and the benchmarks. The same frames
// and samples always give the same bytes.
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
  // The sound track, interleaved 16-bit samples of soundChannels channels (1 or 2); none when
  // empty. Its packets are interleaved with the frames by time.
  std::vector<std::int16_t> sound;
  int soundRate = 44100;
  int soundChannels = 2;
};

// Empty when the encoder is missing or refuses the frames.
std::vector<std::uint8_t> EncodeVideo(const VideoFrames& frames);

}  // namespace Platform
