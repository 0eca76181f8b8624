/*
 * Works out by arithmetic alone where a seek lands; the caller moves its own position.
 */
#include "Platform/Media/MemorySeek.h"

#include <cstdio>

extern "C" {
#include <libavformat/avio.h>
}

namespace Platform {

std::int64_t MemorySeek(std::int64_t at, std::int64_t size, std::int64_t offset, int whence,
                        bool allowPastEnd) {
  std::int64_t target = 0;
  // The force flag may be combined with any kind, so it is masked off first.
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return size;
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = at + offset; break;
    case SEEK_END: target = size + offset; break;
    default: return -1;
  }
  // At 10 of 100, moving by 95 gives 105: refused for readers, kept for writers.
  if (target < 0 || (!allowPastEnd && target > size)) return -1;
  return target;
}

}  // namespace Platform
