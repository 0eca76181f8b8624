// The text rules of names and lines: trimming, ASCII letter case and the key and value split.
#include "Base/TextRules.h"

#include <gtest/gtest.h>

namespace {

using namespace Base;

TEST(TextRules, TrimmingDropsBlanksAndControlCharactersAtBothEnds) {
  EXPECT_EQ(TrimText(" \t\r\n name \x01"), "name");
  EXPECT_EQ(TrimText("two words"), "two words");
  EXPECT_EQ(TrimText(" \t "), "");
  EXPECT_EQ(TrimText("\xC4x\xC4"), "\xC4x\xC4") << "bytes above the blank stay";
}

TEST(TextRules, LetterCaseFoldsAsciiLettersOnly) {
  EXPECT_EQ(LowerCaseAscii("MiXeD 123 [Z]"), "mixed 123 [z]");
  EXPECT_EQ(LowerCaseAscii("\xC4"), "\xC4");
  EXPECT_TRUE(EqualsIgnoringCase("Data\\Maps", "data\\MAPS"));
  EXPECT_FALSE(EqualsIgnoringCase("map", "maps"));
  EXPECT_FALSE(EqualsIgnoringCase("\xC4", "\xE4"));
}

TEST(KeyValue, SplitsAtTheFirstEquals) {
  const struct {
    const char* line;
    const char* key;
    const char* value;
  } cases[] = {
      {"a=b=c", "a", "b=c"}, {"abc", "", "abc"}, {"=x", "", "x"}, {"", "", ""}, {"Key=", "Key", ""},
  };
  for (const auto& c : cases) {
    std::string key = "old", value = "old";
    EXPECT_TRUE(SplitKeyValue(c.line, key, value));
    EXPECT_EQ(key, c.key) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
}

}  // namespace
