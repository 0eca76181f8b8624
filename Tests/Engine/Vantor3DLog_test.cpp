/*
 * Checks the program log from a written line to the dumped file. A message gets the prefix of its
 * level, is split into lines and joins a tail of limited length in memory, while a dump still
 * returns everything written since the start. Dumps go to text files below the base folder,
 * directly or through the console command, and refused paths throw. Most tests use the log and
 * base folder of the fixture; the one about creating the global log needs a process in which none
 * exists yet.
 */
#include "Engine/Vantor3DLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Vantor3DConsole.h"
#include "Platform/App/Application.h"
#include "Platform/Files/TextLines.h"
#include "ProgramLogFixture.h"

namespace {

using LogTest = ProgramLogFixture;

TEST_F(LogTest, LevelsAddTheirPrefixAndTheStatusShowsTheLastLine) {
  struct Case {
    // A member pointer lets one loop run all three levels on a fresh log.
    void (TVantor3DLogForm::*write)(const std::string&);
    bool debugMode;
    const char* expectedLine;  // nullptr: nothing is added
  } cases[] = {
      {&TVantor3DLogForm::LogInfo, false, "LOG> text"},
      {&TVantor3DLogForm::LogError, false, "ERROR> text"},
      {&TVantor3DLogForm::LogDebug, false, nullptr},
      {&TVantor3DLogForm::LogDebug, true, "DEBUG> text"},
  };
  for (const Case& test : cases) {
    TVantor3DLogForm fresh;
    // Gives the log a last line to fall back on. A debug message with the switch off must leave
    // this line, the status and the count of 1 as they are.
    fresh.LogInfo("before");
    fresh.SetDebugMode(test.debugMode);
    (fresh.*test.write)("text");
    const std::string expected = test.expectedLine ? test.expectedLine : "LOG> before";
    EXPECT_EQ(fresh.LastLines(1), std::vector<std::string>{expected});
    EXPECT_EQ(fresh.StatusText(), "Last log: " + expected);
    EXPECT_EQ(fresh.LineCount(), test.expectedLine ? 2u : 1u);
  }
}

TEST_F(LogTest, StartsEmptyWithTheDebugSwitchOff) {
  TVantor3DLogForm fresh;
  EXPECT_FALSE(fresh.DebugMode());
  EXPECT_EQ(fresh.LineCount(), 0u);
  EXPECT_TRUE(fresh.LastLines(10).empty());
}

TEST_F(LogTest, TextWithLineBreaksBecomesSeveralLines) {
  log.LogInfo("first\r\nsecond\nthird");
  // Only the first line carries the prefix. The status below keeps the message whole, with its
  // original line breaks.
  EXPECT_EQ(log.LastLines(5), (std::vector<std::string>{"LOG> first", "second", "third"}));
  EXPECT_EQ(log.StatusText(), "Last log: LOG> first\r\nsecond\nthird");
  // An empty text still makes a line, and AddLogLine puts no prefix before it.
  log.AddLogLine("");
  EXPECT_EQ(log.LastLines(1), std::vector<std::string>{""});
}

TEST_F(LogTest, KeepsOnlyTheLatestLinesInMemoryButDumpsThemAll) {
  // Several times the capacity plus a remainder, so the tail has been overwritten more than once
  // and does not end on a multiple of its size.
  const std::size_t total = 3 * TVantor3DLogForm::kTailCapacity + 17;
  for (std::size_t index = 0; index < total; ++index) WriteLog("line " + std::to_string(index));

  // Asking for more lines than are kept returns the kept ones, oldest first. LineCount goes on
  // counting all that were written.
  const std::vector<std::string> tail = log.LastLines(total);
  ASSERT_EQ(tail.size(), TVantor3DLogForm::kTailCapacity);
  EXPECT_EQ(tail.front(), "LOG> line " + std::to_string(total - TVantor3DLogForm::kTailCapacity));
  EXPECT_EQ(tail.back(), "LOG> line " + std::to_string(total - 1));
  EXPECT_EQ(log.LastLines(2), (std::vector<std::string>{"LOG> line " + std::to_string(total - 2),
                                                        "LOG> line " + std::to_string(total - 1)}));
  EXPECT_EQ(log.LineCount(), total);

  // Without an argument the dump goes to Console.txt.
  log.DumpLog("dump", "");
  const std::vector<std::string> dumped = Platform::SplitTextLines(base.ReadFile("Console.txt"));
  ASSERT_EQ(dumped.size(), total);
  for (std::size_t index = 0; index < total; ++index) {
    ASSERT_EQ(dumped[index], "LOG> line " + std::to_string(index));
  }

  // Writing goes on after a dump, and the next dump holds the new lines after the old ones.
  WriteLog("after");
  log.DumpLog("dump", "");
  const std::vector<std::string> again = Platform::SplitTextLines(base.ReadFile("Console.txt"));
  // One line more than before, not twice as many: the second dump replaces the file and does not
  // append to it.
  ASSERT_EQ(again.size(), total + 1);
  EXPECT_EQ(again.back(), "LOG> after");
  EXPECT_EQ(again[total - 1], "LOG> line " + std::to_string(total - 1));
}

TEST_F(LogTest, DumpWritesBelowTheBaseFolderOnly) {
  // Also creates the Logs folder that some cases need. The old text is longer than the new, so the
  // exact comparison would show any rest of it.
  base.WriteFile("Logs/Old.txt", "an older and much longer text than the log\n");
  WriteLog("hello");
  // The extension is added to the name, and folders are found in any case. A missing folder is
  // refused, not created. Absolute paths and those that climb above the base folder are refused
  // too.
  struct Case {
    const char* arguments;
    const char* written;  // relative to the base folder; nullptr: refused
  } cases[] = {
      {"", "Console.txt"},           {"today", "today.txt"},    {"Logs\\today", "Logs/today.txt"},
      {"LOGS\\old", "Logs/Old.txt"},  // replaces the file of that name
      {"Missing\\today", nullptr},   {"..\\escaped", nullptr},  {"Logs\\..\\..\\escaped", nullptr},
      {"C:\\escaped", nullptr},      {"/tmp/escaped", nullptr}, {"\\\\server\\escaped", nullptr},
  };
  for (const Case& test : cases) {
    if (test.written) {
      log.DumpLog("dump", test.arguments);
      EXPECT_EQ(base.ReadFile(test.written), "LOG> hello\n") << test.arguments;
    } else {
      EXPECT_THROW(log.DumpLog("dump", test.arguments), EVantor3DFileError) << test.arguments;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(base.Path().parent_path() / "escaped.txt"));
}

TEST_F(LogTest, DumpIsAConsoleCommand) {
  const TVantor3D_Console& console = Console();
  // Commands are found whatever their case.
  EXPECT_GE(console.IndexOfCommand("DUMP"), 0);
  WriteLog("hello");
  EXPECT_TRUE(Run("Dump today").empty());
  EXPECT_EQ(base.ReadFile("today.txt"), "LOG> hello\n");
  // The file error passes through the console to the caller and is not turned into output.
  EXPECT_THROW(Run("dump Missing\\today"), EVantor3DFileError);
}

TEST_F(LogTest, ExecuteCommandNeedsTheConsole) {
  TVantor3DLogForm withoutConsole;
  // Without a console the command is dropped, and not even a log line tells of it.
  withoutConsole.ExecuteCommand("help");
  EXPECT_EQ(withoutConsole.LineCount(), 0u);
  EXPECT_EQ(withoutConsole.GetConsole(), nullptr);

  ExecuteConsoleLine("pwd");
  // An empty answer is logged too, as a bare prefix.
  EXPECT_EQ(log.LastLines(1), std::vector<std::string>{"LOG> "});
}

TEST(ProgramLog, WritingBeforeTheLogExistsIsHarmlessAndTheLogIsMadeOnce) {
  // The log is global, so this holds only if nothing earlier in the same process created one. That
  // is why the test does without the fixture.
  ASSERT_EQ(Vantor3DLogForm, nullptr);
  WriteLog("nobody listens");
  ExecuteConsoleLine("help");
  CreateLogForm();
  TVantor3DLogForm* const created = Vantor3DLogForm;
  ASSERT_NE(created, nullptr);
  CreateLogForm();
  EXPECT_EQ(Vantor3DLogForm, created);
  WriteLog("first");
  // The text written before the log existed is gone; it was not held back for later.
  EXPECT_EQ(created->LastLines(5), std::vector<std::string>{"LOG> first"});
}

TEST_F(LogTest, CriticalErrorShowsItsBoxWithoutLoggingAndEndsTheApplication) {
  WriteLog("before");
  ::testing::internal::CaptureStderr();
  log.CriticalError("Disk on fire");
  const std::string shown = ::testing::internal::GetCapturedStderr();
  // Headless, the box falls back to standard error.
  EXPECT_NE(shown.find("Critical error: Disk on fire"), std::string::npos) << shown;
  EXPECT_EQ(log.LastLines(5), std::vector<std::string>{"LOG> before"});
  // CriticalError returns to its caller. The end is only requested through the application's flag,
  // so code after the call still runs.
  EXPECT_TRUE(Platform::Application::Instance().Terminated());
}

}  // namespace
