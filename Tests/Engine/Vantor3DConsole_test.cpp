/*
 * Feeds the console typed lines and script files and checks what comes out: handler calls, log
 * lines and the current directory. The fixture adds one command that records its calls and one
 * that throws, and Run returns just the log lines that a single line produced. Typed lines go
 * through ExecuteLine, which lets a handler's exception out, while ExecuteFile turns it into a
 * logged line error and carries on.
 */
#include "Engine/Vantor3DConsole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ProgramLogFixture.h"

namespace {

class ConsoleTest : public ProgramLogFixture {
 protected:
  // The base SetUp has to run first, since it creates the console the commands are registered
  // with. These two therefore come after the built-in commands, an order that kCommandNames
  // repeats.
  void SetUp() override {
    ProgramLogFixture::SetUp();
    Console().AddCommand("rec", "Records its call",
                         [this](const std::string& name, const std::string& arguments) {
                           calls.emplace_back(name, arguments);
                         });
    Console().AddCommand("fail", "Raises an error", [](const std::string&, const std::string&) {
      throw std::runtime_error("failed");
    });
  }

  std::vector<std::pair<std::string, std::string>> calls;
};

// Four fixed lines come first, then one name per command in registration order. The "LOG> " prefix
// is not included; callers add it through Logged.
std::vector<std::string> HelpScreen(const std::vector<std::string>& names) {
  std::vector<std::string> lines = {"-- Vantor3D Console help --", "help - this help screen",
                                    "help <command> - help for a command",
                                    "--------------------------"};
  lines.insert(lines.end(), names.begin(), names.end());
  return lines;
}

// The position in this list is the expected command index, so a new built-in command has to be
// entered here at its place in the registration order.
const std::vector<std::string> kCommandNames = {"help", "cd", "dir", "pwd", "dump", "rec", "fail"};

// One blank ends the name and is used up; further blanks belong to the arguments, so "Rec  two
// blanks" yields " two  blanks". Blanks, tabs and line ends around the whole line are dropped.
TEST_F(ConsoleTest, SplitsALineIntoLowerCasedNameAndUnchangedArguments) {
  struct Case {
    const char* line;
    const char* name;
    const char* arguments;
  } cases[] = {
      {"rec", "rec", ""},
      {"  REC Speed 10   ", "rec", "Speed 10"},
      {"Rec  two  blanks", "rec", " two  blanks"},
      {"\t\r\nrec x\t\r\n", "rec", "x"},
      {"rec Mixed Case", "rec", "Mixed Case"},
  };
  for (const Case& test : cases) {
    calls.clear();
    EXPECT_TRUE(Run(test.line).empty()) << test.line;
    ASSERT_EQ(calls.size(), 1u) << test.line;
    EXPECT_EQ(calls[0].first, test.name) << test.line;
    EXPECT_EQ(calls[0].second, test.arguments) << test.line;
  }
}

// An empty line still counts as an unknown, empty name. A tab does not end a name, so "REC\tx"
// becomes the single name "rec\tx" and the recorder is not called. A semicolon has no special
// meaning in a typed line.
TEST_F(ConsoleTest, UnknownNamesWriteTheNotRecognizedLine) {
  const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                       {"   ", ""},
                                                       {"Frobnicate now", "frobnicate"},
                                                       {"REC\tx", "rec\tx"},
                                                       {";comment", ";comment"}};
  for (const auto& [line, name] : cases) {
    EXPECT_EQ(Run(line), Logged({NotRecognized(name)})) << line;
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(ConsoleTest, RegistersEachNameOnceAndKeepsTheFirstHandler) {
  bool secondCalled = false;
  // AddCommand returns whether the name was already taken: false for a new name, true for a
  // repeated one, whose description and handler are then ignored.
  EXPECT_FALSE(Console().AddCommand("Twice", "first", {}));
  EXPECT_TRUE(Console().AddCommand(
      "TWICE", "second", [&](const std::string&, const std::string&) { secondCalled = true; }));
  EXPECT_TRUE(Console().AddCommand("rec", "again", {}));
  // A command with an empty handler is still a known one, so running it writes nothing.
  EXPECT_TRUE(Run("twice").empty());  // the first registration has no handler
  EXPECT_FALSE(secondCalled);
  EXPECT_EQ(Run("help twice"), Logged({"Help for twice", "first"}));
  Run("rec still");
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ConsoleTest, FindsCommandsInRegistrationOrder) {
  for (std::size_t index = 0; index < kCommandNames.size(); ++index) {
    std::string upper = kCommandNames[index];
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_EQ(Console().IndexOfCommand(upper), static_cast<int>(index));
  }
  EXPECT_EQ(Console().IndexOfCommand("map"), -1);
}

TEST_F(ConsoleTest, HelpShowsTheScreenOrOneCommand) {
  Console().AddCommand("map", "Debug map", {});
  std::vector<std::string> names = kCommandNames;
  names.push_back("map");
  EXPECT_EQ(Run("HELP"), Logged(HelpScreen(names)));
  EXPECT_EQ(Run("help MAP"), Logged({"Help for MAP", "Debug map"}));
  // The second blank stays in the argument and is echoed in the heading, yet the command is found
  // all the same.
  EXPECT_EQ(Run("help  cd"), Logged({"Help for  cd", "cd <path> - Change directory to a path"}));
  // Help for an unknown name falls back to the whole screen.
  EXPECT_EQ(Run("help nothing"), Logged(HelpScreen(names)));
}

TEST_F(ConsoleTest, HandlerErrorsReachTheCaller) { EXPECT_THROW(Run("fail"), std::runtime_error); }

TEST_F(ConsoleTest, RunsScriptsSkippingCommentsAndReportingFailedLines) {
  base.WriteFile("Scripts/Test.cfg",
                 ";comment\r\n\r\n  ;indented\r\nrec a b\r\n   \r\nfail\r\n\trec last\n");
  const std::size_t before = log.LineCount();
  // The path differs in case and uses backslashes, yet finds Scripts/Test.cfg; the messages repeat
  // it as it was passed.
  Console().ExecuteFile("scripts\\TEST.CFG");
  EXPECT_EQ(log.LastLines(log.LineCount() - before),
            Logged({NotRecognized(";indented"),
                    "Console parse error at line 5 at file scripts\\TEST.CFG"}));
  EXPECT_EQ(calls,
            (std::vector<std::pair<std::string, std::string>>{{"rec", "a b"}, {"rec", "last"}}));
}

TEST_F(ConsoleTest, AFailedDumpInAScriptIsALineError) {
  // The first dump fails because there is no folder "Missing". The second still runs and gets
  // ".txt" appended to its name.
  base.WriteFile("Config.cfg", "dump Missing\\x\ndump today\n");
  Console().ExecuteFile("Config.cfg");
  EXPECT_EQ(log.LastLines(1), Logged({"Console parse error at line 0 at file Config.cfg"}));
  EXPECT_TRUE(std::filesystem::exists(base.Path() / "today.txt"));
}

// A missing file, a folder, a path that climbs out of the base folder and absolute paths of both
// styles all get the same message.
TEST_F(ConsoleTest, ScriptsMustExistBelowTheBaseFolder) {
  base.WriteFile("Folder/x.cfg", "rec\n");
  for (const char* name : {"Missing.cfg", "Folder", "..\\x.cfg", "/etc/passwd", "C:\\x.cfg"}) {
    const std::size_t before = log.LineCount();
    Console().ExecuteFile(name);
    EXPECT_EQ(log.LastLines(log.LineCount() - before),
              Logged({"Unable to parse file '" + std::string(name) + "' in console."}));
  }
  EXPECT_TRUE(calls.empty());
}

// The rows depend on each other: each starts in the directory the previous one left. Names are
// kept as typed with a backslash at the end, and a path that would climb above the root is refused
// as a whole, so "cd ..\\.." from "maps\\" stays there.
TEST_F(ConsoleTest, ChangesDirectoryWithinTheBaseFolder) {
  base.WriteFile("Maps/Sub/x.map", "");
  base.WriteFile("Config.cfg", "");
  struct Case {
    const char* line;
    const char* directory;  // afterwards
  } cases[] = {
      {"cd ..", ""},          // at the root
      {"cd maps", "maps\\"},  // the argument as typed
      {"cd SUB\\", "maps\\SUB\\"},
      {"cd ..", "maps\\"},
      {"cd ..\\..", "maps\\"},  // above the root: refused
      {"cd Missing", "maps\\"},
      {"cd ..", ""},
      {"cd Maps\\Sub", "Maps\\Sub\\"},
      {"cd \\", ""},
      {"cd Config.cfg", ""},  // no folder
      {"cd", ""},
      {"cd C:\\", ""},
      {"cd /tmp", ""},
  };
  for (const Case& test : cases) {
    // A refused change is silent; only the unchanged directory shows it.
    EXPECT_TRUE(Run(test.line).empty()) << test.line;
    EXPECT_EQ(Console().CurrentDirectory(), test.directory) << test.line;
    EXPECT_EQ(Run("pwd"), Logged({test.directory})) << test.line;
  }
}

TEST_F(ConsoleTest, ListsTheEntriesOfTheCurrentDirectory) {
  base.WriteFile("Maps/Sub/x.map", "");
  base.WriteFile("Config.cfg", "");
  base.WriteFile(".hidden/x", "");
  std::vector<std::string> lines = Run("dir");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "LOG> Directory listing of \"Root:\\\"");
  std::vector<std::string> entries(lines.begin() + 1, lines.end());
  // The order in which a file system returns entries is not fixed, so both sides are compared
  // sorted.
  std::sort(entries.begin(), entries.end());
  // Folders stand in brackets and files after a blank. The folder .hidden is listed with a blank
  // as well, and "[..]" appears even at the root.
  EXPECT_EQ(entries, Logged({" .hidden", " Config.cfg", "[..]", "[Maps]"}));

  Run("cd MAPS");
  lines = Run("dir");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "LOG> Directory listing of \"Root:\\MAPS\\\"");
  entries.assign(lines.begin() + 1, lines.end());
  std::sort(entries.begin(), entries.end());
  // The listing covers one level: x.map inside Sub is not shown.
  EXPECT_EQ(entries, Logged({"[..]", "[Sub]"}));
}

}  // namespace
