/*
 * Fills a map section line by line from map text and compares what it gives back: the bare lines,
 * and one text in which CR LF follows each of them. A Platform::TextLineReader splits the map and
 * Add takes the lines one after another. Clear lets the same section collect the next part from
 * the same reader.
 */
#include "Engine/Vantor3DMapSection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Files/TextLines.h"

namespace {

using Lines = std::vector<std::string_view>;

// A section made of every line of the map, as the map reader adds them.
void AddEveryLine(TVantor3D_MapSection& section, std::string_view map) {
  Platform::TextLineReader reader(map);
  for (std::string_view line; reader.Next(line);) section.Add(line);
}

TEST(MapSection, GivesTheLinesAndTheirTextWithCrLfWhateverTheMapsLineBreaks) {
  const struct {
    std::string_view map;
    Lines lines;
    std::string_view text;
  } cases[] = {
      {"{?FOG\r\nA=1\r\nEND}\r\n", {"{?FOG", "A=1", "END}"}, "{?FOG\r\nA=1\r\nEND}\r\n"},
      {"{?FOG\nA=1\nEND}\n", {"{?FOG", "A=1", "END}"}, "{?FOG\r\nA=1\r\nEND}\r\n"},
      {"{?FOG\rA=1\rEND}", {"{?FOG", "A=1", "END}"}, "{?FOG\r\nA=1\r\nEND}\r\n"},
      // The last line without a break still ends in CR LF in the text.
      {"{?FOG\r\nEND}", {"{?FOG", "END}"}, "{?FOG\r\nEND}\r\n"},
      {"{?FOG\r\nA=1\nB=2\r\nEND}\r\n",
       {"{?FOG", "A=1", "B=2", "END}"},
       "{?FOG\r\nA=1\r\nB=2\r\nEND}\r\n"},
      {"{?FOG\r\n\r\n  A = 1 \r\nEND}\r\n",
       {"{?FOG", "", "  A = 1 ", "END}"},
       "{?FOG\r\n\r\n  A = 1 \r\nEND}\r\n"},
      {"{?FOG\n\rEND}", {"{?FOG", "", "END}"}, "{?FOG\r\n\r\nEND}\r\n"},
  };
  // LF followed by CR counts as two breaks, so the last case has an empty line between them, while
  // CR LF is one break. Spaces around a line's text are kept.
  for (const auto& c : cases) {
    TVantor3D_MapSection section(c.map);
    AddEveryLine(section, c.map);
    EXPECT_EQ(Lines(section.Lines().begin(), section.Lines().end()), c.lines) << c.map;
    EXPECT_EQ(section.Text(), c.text) << c.map;
  }
}

TEST(MapSection, ClearStartsAnEmptySection) {
  const std::string_view map = "{?FOG\nA=1\nEND}\n{?FOG\r\nB=2\r\nEND}\r\n";
  TVantor3D_MapSection section(map);
  Platform::TextLineReader reader(map);
  std::string_view line;
  // The index is tested first: after three lines Next is not called again, so the second {?FOG
  // line is still unread when the section is cleared.
  for (int index = 0; index < 3 && reader.Next(line); ++index) section.Add(line);
  EXPECT_EQ(section.Text(), "{?FOG\r\nA=1\r\nEND}\r\n");

  section.Clear();
  EXPECT_TRUE(section.Lines().empty());
  EXPECT_EQ(section.Text(), "");
  while (reader.Next(line)) section.Add(line);
  EXPECT_EQ(section.Lines().size(), 3u);
  EXPECT_EQ(section.Text(), "{?FOG\r\nB=2\r\nEND}\r\n");
}

}  // namespace
