// Decodes the audio of a media file (any container and codec FFmpeg reads), streamed from the file
// as it plays, into interleaved 16-bit stereo at 44100 samples per second, from the start or from
// a position.
// Depends on FFmpeg (libavformat, libavcodec, libswresample).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "Platform/Files/ReadOnlyFile.h"
#include "Platform/Media/MediaError.h"

namespace Platform {

class AudioDecoder {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  // Raises MediaError when the file holds no audio stream that decodes, or one faster than
  // 384000 samples per second.
  explicit AudioDecoder(ReadOnlyFile file);
  ~AudioDecoder();
  AudioDecoder(const AudioDecoder&) = delete;
  AudioDecoder& operator=(const AudioDecoder&) = delete;

  // Fills out with whole frames (kChannels samples each); answers the frames written, 0 only at
  // the end of the stream.
  std::size_t Read(std::span<std::int16_t> out);
  // Goes on from the given time in seconds (0 rewinds).
  void Seek(double seconds);
  // The stream's length in seconds, 0 when the file does not say.
  double Duration() const;

 private:
  struct State;
  // Decodes the next packet's samples into the pending queue; false at the end of the stream.
  bool DecodeMore();
  std::unique_ptr<State> state_;
};

}  // namespace Platform
