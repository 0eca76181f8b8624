// A regular file opened for reading at any offset, for the readers that take only the parts of a
// file they need (a WAV's chunks, a media file that FFmpeg streams) instead of reading it whole.
// Reads at an offset keep no position of their own, so two threads may read one file.
// Depends on POSIX file calls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace Platform {

class ReadOnlyFile {
 public:
  // None when the path names no regular file or it cannot be opened.
  static std::optional<ReadOnlyFile> Open(const std::filesystem::path& path);
  ~ReadOnlyFile();
  ReadOnlyFile(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // The file's size when it was opened.
  std::uint64_t Size() const { return size_; }
  // Fills `to` from the offset on and answers the bytes read, fewer only at the end of the file;
  // -1 when reading fails.
  std::int64_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> to) const;

 private:
  ReadOnlyFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
  int descriptor_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace Platform
