// The read-only file: only regular files open, and a named pipe is refused without waiting for a
// writer; reads at an offset fill what the file holds from there and come back short at its end.
#include "Platform/Files/ReadOnlyFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "Support/TestEnvironment.h"

namespace {

TEST(ReadOnlyFile, OpensOnlyRegularFiles) {
  ZindarTest::TempFolder folder;
  folder.WriteFile("a.bin", "abc");
  EXPECT_TRUE(Platform::ReadOnlyFile::Open(folder.Path() / "a.bin"));
  EXPECT_FALSE(Platform::ReadOnlyFile::Open(folder.Path() / "missing.bin"));
  EXPECT_FALSE(Platform::ReadOnlyFile::Open(folder.Path()));
  ASSERT_EQ(mkfifo((folder.Path() / "pipe").c_str(), 0600), 0);
  EXPECT_FALSE(Platform::ReadOnlyFile::Open(folder.Path() / "pipe")) << "and does not wait";
}

TEST(ReadOnlyFile, ReadsAtAnyOffset) {
  ZindarTest::TempFolder folder;
  folder.WriteFile("a.bin", "0123456789");
  std::optional<Platform::ReadOnlyFile> file =
      Platform::ReadOnlyFile::Open(folder.Path() / "a.bin");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 10u);
  const struct {
    std::uint64_t offset;
    std::size_t wanted;
    std::string read;
  } cases[] = {{0, 4, "0123"}, {6, 4, "6789"}, {8, 4, "89"}, {10, 4, ""}, {1000, 4, ""}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes(c.wanted);
    const std::int64_t count = file->ReadAt(c.offset, bytes);
    ASSERT_EQ(count, static_cast<std::int64_t>(c.read.size())) << c.offset;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + count), c.read) << c.offset;
  }
  Platform::ReadOnlyFile moved = std::move(*file);
  std::vector<std::uint8_t> first(1);
  EXPECT_EQ(moved.ReadAt(0, first), 1);
}

}  // namespace
