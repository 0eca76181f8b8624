// Makes the content of each generated file and writes it under an output folder, leaving files
// whose content is already right untouched (so that rebuilding changes no time stamps).
// Depends on GeneratedFiles, WavFile and the platform's image encoders.
#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string_view>

#include "GeneratedFiles.h"

namespace DataGen {

// The path under folder of a Windows-style relative name (backslashes become separators).
std::filesystem::path OutputPathFor(const std::filesystem::path& folder, std::string_view name);

struct WriteSummary {
  int written = 0;
  int unchanged = 0;
  int failed = 0;
};

// Reports each failure as a line on errors.
WriteSummary WriteGeneratedFiles(const std::filesystem::path& folder,
                                 std::span<const GeneratedFile> files, std::ostream& errors);

}  // namespace DataGen
