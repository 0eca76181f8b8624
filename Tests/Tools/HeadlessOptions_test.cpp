/*
 * Checks how ParseHeadlessOptions turns command-line words into options: the values an empty list
 * gives, one long command line read back field by field, and a table of malformed lines. The
 * accepted cases go through a small wrapper that drops the error text. The refused ones call the
 * parser directly, because they also require that text to be filled in.
 */
#include "HeadlessOptions.h"

#include <gtest/gtest.h>

namespace {

// A refused line shows here only as an empty optional, so callers assert on the result before they
// dereference it.
std::optional<HeadlessOptions> Parse(const std::vector<std::string>& arguments) {
  std::string error;
  return ParseHeadlessOptions(arguments, error);
}

TEST(HeadlessOptionsTest, DefaultsAndEveryFlag) {
  const auto defaults = Parse({});
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->frames, 60);
  EXPECT_FLOAT_EQ(defaults->dt, 0.0166667f);

  // --race is followed directly by --option, so a parser that took a value for it would swallow
  // that flag and leave 12=1 standing alone. --at and --option are repeated to show that they
  // accumulate.
  const auto options = Parse({"--frames",     "30",
                              "--dt",         "0.02",
                              "--base",       "/data",
                              "--map",        "Maps\\TestMap.map",
                              "--dump",       "d.txt",
                              "--screenshot", "s.png",
                              "--profile",    "p.txt",
                              "--at",         "5:console:set speed 10",
                              "--at",         "7:key+Space",
                              "--at",         "8:key-W",
                              "--at",         "9:click:50,25.5",
                              "--at",         "10:text:`set",
                              "--camera",     "0,300,-2000,0.5,-0.1,0",
                              "--race",       "--option",
                              "12=1",         "--option",
                              "11=-3"});
  ASSERT_TRUE(options);
  EXPECT_FALSE(defaults->race);
  EXPECT_TRUE(options->race) << "--race takes no value";
  EXPECT_EQ(options->frames, 30);
  EXPECT_FLOAT_EQ(options->dt, 0.02f);
  EXPECT_EQ(options->base, "/data");
  EXPECT_EQ(options->map, "Maps\\TestMap.map");
  EXPECT_EQ(options->dump, "d.txt");
  EXPECT_EQ(options->screenshot, "s.png");
  EXPECT_EQ(options->profile, "p.txt");
  EXPECT_TRUE(defaults->profile.empty());
  ASSERT_TRUE(options->camera);
  EXPECT_FLOAT_EQ((*options->camera)[1], 300);
  EXPECT_FLOAT_EQ((*options->camera)[4], -0.1f);
  ASSERT_EQ(options->events.size(), 5u);
  EXPECT_EQ(options->events[0].frame, 5);
  EXPECT_EQ(options->events[0].kind, HeadlessEvent::Kind::Console);
  // The text is all that follows the kind, spaces included: 5:console:set speed 10 gives frame 5
  // and "set speed 10".
  EXPECT_EQ(options->events[0].text, "set speed 10");
  EXPECT_EQ(options->events[1].kind, HeadlessEvent::Kind::KeyDown);
  EXPECT_EQ(options->events[1].text, "Space");
  EXPECT_EQ(options->events[2].kind, HeadlessEvent::Kind::KeyUp);
  EXPECT_EQ(options->events[3].kind, HeadlessEvent::Kind::Click);
  EXPECT_FLOAT_EQ(options->events[3].x, 50);
  EXPECT_FLOAT_EQ(options->events[3].y, 25.5f);
  EXPECT_EQ(options->events[4].kind, HeadlessEvent::Kind::Text);
  EXPECT_EQ(options->events[4].text, "`set");
  // The pairs keep the order of the command line, 12 before 11, and a value may be negative.
  EXPECT_EQ(options->engineOptions, (std::vector<std::pair<int, int>>{{12, 1}, {11, -3}}));
}

TEST(HeadlessOptionsTest, BadCommandLinesAreRefused) {
  // Covers a flag without its value, numbers out of range or with trailing letters, events lacking
  // a frame, key, coordinate or text, an unknown event kind and flag, a camera with too few or
  // non-numeric parts, and options without a number on both sides of the equals sign.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"},
      {"--frames", "0"},
      {"--frames", "3x"},
      {"--dt", "-1"},
      {"--dt", "fast"},
      {"--at", "console:set"},
      {"--at", "-1:console:set"},
      {"--at", "2:key+"},
      {"--at", "2:click:50"},
      {"--at", "2:jump"},
      {"--at", "2:text:"},
      {"--fullscreen", "1"},
      {"--camera", "1,2,3"},
      {"--camera", "1,2,3,4,5,x"},
      {"--option", "12"},
      {"--option", "12=on"},
      {"--option", "=1"},
  };
  for (const auto& arguments : bad) {
    std::string error;
    EXPECT_FALSE(ParseHeadlessOptions(arguments, error)) << arguments[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(HeadlessOptionsTest, HelpNeedsNoValue) {
  const auto options = Parse({"--help"});
  ASSERT_TRUE(options);
  EXPECT_TRUE(options->helpRequested);
}

}  // namespace
