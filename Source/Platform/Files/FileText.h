// Whole files read into memory, for the readers that take their input as text or bytes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Platform {

// The bytes of a regular file; empty when it is missing, a folder, or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace Platform
