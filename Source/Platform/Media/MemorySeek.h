// The seek rule of FFmpeg's custom I/O over a block of known size (a file, or memory being
// written), for readers and writers alike.
// Depends on FFmpeg's libavformat (its seek constants).
#pragma once

#include <cstdint>

namespace Platform {

// Where a seek lands in a block of size bytes read or written up to at: the new offset, the size
// for AVSEEK_SIZE, or -1 for an unknown kind or an offset before the start. allowPastEnd lets a
// writer move beyond what it has written.
std::int64_t MemorySeek(std::int64_t at, std::int64_t size, std::int64_t offset, int whence,
                        bool allowPastEnd);

}  // namespace Platform
