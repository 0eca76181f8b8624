// Decodes the primary video stream of a media file (any container and codec FFmpeg reads),
// streamed from the file as it plays, one frame at a time, always one frame ahead of the frame it
// shows, so that its user knows when the next frame is due; converts the frame it shows with
// libswscale into 32-bit texels (red, green, blue, alpha in memory: the device's A8B8G8R8, which
// GL takes as it is) at the video's own size. A thread the decoder owns decodes the frame after
// the frame ahead, so the caller's thread only converts and uploads the frame shown while the next
// one decodes. Having that frame ready before it is due is what lets the caller ask for the next
// frame's time right after an advance without waiting; every answer is the one a decode on the
// caller's thread gives.
// Depends on FFmpeg (libavformat, libavcodec, libswscale), MediaInput and StreamDecoding.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Files/ReadOnlyFile.h"
#include "Platform/Media/MediaError.h"

namespace Platform {

class VideoDecoder {
 public:
  // Raises MediaError when the file holds no video stream whose first frame decodes, or one wider
  // or taller than 4096 texels; the first frame is decoded before the constructor returns.
  explicit VideoDecoder(ReadOnlyFile file);
  // Waits for a decode in flight and ends the decoding thread.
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
  // The frame ahead becomes the one shown (after waiting for its following frame's decode, which
  // becomes the frame ahead) and the decoding thread starts on the frame after it; false, with
  // nothing changed, when there is no frame ahead. A stream that ends or breaks down in a decode
  // has no frame ahead from then on.
  bool Advance();
  // The time of the frame shown; -1 before the first Advance.
  double FrameTime() const;
  // Back to the start: the stream's first frame is decoded ahead before it returns; the frame
  // shown stays.
  void Rewind();

  // Writes the frame shown into rows of Width() texels, `pitch` bytes apart; false (nothing
  // written) before the first Advance.
  bool ConvertFrame(std::uint8_t* texels, int pitch);
  // Whether the frame shown carries alpha of its own; a frame without gets full alpha in every
  // texel ConvertFrame writes.
  bool FrameHasAlpha() const;

  // Frames decoded since opening (the frame after the frame ahead included), for the performance
  // rule of one decode per video frame; waits for the decode in flight.
  std::int64_t DecodedFrames() const;

 private:
  struct Slot;
  struct State;
  // Decodes the stream's next frame into the slot; false at the end of the stream. Runs on the
  // decoding thread, or on the caller's while no decode is in flight.
  bool DecodeInto(Slot& slot);
  void RunDecodingThread();
  // Hands the decode of the frame after the frame ahead to the decoding thread.
  void StartDecodingFollowing();
  // Returns once no decode is in flight; from then on the caller's thread holds the codec, the
  // demuxer and the following frame until the next StartDecodingFollowing.
  void WaitForDecode() const;
  std::unique_ptr<State> state_;
};

}  // namespace Platform
