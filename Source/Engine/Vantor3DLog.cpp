/*
 * Funnels every log message through one path that prefixes it, splits it into single lines and
 * stores each line twice: in a spill file that keeps the full log and in a short in-memory tail.
 * Dumping copies the spill file, or writes the tail when there is no usable one. The free
 * functions at the end forward to the single global log and do nothing until it exists.
 */
#include "Engine/Vantor3DLog.h"

#include <algorithm>
#include <fstream>

#include "Engine/Vantor3DConsole.h"
#include "Platform/App/Application.h"
#include "Platform/Files/PathResolver.h"
#include "Platform/Files/TextLines.h"

TVantor3DLogForm* Vantor3DLogForm = nullptr;

TVantor3DLogForm::TVantor3DLogForm() { ClearLog(); }

// Defined here because the header only forward-declares the console, and unique_ptr needs the
// complete type to delete it.
TVantor3DLogForm::~TVantor3DLogForm() = default;

void TVantor3DLogForm::LogInfo(const std::string& text) { AddLogLine("LOG> " + text); }

void TVantor3DLogForm::LogError(const std::string& text) { AddLogLine("ERROR> " + text); }

void TVantor3DLogForm::LogDebug(const std::string& text) {
  if (debugMode_) AddLogLine("DEBUG> " + text);
}

void TVantor3DLogForm::AddLogLine(const std::string& line) {
  statusText_ = "Last log: " + line;
  // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
  if (line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos) {
    StoreLine(line);  // the common case, without splitting
    return;
  }
  const std::vector<std::string> lines = Platform::SplitTextLines(line);
  // Text that splits into nothing still counts as one empty line.
  if (lines.empty()) StoreLine({});
  for (const std::string& part : lines) StoreLine(part);
}

void TVantor3DLogForm::StoreLine(const std::string& line) {
  spill_->Append(line);
  tail_.push_back(line);
  // One line enters per call, so one pop is enough: the 1001st line pushes out the first.
  if (tail_.size() > kTailCapacity) tail_.pop_front();
  ++lineCount_;
}

void TVantor3DLogForm::CriticalError(const std::string& text) {
  // Set before the box opens, so code that runs while it is showing already sees the flag.
  criticalErrorRaised_ = true;
  Platform::ShowMessageBox("Error", "Critical error: " + text, Platform::MessageKind::Error,
                           Platform::MessageButtons::Ok);
  Platform::Application::Instance().Terminate();
}

void TVantor3DLogForm::ClearLog() {
  tail_.clear();
  lineCount_ = 0;
  spill_ = std::make_unique<Platform::LineSpillFile>();
  // Must follow the resets and the new spill file, because LogError stores its line through them;
  // the count then starts at 1, not 0.
  if (!spill_->Usable()) {
    LogError("No temporary file for the log: \"Dump\" will hold only the last lines.");
  }
}

void TVantor3DLogForm::ExecuteCommand(const std::string& line) {
  if (console_) console_->ExecuteLine(line);
}

void TVantor3DLogForm::CreateConsole() {
  console_ = std::make_unique<TVantor3D_Console>();
  console_->AddCommand(
      "Dump", "Dump log to a file. (Default is Console.txt).",
      [this](const std::string& name, const std::string& arguments) { DumpLog(name, arguments); });
}

void TVantor3DLogForm::DumpLog(const std::string& name, const std::string& arguments) {
  // The argument "run1" gives "run1.txt".
  const std::string fileName = arguments.empty() ? "Console.txt" : arguments + ".txt";
  const std::string failure = "Cannot create file \"" + basePath_ + fileName + "\"";
  const auto target = Platform::ResolveNewFilePath(basePath_, fileName);
  if (!target) throw EVantor3DFileError(failure);
  if (!SaveLog(*target)) throw EVantor3DFileError(failure);
}

bool TVantor3DLogForm::SaveLog(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  if (spill_->Usable()) {
    if (!spill_->CopyTo(out)) return false;
  } else {
    for (const std::string& line : tail_) out << line << '\n';
  }
  // Closing flushes the buffered text, so a late write error still shows in the stream state
  // returned below.
  out.close();
  return static_cast<bool>(out);
}

std::vector<std::string> TVantor3DLogForm::LastLines(std::size_t count) const {
  // Asking for 50 lines when 3 are held returns 3; without the limit the start iterator would fall
  // before the deque.
  const std::size_t kept = std::min(count, tail_.size());
  return std::vector<std::string>(tail_.end() - static_cast<std::ptrdiff_t>(kept), tail_.end());
}

void CreateLogForm() {
  // Lines may be written up to the very end of the process, static destructors included, so the
  // one log is never freed.
  if (!Vantor3DLogForm) Vantor3DLogForm = new TVantor3DLogForm();
}

void WriteLog(const std::string& text) {
  if (Vantor3DLogForm) Vantor3DLogForm->LogInfo(text);
}

void ExecuteConsoleLine(const std::string& text) {
  if (Vantor3DLogForm) Vantor3DLogForm->ExecuteCommand(text);
}
