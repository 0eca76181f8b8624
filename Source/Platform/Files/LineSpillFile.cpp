#include "Platform/Files/LineSpillFile.h"

namespace Platform {

LineSpillFile::LineSpillFile() : file_(std::tmpfile(), std::fclose) {}

void LineSpillFile::Append(std::string_view line) {
  if (!file_) return;
  std::fwrite(line.data(), 1, line.size(), file_.get());
  std::fputc('\n', file_.get());
}

bool LineSpillFile::CopyTo(std::ostream& out) {
  if (!file_) return false;
  std::FILE* file = file_.get();
  // A stream that was written must be positioned before it is read, and again before the next
  // write; appending always continues at the end.
  if (std::fseek(file, 0, SEEK_SET) != 0) return false;
  char buffer[1 << 16];
  while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, file)) {
    out.write(buffer, static_cast<std::streamsize>(count));
  }
  const bool readFailed = std::ferror(file) != 0;
  std::clearerr(file);
  const bool atEnd = std::fseek(file, 0, SEEK_END) == 0;
  return !readFailed && atEnd && static_cast<bool>(out);
}

}  // namespace Platform
