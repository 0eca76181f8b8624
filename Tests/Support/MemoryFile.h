// Bytes as a file of their own that lives in memory (memfd) and is named through /proc, for tests
// and fuzz targets of readers that open files; the file goes with the object.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "Platform/Files/ReadOnlyFile.h"

namespace ZindarTest {

class MemoryFile {
 public:
  explicit MemoryFile(std::string_view bytes) : descriptor_(memfd_create("zindar", MFD_CLOEXEC)) {
    if (descriptor_ < 0) std::abort();
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t written = write(descriptor_, bytes.data() + done, bytes.size() - done);
      if (written <= 0) std::abort();
      done += static_cast<std::size_t>(written);
    }
  }
  ~MemoryFile() { close(descriptor_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Grows the file to `size` bytes with zeros that take no memory, so a test can have a reader
  // meet a file far larger than it could ever read.
  void ExtendTo(std::uint64_t size) {
    if (ftruncate(descriptor_, static_cast<off_t>(size)) != 0) std::abort();
  }

  std::filesystem::path Path() const { return "/proc/self/fd/" + std::to_string(descriptor_); }
  // A reader's own opening of the file, which outlives this object.
  Platform::ReadOnlyFile Open() const {
    std::optional<Platform::ReadOnlyFile> file = Platform::ReadOnlyFile::Open(Path());
    if (!file) std::abort();
    return std::move(*file);
  }

 private:
  int descriptor_;
};

// The bytes opened as a file, for readers that take one.
inline Platform::ReadOnlyFile FileOfBytes(std::string_view bytes) {
  return MemoryFile(bytes).Open();
}

}  // namespace ZindarTest
