#include "Platform/Files/TextLines.h"

#include <gtest/gtest.h>

namespace {

using Platform::SplitTextLines;
using Lines = std::vector<std::string>;

struct SplitCase {
  std::string text;
  Lines lines;
};

TEST(TextLinesTest, SplitsAtEveryKindOfLineBreak) {
  const SplitCase cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\ntwo\rthree", {"one", "two", "three"}},
      {"one\r\n", {"one"}},  // a final break adds no empty line
      {"\r\n", {""}},
      {"one\n\rtwo", {"one", "", "two"}},  // LF CR is two breaks
      {"one\r\n\r\ntwo", {"one", "", "two"}},
      {std::string("one\ntwo\0three", 13), {"one", "two"}},  // a zero ends the text
      {"  padded  \r\n", {"  padded  "}},                    // lines are not trimmed
      {"\na\rb\r\nc\nd\re", {"", "a", "b", "c", "d", "e"}},  // breaks of every kind mixed
      {"a\r\rb\n\nc", {"a", "", "b", "", "c"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.text;
    const std::vector<std::string_view> views = Platform::SplitTextLineViews(c.text);
    EXPECT_EQ(Lines(views.begin(), views.end()), c.lines) << c.text;
  }
}

// A default view has a null pointer; reading it must not reach the C library's searches with it.
TEST(TextLinesTest, AnEmptyViewWithoutTextHasNoLines) {
  Platform::TextLineReader reader{std::string_view()};
  std::string_view line;
  EXPECT_FALSE(reader.Next(line));
  EXPECT_TRUE(SplitTextLines(std::string_view()).empty());
  EXPECT_TRUE(Platform::SplitTextLineViews(std::string_view()).empty());
}

TEST(TextLinesTest, JoinEndsEveryLineWithCrLf) {
  EXPECT_EQ(Platform::JoinTextLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
  EXPECT_EQ(Platform::JoinTextLines({}), "");
}

}  // namespace
