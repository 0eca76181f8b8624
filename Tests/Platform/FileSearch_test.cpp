/*
 * Builds small folder trees in a temporary place and compares what the directory listing reports
 * with the names and plain-directory flags expected, and with an empty answer where there is no
 * folder to list.
 */
#include "Platform/Files/FileSearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "Support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

TEST(FileSearchTest, ListsEveryEntryAndFlagsPlainDirectories) {
  ZindarTest::TempFolder base;
  base.WriteFile("Maps/x.map", "");
  base.WriteFile(".hidden/x", "");
  base.WriteFile("ReadOnly/x", "");
  base.WriteFile("Config.cfg", "");
  fs::create_directory_symlink(base.Path() / "Maps", base.Path() / "Link");
  fs::permissions(base.Path() / "ReadOnly", fs::perms::owner_write, fs::perm_options::remove);

  std::map<std::string, bool> listed;
  for (const Platform::DirectoryEntry& entry : Platform::ListDirectory(base.Path())) {
    // emplace refuses a name already present, so an entry listed twice fails here instead of
    // vanishing in the map.
    EXPECT_TRUE(listed.emplace(entry.name, entry.plainDirectory).second) << entry.name;
  }
  const std::map<std::string, bool> expected = {
      {".", true},         {"..", true},    {"Maps", true},        {".hidden", false},
      {"ReadOnly", false}, {"Link", false}, {"Config.cfg", false},
  };
  EXPECT_EQ(listed, expected);
  // The comparison above does not end the test on failure, so the write permission is given back
  // either way.
  fs::permissions(base.Path() / "ReadOnly", fs::perms::owner_write, fs::perm_options::add);
}

TEST(FileSearchTest, AMissingFolderHasNoEntries) {
  ZindarTest::TempFolder base;
  EXPECT_TRUE(Platform::ListDirectory(base.Path() / "Missing").empty());
  base.WriteFile("file", "");
  EXPECT_TRUE(Platform::ListDirectory(base.Path() / "file").empty());
}

}  // namespace
