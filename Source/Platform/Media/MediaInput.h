// A media file held in memory, opened by FFmpeg's demuxer through custom I/O: reads and seeks stay
// inside the block, so no name ever reaches FFmpeg's own file or network protocols. The audio and
// the video decoders both read their packets from one.
// Depends on FFmpeg (libavformat).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVIOContext;

namespace Platform {

class MediaInput {
 public:
  // Raises MediaError when the bytes are no media file FFmpeg reads or hold no streams.
  explicit MediaInput(std::string fileBytes);
  ~MediaInput();
  MediaInput(const MediaInput&) = delete;
  MediaInput& operator=(const MediaInput&) = delete;

  AVFormatContext* Format() const { return format_; }

 private:
  void Open();
  void Release();
  static int ReadPacket(void* opaque, std::uint8_t* to, int size);
  static std::int64_t SeekTo(void* opaque, std::int64_t offset, int whence);

  std::string bytes_;
  std::size_t at_ = 0;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
};

}  // namespace Platform
