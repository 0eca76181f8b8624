// Turns the Windows file names that data files, scripts and console commands carry (backslashes
// or slashes, any letter case) into paths under the game's base folder. Each component is taken
// as written when it exists and otherwise matched without regard to letter case. A name that is
// absolute, root-relative, a network name, carries a drive letter, or climbs above the base folder
// is refused, and the caller treats it as a missing file.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace Platform {

// An existing file or folder; the empty name is the base folder itself.
std::optional<std::filesystem::path> ResolveExistingPath(const std::filesystem::path& baseFolder,
                                                         std::string_view windowsName);

// A file to be written: every folder on the way must exist, the last component may be new (an
// existing entry that differs only in letter case is reused, as Windows would replace it).
std::optional<std::filesystem::path> ResolveNewFilePath(const std::filesystem::path& baseFolder,
                                                        std::string_view windowsName);

}  // namespace Platform
