// The text rules of names and lines: trimming, ASCII letter case and the key and value split.
#include "Base/TextRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using namespace Base;

TEST(TextRules, TrimmingDropsBlanksAndControlCharactersAtBothEnds) {
  EXPECT_EQ(TrimText(" \t\r\n name \x01"), "name");
  EXPECT_EQ(TrimText("two words"), "two words");
  EXPECT_EQ(TrimText(" \t "), "");
  // As a signed char \xC4 is -60, so a trim that compared signed values with the blank would drop
  // it here.
  EXPECT_EQ(TrimText("\xC4x\xC4"), "\xC4x\xC4") << "bytes above the blank stay";
}

TEST(TextRules, LetterCaseFoldsAsciiLettersOnly) {
  EXPECT_EQ(LowerCaseAscii("MiXeD 123 [Z]"), "mixed 123 [z]");
  EXPECT_EQ(LowerCaseAscii("\xC4"), "\xC4");
  EXPECT_TRUE(EqualsIgnoringCase("Data\\Maps", "data\\MAPS"));
  EXPECT_FALSE(EqualsIgnoringCase("map", "maps"));
  // The two bytes differ by 0x20, just as "A" and "a" do, so a fold that set that bit without a
  // range check would make them equal.
  EXPECT_FALSE(EqualsIgnoringCase("\xC4", "\xE4"));
}

// Every byte value in every place of the eight, beside neighbors that would show a carry.
TEST(TextRules, EightCharactersAtOnceFoldAsOneByOne) {
  for (int place = 0; place < 8; ++place) {
    for (int value = 0; value < 256; ++value) {
      // The neighbors sit at and just outside the letter ranges: 0x40 and 0x5B enclose "A" to "Z",
      // and 0xC1 is "A" with its top bit set.
      for (const int neighbor : {0x40, 0x41, 0x5A, 0x5B, 0x7A, 0x00, 0x7F, 0xC1, 0xFF}) {
        unsigned char bytes[8];
        std::memset(bytes, neighbor, 8);
        bytes[place] = static_cast<unsigned char>(value);
        std::uint64_t eight = 0;
        std::memcpy(&eight, bytes, 8);
        const std::uint64_t lowered = LowerAsciiEight(eight);
        for (int at = 0; at < 8; ++at) {
          // Byte number "at" is taken from the low end of the word, which matches its place in
          // memory on a little-endian machine.
          EXPECT_EQ(static_cast<char>(lowered >> (8 * at)),
                    LowerAsciiChar(static_cast<char>(bytes[at])))
              << "byte " << value << " at " << place << " beside " << neighbor;
        }
      }
    }
  }
}

// Without an equals sign the whole line becomes the value and the key is empty, and the split
// still returns true.
TEST(KeyValue, SplitsAtTheFirstEquals) {
  const struct {
    const char* line;
    const char* key;
    const char* value;
  } cases[] = {
      {"a=b=c", "a", "b=c"}, {"abc", "", "abc"}, {"=x", "", "x"}, {"", "", ""}, {"Key=", "Key", ""},
  };
  for (const auto& c : cases) {
    // Both strings start filled, so an empty result proves that the split overwrites them.
    std::string key = "old", value = "old";
    EXPECT_TRUE(SplitKeyValue(c.line, key, value));
    EXPECT_EQ(key, c.key) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
}

}  // namespace
