// A media file opened by FFmpeg's demuxer through custom I/O: FFmpeg reads and seeks through the
// file this object holds, a piece at a time, so a file is never read whole and no name ever
// reaches FFmpeg's own file or network protocols. The audio and the video decoders both read
// their packets from one.
// Depends on FFmpeg (libavformat) and Platform/Files' read-only file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Files/ReadOnlyFile.h"

struct AVFormatContext;
struct AVIOContext;

namespace Platform {

class MediaInput {
 public:
  // Raises MediaError when the file is no media file FFmpeg reads or holds no streams.
  explicit MediaInput(ReadOnlyFile file);
  ~MediaInput();
  MediaInput(const MediaInput&) = delete;
  MediaInput& operator=(const MediaInput&) = delete;

  AVFormatContext* Format() const { return format_; }

  // Lets FFmpeg read this many more bytes before the file seems to end, until the next allowance,
  // so that a demuxer searching junk for its next packet gives up within one decode's worth
  // instead of scanning the rest of a huge file. Opening has kOpenReadAllowance.
  void AllowReads(std::uint64_t bytes) { readsLeft_ = bytes; }
  static constexpr std::uint64_t kOpenReadAllowance = 64ull << 20;

 private:
  void Open();
  void Release();
  static int ReadPacket(void* opaque, std::uint8_t* to, int size);
  static std::int64_t SeekTo(void* opaque, std::int64_t offset, int whence);

  ReadOnlyFile file_;
  std::uint64_t at_ = 0;
  std::uint64_t readsLeft_ = kOpenReadAllowance;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
};

}  // namespace Platform
