/*
 * Owns one POSIX descriptor and reads through it by offset. Open hands out an object only once the
 * descriptor is known to be a regular file, and moving passes the descriptor on, leaving -1 behind
 * so that it is closed once.
 */
#include "Platform/Files/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace Platform {

// Without O_NONBLOCK, opening a named pipe would wait for a writer; on a regular file it changes
// nothing.
std::optional<ReadOnlyFile> ReadOnlyFile::Open(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return std::nullopt;
  struct stat status {};
  // The check asks the open descriptor, not the path, so it describes the very file that will be
  // read even if the path changes meanwhile.
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return std::nullopt;
  }
  return ReadOnlyFile(descriptor, static_cast<std::uint64_t>(status.st_size));
}

ReadOnlyFile::~ReadOnlyFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    size_ = other.size_;
  }
  return *this;
}

std::int64_t ReadOnlyFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> to) const {
  std::size_t done = 0;
  while (done < to.size()) {
    // One pread may deliver less than asked, so the loop continues from offset + done until the
    // span is full.
    const ssize_t read =
        ::pread(descriptor_, to.data() + done, to.size() - done, static_cast<off_t>(offset + done));
    if (read == 0) break;
    if (read < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += static_cast<std::size_t>(read);
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace Platform
