/*
 * Copies a regular file into a string byte for byte, with no line-end translation.
 */
#include "Platform/Files/FileText.h"

#include <fstream>
#include <sstream>

namespace Platform {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file sets only the fail bit of the string stream, so it still gives an empty string.
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

}  // namespace Platform
