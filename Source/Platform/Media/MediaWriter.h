// Writes encoded streams into a media file image in memory: a muxer of FFmpeg's over a seekable
// output (muxers go back to fill in lengths and indexes at the end), fed by encoders the caller
// has configured, their packets interleaved by time. The data generator, the tests and the
// benchmarks make their sound and video files with it; the game itself only reads media.
// Depends on FFmpeg (libavformat, libavcodec).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVCodec;

namespace Platform {

class MediaWriter {
 public:
  MediaWriter() = default;
  ~MediaWriter();
  MediaWriter(const MediaWriter&) = delete;
  MediaWriter& operator=(const MediaWriter&) = delete;

  // A container of the named muxer ("flac", "avi") and an encoder context for the codec of its
  // stream 0, which the caller fills in before Open; false when FFmpeg has neither. Output is
  // bit-exact.
  bool Create(const char* muxer, const AVCodec* codec);
  // Another stream after the ones made so far, before Open; its index, -1 without the codec.
  int AddStream(const AVCodec* codec);
  AVCodecContext* Codec(int stream = 0) const {
    return stream >= 0 && static_cast<std::size_t>(stream) < streams_.size()
               ? streams_[static_cast<std::size_t>(stream)].codec
               : nullptr;
  }
  // Opens the encoders, adds their streams and writes the header.
  bool Open();
  // Encodes one frame (none: the end) of a stream and writes the packets that come out.
  bool Send(const AVFrame* frame, int stream = 0);
  // Encodes interleaved 16-bit samples into a stream whose encoder takes packed 16-bit samples,
  // in frames of the encoder's size; they follow the samples sent to the stream before.
  bool SendSamples(std::span<const std::int16_t> interleaved, int stream = 0);
  // Flushes the encoders and writes the trailer; the file's bytes, empty on failure.
  std::vector<std::uint8_t> Finish();

 private:
  struct Stream {
    AVCodecContext* codec = nullptr;
    std::int64_t samplesSent = 0;  // per channel: the next audio frame's time
  };
  static int Write(void* opaque, std::uint8_t* from, int size);
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);

  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  std::vector<Stream> streams_;
  AVPacket* packet_ = nullptr;
  AVFrame* samples_ = nullptr;  // the frame SendSamples fills
};

}  // namespace Platform
