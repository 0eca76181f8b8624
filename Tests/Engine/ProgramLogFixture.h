// A fresh log made the program's log for one test, its console rooted in a temporary base folder,
// and the lines that one console line adds to it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Vantor3DConsole.h"
#include "Engine/Vantor3DLog.h"
#include "Support/TestEnvironment.h"

class ProgramLogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Vantor3DLogForm;
    Vantor3DLogForm = &log;
    log.CreateConsole();
    log.SetBasePath(base.BasePath());
    Console().SetBasePath(base.BasePath());
  }
  void TearDown() override { Vantor3DLogForm = previous_; }

  TVantor3D_Console& Console() { return *log.GetConsole(); }

  // The lines the log gained while the console ran the line.
  std::vector<std::string> Run(const std::string& line) {
    const std::size_t before = log.LineCount();
    Console().ExecuteLine(line);
    return log.LastLines(log.LineCount() - before);
  }

  // The lines as the console writes them: information lines.
  static std::vector<std::string> Logged(const std::vector<std::string>& lines) {
    std::vector<std::string> logged;
    for (const std::string& line : lines) logged.push_back("LOG> " + line);
    return logged;
  }

  static std::string NotRecognized(const std::string& name) {
    return "\"" + name +
           "\" is not recognized as an internal or external command. Please type \"help\" for a "
           "list of commands.";
  }

  ZindarTest::TempFolder base;
  TVantor3DLogForm log;

 private:
  TVantor3DLogForm* previous_ = nullptr;
};
