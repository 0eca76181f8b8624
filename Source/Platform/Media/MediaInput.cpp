/*
 * Opens a container for FFmpeg's demuxer and serves its reads and seeks through two callbacks. The
 * constructor opens the file and probes its streams; after that, demuxer calls made on Format()
 * come back into ReadPacket and SeekTo with this object as the opaque pointer. Both callbacks
 * share the read position at_, and ReadPacket also draws down the allowance readsLeft_.
 */
#include "Platform/Media/MediaInput.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cerrno>
#include <utility>

#include "Platform/Media/MediaError.h"
#include "Platform/Media/MemorySeek.h"

namespace Platform {

namespace {
constexpr int kIoBufferBytes = 32768;
}

MediaInput::MediaInput(ReadOnlyFile file) : file_(std::move(file)) {
  try {
    Open();
  } catch (...) {
    // A destructor does not run for an object whose constructor threw, so whatever Open made is
    // freed here.
    Release();
    throw;
  }
}

MediaInput::~MediaInput() { Release(); }

void MediaInput::Open() {
  auto* ioBuffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  io_ = avio_alloc_context(ioBuffer, kIoBufferBytes, 0, this, &MediaInput::ReadPacket, nullptr,
                           &MediaInput::SeekTo);
  if (!io_) {
    av_free(ioBuffer);
    throw MediaError("out of memory");
  }
  format_ = avformat_alloc_context();
  if (!format_) throw MediaError("out of memory");
  format_->pb = io_;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  // A failed open frees the context and leaves the pointer null.
  if (avformat_open_input(&format_, nullptr, nullptr, nullptr) < 0)
    throw MediaError("not a media file");
  if (avformat_find_stream_info(format_, nullptr) < 0) throw MediaError("no streams");
}

void MediaInput::Release() {
  avformat_close_input(&format_);
  // avio_context_free leaves the buffer alone. It is freed through the context because FFmpeg may
  // have swapped the one Open allocated for another.
  if (io_) av_freep(&io_->buffer);
  avio_context_free(&io_);
}

int MediaInput::ReadPacket(void* opaque, std::uint8_t* to, int size) {
  auto& input = *static_cast<MediaInput*>(opaque);
  // With 1000 bytes of allowance left, a request for 32768 is cut to 1000, and the next one asks
  // for none.
  const std::uint64_t wanted =
      std::min(static_cast<std::uint64_t>(std::max(size, 0)), input.readsLeft_);
  const std::int64_t count = input.file_.ReadAt(input.at_, {to, static_cast<std::size_t>(wanted)});
  if (count < 0) return AVERROR(EIO);
  if (count == 0) return AVERROR_EOF;
  input.at_ += static_cast<std::uint64_t>(count);
  input.readsLeft_ -= static_cast<std::uint64_t>(count);
  return static_cast<int>(count);
}

std::int64_t MediaInput::SeekTo(void* opaque, std::int64_t offset, int whence) {
  auto& input = *static_cast<MediaInput*>(opaque);
  const std::int64_t target =
      MemorySeek(static_cast<std::int64_t>(input.at_),
                 static_cast<std::int64_t>(input.file_.Size()), offset, whence, false);
  // AVSEEK_SIZE only asks for the size, so the position must not move. A seek gives back no
  // allowance.
  if (target >= 0 && (whence & AVSEEK_SIZE) == 0) input.at_ = static_cast<std::uint64_t>(target);
  return target;
}

}  // namespace Platform
