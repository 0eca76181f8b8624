// Temporary folders and fixture files for the test programs.
#include "TestEnvironment.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace ZindarTest {

TempFolder::TempFolder() {
  std::random_device seed;
  // The number is random, not reserved, so the name may already be taken; another number is then
  // drawn, up to 100 times.
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate =
        std::filesystem::temp_directory_path() / ("zindar-test-" + std::to_string(seed()));
    // create_directory returns false for a folder that already exists, so path_ never names one
    // that something else made, which the destructor would delete with all its contents.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
  // With an error code, a failed removal is passed over instead of throwing out of the destructor,
  // which would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::WriteFile(const std::string& relative, const std::string& contents) const {
  auto target = path_ / relative;
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary);
  out << contents;
}

std::string TempFolder::ReadFile(const std::string& relative) const {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path_ / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::filesystem::path(ZINDAR_SOURCE_DIR) / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace ZindarTest
