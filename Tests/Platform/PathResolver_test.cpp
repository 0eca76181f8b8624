/*
 * Checks how Windows-style names, with backslashes and any letter case, are mapped onto real files
 * below a base folder. The fixture fills a temporary folder for each test, and tables pair a name
 * with the path expected relative to it. Relative turns a result into text, so a refusal is
 * compared like any other value. Names that must exist and names of files still to be created go
 * through different calls with different rules.
 */
#include "Platform/Files/PathResolver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class PathResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base.WriteFile("Maps/TestMap.map", "map");
    base.WriteFile("Maps/Sub/Deep.txt", "deep");
    base.WriteFile("Config.cfg", "cfg");
    fs::create_directories(base.Path() / "Empty");
  }

  // The resolved path relative to the base folder, or "(refused)".
  std::string Relative(const std::optional<fs::path>& path) const {
    if (!path) return "(refused)";
    // Works on the text alone, without asking the disk, so the spelling the resolver chose is what
    // gets compared. The base folder itself comes out as ".".
    return path->lexically_normal().lexically_relative(base.Path()).generic_string();
  }

  ZindarTest::TempFolder base;
};

struct ResolveCase {
  const char* name;
  const char* expected;  // relative to the base folder, or "(refused)"
};

TEST_F(PathResolverTest, ResolvesExistingNamesFoldingCaseAndRefusesEscapes) {
  // Dots are folded before the disk is asked, so Maps\Missing\..\TestMap.map is found although
  // Maps/Missing does not exist. Maps\..\..\x goes one folder down and two up, which leaves the
  // base, and is refused. A leading separator or a colon at any place is refused too.
  const ResolveCase cases[] = {
      {"Maps\\TestMap.map", "Maps/TestMap.map"},
      {"MAPS\\testmap.MAP", "Maps/TestMap.map"},
      {"maps/sub\\DEEP.TXT", "Maps/Sub/Deep.txt"},
      {"Maps\\\\Sub\\.\\Deep.txt", "Maps/Sub/Deep.txt"},
      {"Maps\\Sub\\..\\TestMap.map", "Maps/TestMap.map"},
      {"config.cfg", "Config.cfg"},
      {"Maps\\", "Maps"},
      {"", "."},
      {"Maps\\..", "."},
      {"Missing.txt", "(refused)"},
      {"Config.cfg\\x", "(refused)"},
      {"Maps\\Missing\\..\\TestMap.map", "Maps/TestMap.map"},
      {"..", "(refused)"},
      {"..\\..", "(refused)"},
      {"Maps\\..\\..\\x", "(refused)"},
      {"C:\\x", "(refused)"},
      {"c:Config.cfg", "(refused)"},
      {"/etc/passwd", "(refused)"},
      {"\\Config.cfg", "(refused)"},
      {"\\\\server\\share\\x", "(refused)"},
      {"Config.cfg:stream", "(refused)"},
  };
  for (const ResolveCase& test : cases) {
    EXPECT_EQ(Relative(Platform::ResolveExistingPath(base.Path(), test.name)), test.expected)
        << test.name;
    EXPECT_EQ(Relative(Platform::ResolveExistingPath(base.BasePath(), test.name)), test.expected)
        << test.name << " with a trailing separator on the base";
  }
}

TEST_F(PathResolverTest, ResolvesNewFilesBelowExistingFolders) {
  const ResolveCase cases[] = {
      {"Console.txt", "Console.txt"},
      {"maps\\today.txt", "Maps/today.txt"},
      {"MAPS\\SUB\\New.txt", "Maps/Sub/New.txt"},
      {"CONFIG.CFG", "Config.cfg"},  // replaces the existing file, as Windows would
      {"Empty\\x.txt", "Empty/x.txt"},
      {"Missing\\x.txt", "(refused)"},
      {"Config.cfg\\x.txt", "(refused)"},
      {"Maps\\", "(refused)"},
      {"Maps\\..", "(refused)"},
      {"", "(refused)"},
      {"..\\x.txt", "(refused)"},
      {"Maps\\..\\..\\x.txt", "(refused)"},
      {"C:\\x.txt", "(refused)"},
      {"/tmp/x.txt", "(refused)"},
      {"\\\\server\\x.txt", "(refused)"},
  };
  for (const ResolveCase& test : cases) {
    EXPECT_EQ(Relative(Platform::ResolveNewFilePath(base.Path(), test.name)), test.expected)
        << test.name;
  }
}

TEST_F(PathResolverTest, PrefersTheExactSpellingOverOtherCases) {
  // The two names differ in case only, so the test needs a file system that tells them apart.
  // Capitals sort before small letters, which makes TEST.txt the answer for the third spelling.
  base.WriteFile("Maps/test.txt", "lower");
  base.WriteFile("Maps/TEST.txt", "upper");
  EXPECT_EQ(Relative(Platform::ResolveExistingPath(base.Path(), "Maps\\TEST.txt")),
            "Maps/TEST.txt");
  EXPECT_EQ(Relative(Platform::ResolveExistingPath(base.Path(), "Maps\\test.txt")),
            "Maps/test.txt");
  // Neither spelling given: the alphabetically first of the matches, whatever the folder order.
  EXPECT_EQ(Relative(Platform::ResolveExistingPath(base.Path(), "Maps\\Test.txt")),
            "Maps/TEST.txt");
}

TEST_F(PathResolverTest, RefusesEverythingWithoutABaseFolder) {
  EXPECT_FALSE(Platform::ResolveExistingPath("", "Config.cfg"));
  EXPECT_FALSE(Platform::ResolveNewFilePath("", "Console.txt"));
  // In an existing base the empty name stands for the base itself; with the base missing even that
  // is refused.
  EXPECT_FALSE(Platform::ResolveExistingPath(base.Path() / "Missing", ""));
}

}  // namespace
