// An append-only store of text lines kept in an unlinked temporary file, so that a store that
// grows all through a long run costs disk space rather than memory. The system removes the file
// when it is closed or the process ends, however it ends.
#pragma once

#include <cstdio>
#include <memory>
#include <ostream>
#include <string_view>

namespace Platform {

class LineSpillFile {
 public:
  LineSpillFile();

  // False when no temporary file could be made; nothing is stored then.
  bool Usable() const { return file_ != nullptr; }
  // The line must hold no line break; it is stored followed by one.
  void Append(std::string_view line);
  // Every stored line in order, each followed by "\n"; false when reading or writing failed.
  bool CopyTo(std::ostream& out);

 private:
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

}  // namespace Platform
