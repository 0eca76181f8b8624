// Decodes the primary video stream of a media file held in memory (any container and codec FFmpeg
// reads) one frame at a time, always one frame ahead of the frame it shows, so that its user knows
// when the next frame is due; converts the frame it shows with libswscale into 32-bit texels
// (red, green, blue, alpha in memory: the device's A8B8G8R8, which GL takes as it is) at the
// video's own size.
// Depends on FFmpeg (libavformat, libavcodec, libswscale) and MediaInput.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Media/MediaError.h"

namespace Platform {

class VideoDecoder {
 public:
  // Raises MediaError when the bytes hold no video stream whose first frame decodes, or one wider
  // or taller than 4096 texels.
  explicit VideoDecoder(std::string fileBytes);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  int Width() const;
  int Height() const;
  // Seconds one frame lasts, from the stream's frame rate (1/25 when it gives none).
  double FrameDuration() const;

  // Whether a frame has been decoded ahead of the one shown, and its time in seconds from the
  // start of the stream.
  bool HasNextFrame() const;
  double NextFrameTime() const;
  // The frame ahead becomes the one shown and the following one is decoded; false, with nothing
  // changed, when there is no frame ahead.
  bool Advance();
  // The time of the frame shown; -1 before the first Advance.
  double FrameTime() const;
  // Back to the start: the stream's first frame is decoded ahead; the frame shown stays.
  void Rewind();

  // Writes the frame shown into rows of Width() texels, `pitch` bytes apart; false (nothing
  // written) before the first Advance.
  bool ConvertFrame(std::uint8_t* texels, int pitch);
  // Whether the frame shown carries alpha of its own; a frame without gets full alpha in every
  // texel ConvertFrame writes.
  bool FrameHasAlpha() const;

  // Frames decoded since opening, for the performance rule of one decode per video frame.
  std::int64_t DecodedFrames() const;

 private:
  struct State;
  // Decodes the next frame of the stream into the frame ahead; false at the end of the stream.
  bool DecodeAhead();
  std::unique_ptr<State> state_;
};

}  // namespace Platform
