// Shared helpers for the test programs (whose main() selects the headless drivers): a temporary
// folder that stands in for the game's base folder, and fixture files of the repository.
#pragma once

#include <filesystem>
#include <string>

namespace ZindarTest {

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The folder as the engine spells a base path: with a trailing separator.
  std::string BasePath() const { return path_.string() + "/"; }
  void WriteFile(const std::string& relative, const std::string& contents) const;
  std::string ReadFile(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

// The text of a file of the repository (fixtures), by path relative to its root.
std::string ReadSourceFile(const std::string& relative);

}  // namespace ZindarTest
