#include "Platform/Files/PathResolver.h"

#include <string>
#include <vector>

#include "Base/TextRules.h"

namespace Platform {

using Base::EqualsIgnoringCase;

namespace {

namespace fs = std::filesystem;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string_view LastComponent(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

// The components of a relative name with "." and ".." applied; empty when the name is refused.
// Climbing is applied to the text, never to the file system, so a link cannot lead out either.
std::optional<std::vector<std::string>> NormalizedComponents(std::string_view name) {
  if (!name.empty() && IsSeparator(name.front())) return std::nullopt;
  // A colon marks a drive letter or a stream name; a zero character would cut the name short.
  if (name.find_first_of(std::string_view(":\0", 2)) != std::string_view::npos) return std::nullopt;
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view component = name.substr(start, end - start);
    if (component == "..") {
      if (components.empty()) return std::nullopt;
      components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.emplace_back(component);
    }
    start = end + 1;
  }
  return components;
}

// The entry of a folder with the given name: the exact spelling first, otherwise the
// alphabetically first entry that differs only in letter case, so the choice does not depend on
// the order of the folder.
std::optional<fs::path> FindEntry(const fs::path& folder, const std::string& name) {
  std::error_code error;
  fs::path exact = folder / name;
  if (fs::exists(exact, error)) return exact;
  std::optional<std::string> match;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::string candidate = entry->path().filename().string();
    if (EqualsIgnoringCase(candidate, name) && (!match || candidate < *match)) match = candidate;
  }
  if (!match) return std::nullopt;
  return folder / *match;
}

// Walks the folders of the components from the base folder; every one must be a folder.
std::optional<fs::path> ResolveFolders(const fs::path& baseFolder,
                                       const std::vector<std::string>& components,
                                       std::size_t count) {
  std::error_code error;
  if (baseFolder.empty() || !fs::is_directory(baseFolder, error)) return std::nullopt;
  fs::path folder = baseFolder;
  for (std::size_t index = 0; index < count; ++index) {
    std::optional<fs::path> next = FindEntry(folder, components[index]);
    if (!next || !fs::is_directory(*next, error)) return std::nullopt;
    folder = *next;
  }
  return folder;
}

}  // namespace

std::optional<fs::path> ResolveExistingPath(const fs::path& baseFolder,
                                            std::string_view windowsName) {
  const auto components = NormalizedComponents(windowsName);
  if (!components) return std::nullopt;
  if (components->empty()) return ResolveFolders(baseFolder, *components, 0);
  const auto folder = ResolveFolders(baseFolder, *components, components->size() - 1);
  if (!folder) return std::nullopt;
  return FindEntry(*folder, components->back());
}

std::optional<fs::path> ResolveNewFilePath(const fs::path& baseFolder,
                                           std::string_view windowsName) {
  const std::string_view last = LastComponent(windowsName);
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  const auto components = NormalizedComponents(windowsName);
  if (!components) return std::nullopt;
  const auto folder = ResolveFolders(baseFolder, *components, components->size() - 1);
  if (!folder) return std::nullopt;
  std::optional<fs::path> existing = FindEntry(*folder, components->back());
  return existing ? *existing : *folder / components->back();
}

}  // namespace Platform
