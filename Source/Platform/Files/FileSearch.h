// The entries of a folder as a directory search finds them: every entry, "." and ".." and hidden
// ones included, in the order the file system gives them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Platform {

struct DirectoryEntry {
  std::string name;
  // A folder with no further attributes. Windows attributes have no exact counterpart here: a
  // symbolic link stands for a reparse point, a dot name for a hidden entry and a folder its
  // owner cannot write for a read-only one, and none of those is plain.
  bool plainDirectory = false;
};

// Empty when the folder cannot be read.
std::vector<DirectoryEntry> ListDirectory(const std::filesystem::path& folder);

}  // namespace Platform
