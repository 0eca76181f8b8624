// Writes one encoded stream into a media file image in memory: a muxer of FFmpeg's over a
// seekable output (muxers go back to fill in lengths and indexes at the end), fed by an encoder
// the caller has configured. The data generator, the tests and the benchmarks make their sound
// and video files with it; the game itself only reads media.
// Depends on FFmpeg (libavformat, libavcodec).
#pragma once

#include <cstdint>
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

  // A container of the named muxer ("flac", "avi") and an encoder context for the codec, which
  // the caller fills in before Open; false when FFmpeg has neither. Output is bit-exact.
  bool Create(const char* muxer, const AVCodec* codec);
  AVCodecContext* Codec() const { return codec_; }
  // Opens the encoder, adds its stream and writes the header.
  bool Open();
  // Encodes one frame (none: the end) and writes the packets that come out.
  bool Send(const AVFrame* frame);
  // Flushes the encoder and writes the trailer; the file's bytes, empty on failure.
  std::vector<std::uint8_t> Finish();

 private:
  static int Write(void* opaque, std::uint8_t* from, int size);
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);

  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
};

}  // namespace Platform
