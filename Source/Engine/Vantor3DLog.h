// The program's log: every information, debug and error line, the owner of the command console,
// and the box that reports a critical error. The log is a store without a window of its own; it
// is seen through the in-game console (its last lines) and through the console command "Dump".
// Only the last lines stay in memory; every line also goes to a temporary file for "Dump".
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Files/LineSpillFile.h"

class TVantor3D_Console;

// A file that the log could not be written to; raised out of the "Dump" command.
class EVantor3DFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TVantor3DLogForm {
 public:
  // How many of the latest lines stay in memory.
  static constexpr std::size_t kTailCapacity = 1000;

  TVantor3DLogForm();
  ~TVantor3DLogForm();
  TVantor3DLogForm(const TVantor3DLogForm&) = delete;
  TVantor3DLogForm& operator=(const TVantor3DLogForm&) = delete;

  void LogInfo(const std::string& text);
  void LogError(const std::string& text);
  // Kept only while the debug switch is on; nothing in the program turns it on.
  void LogDebug(const std::string& text);
  // Text with line breaks becomes several log lines; the status text shows it whole.
  void AddLogLine(const std::string& line);
  // Shows "Critical error: " and the text in a box, then asks the application to end; the
  // caller goes on until control returns to the message loop.
  void CriticalError(const std::string& text);
  // Whether a critical error has been shown: the program is ending because of one.
  bool CriticalErrorRaised() const { return criticalErrorRaised_; }
  void ClearLog();

  void ExecuteCommand(const std::string& line);
  // Creates the console and registers "Dump" on it.
  void CreateConsole();
  TVantor3D_Console* GetConsole() const { return console_.get(); }
  // The handler of "Dump": the whole log into base folder + "Console.txt", or + arguments +
  // ".txt"; raises EVantor3DFileError when that file cannot be written.
  void DumpLog(const std::string& name, const std::string& arguments);
  // The whole log into a file named by a path of this system, for tools; false when it cannot
  // be written.
  bool SaveLog(const std::filesystem::path& path) const;
  // The executable's folder with a trailing separator; "Dump" writes below it.
  void SetBasePath(const std::string& path) { basePath_ = path; }

  void SetDebugMode(bool on) { debugMode_ = on; }
  bool DebugMode() const { return debugMode_; }
  // "Last log: " and the latest line.
  const std::string& StatusText() const { return statusText_; }
  // The latest lines, oldest first: at most count, and at most kTailCapacity.
  std::vector<std::string> LastLines(std::size_t count) const;
  // Lines added since the log was last cleared, including those no longer in memory.
  std::size_t LineCount() const { return lineCount_; }

 private:
  void StoreLine(const std::string& line);

  std::string statusText_;
  std::deque<std::string> tail_;
  std::unique_ptr<Platform::LineSpillFile> spill_;
  std::size_t lineCount_ = 0;
  bool debugMode_ = false;
  bool criticalErrorRaised_ = false;
  std::string basePath_;
  std::unique_ptr<TVantor3D_Console> console_;
};

// The program's one log, made by CreateLogForm and never freed; empty before that.
extern TVantor3DLogForm* Vantor3DLogForm;

void CreateLogForm();
// An information line on the program's log; nothing happens before the log exists.
void WriteLog(const std::string& text);
// A command line for the program's console; nothing happens before the log exists.
void ExecuteConsoleLine(const std::string& text);
