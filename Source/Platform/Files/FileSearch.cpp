/*
 * Reads a folder entry by entry and marks the plain folders among them.
 */
#include "Platform/Files/FileSearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace Platform {
namespace {

bool IsHiddenName(const std::string& name) {
  // The entries "." and ".." begin with a dot but do not count as hidden.
  return name.size() > 1 && name.front() == '.' && name != "..";
}

bool IsPlainDirectory(const std::filesystem::path& path, const std::string& name) {
  struct stat status {};
  // lstat looks at a link itself, so a link to a folder fails the directory test below.
  if (lstat(path.c_str(), &status) != 0) return false;
  return S_ISDIR(status.st_mode) && (status.st_mode & S_IWUSR) != 0 && !IsHiddenName(name);
}

}  // namespace

std::vector<DirectoryEntry> ListDirectory(const std::filesystem::path& folder) {
  std::vector<DirectoryEntry> entries;
  // The deleter is not called for a null pointer, so a failed opendir needs no closing.
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), closedir);
  if (!directory) return entries;
  while (const dirent* entry = readdir(directory.get())) {
    std::string name = entry->d_name;
    const bool plain = IsPlainDirectory(folder / name, name);
    entries.push_back({std::move(name), plain});
  }
  return entries;
}

}  // namespace Platform
