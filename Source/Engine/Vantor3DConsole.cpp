/*
 * Splits a typed or scripted line into a command name and arguments and runs the handler
 * registered under that name. ExecuteFile feeds script lines through ExecuteLine, so both follow
 * the same rules. The built-in commands are registered like any other, and "cd" and "dir" share
 * currentDirectory_, which is appended to the base path whenever a folder is looked up. Set the
 * base path before using scripts or folders.
 */
#include "Engine/Vantor3DConsole.h"

#include <exception>
#include <optional>

#include "Base/TextRules.h"
#include "Engine/Vantor3DLog.h"
#include "Platform/Files/FileSearch.h"
#include "Platform/Files/FileText.h"
#include "Platform/Files/PathResolver.h"
#include "Platform/Files/TextLines.h"

// The name is lowered once here, so that IndexOfCommand can compare it exactly with a lowered
// search name.
TVantor3D_ConsoleUserCmd::TVantor3D_ConsoleUserCmd(std::string name, std::string help,
                                                   TVantor3D_ConsoleHandler handler)
    : name_(Base::LowerCaseAscii(name)), help_(std::move(help)), handler_(std::move(handler)) {}

void TVantor3D_ConsoleUserCmd::Run(const std::string& name, const std::string& arguments) const {
  if (handler_) handler_(name, arguments);
}

// The handlers registered here capture this, so the console must stay at the same address for as
// long as they can run. Being registered first, these names cannot be taken over by a later
// AddCommand.
TVantor3D_Console::TVantor3D_Console() {
  AddCommand("help", "help <command> - help for a command",
             [this](const std::string& name, const std::string& arguments) {
               HelpCommand(name, arguments);
             });
  AddBuiltins();
}

void TVantor3D_Console::AddBuiltins() {
  const auto builtin = [this](const std::string& name, const std::string& arguments) {
    BuiltinCommand(name, arguments);
  };
  AddCommand("cd", "cd <path> - Change directory to a path", builtin);
  AddCommand("dir", "dir - List directory contents", builtin);
  AddCommand("pwd", "pwd - Shows current path", builtin);
}

bool TVantor3D_Console::AddCommand(const std::string& name, const std::string& help,
                                   TVantor3D_ConsoleHandler handler) {
  if (IndexOfCommand(name) >= 0) return true;
  commands_.push_back(std::make_unique<TVantor3D_ConsoleUserCmd>(name, help, std::move(handler)));
  return false;
}

int TVantor3D_Console::IndexOfCommand(const std::string& name) const {
  const std::string lower = Base::LowerCaseAscii(name);
  for (std::size_t index = 0; index < commands_.size(); ++index) {
    if (commands_[index]->Name() == lower) return static_cast<int>(index);
  }
  return -1;
}

void TVantor3D_Console::ExecuteLine(const std::string& line) {
  const std::string trimmed = Base::TrimText(line);
  const std::size_t blank = trimmed.find(' ');
  // Without a blank, find gives npos and substr takes the whole text. "CD Data" gives the name
  // "cd" and the arguments "Data"; the case of the arguments is kept, and further blanks stay in
  // them.
  const std::string name = Base::LowerCaseAscii(trimmed.substr(0, blank));
  const std::string arguments = blank == std::string::npos ? "" : trimmed.substr(blank + 1);
  const int index = IndexOfCommand(name);
  if (index < 0) {
    WriteLog("\"" + name +
             "\" is not recognized as an internal or external command. Please type \"help\" for "
             "a list of commands.");
    return;
  }
  // A handler may register commands, which moves the list but never the command itself.
  commands_[static_cast<std::size_t>(index)]->Run(name, arguments);
}

void TVantor3D_Console::ExecuteFile(const std::string& fileName) {
  const auto path = Platform::ResolveExistingPath(basePath_, fileName);
  // A path that does not resolve and a file that cannot be read both end as an empty optional, so
  // one message serves both.
  const std::optional<std::string> text = path ? Platform::ReadWholeFile(*path) : std::nullopt;
  if (!text) {
    WriteLog("Unable to parse file '" + fileName + "' in console.");
    return;
  }
  const std::vector<std::string> lines = Platform::SplitTextLines(*text);
  for (std::size_t number = 0; number < lines.size(); ++number) {
    const std::string& line = lines[number];
    // The emptiness test must come first, because front() needs at least one character. A
    // comment's ";" must be the very first character; after a blank the line would run as a
    // command.
    if (Base::TrimText(line).empty() || line.front() == ';') continue;
    try {
      ExecuteLine(line);
    } catch (const std::exception&) {
      WriteLog("Console parse error at line " + std::to_string(number) + " at file " + fileName);
    }
  }
}

void TVantor3D_Console::ShowHelp() const {
  WriteLog("-- Vantor3D Console help --");
  WriteLog("help - this help screen");
  WriteLog("help <command> - help for a command");
  WriteLog("--------------------------");
  for (const auto& command : commands_) WriteLog(command->Name());
}

void TVantor3D_Console::HelpCommand(const std::string& name, const std::string& arguments) const {
  // Missing arguments and an unknown command both give -1 and lead to the general help.
  const int index = arguments.empty() ? -1 : IndexOfCommand(Base::TrimText(arguments));
  if (index < 0) {
    ShowHelp();
    return;
  }
  WriteLog("Help for " + arguments);
  WriteLog(commands_[static_cast<std::size_t>(index)]->Help());
}

// One handler serves the three commands and tells them apart by name, which ExecuteLine passes in
// lower case.
void TVantor3D_Console::BuiltinCommand(const std::string& name, const std::string& arguments) {
  if (name == "pwd") {
    WriteLog(currentDirectory_);
  } else if (name == "cd") {
    ChangeDirectory(arguments);
  } else if (name == "dir") {
    ListDirectory();
  }
}

void TVantor3D_Console::ChangeDirectory(const std::string& argument) {
  if (argument == "\\") {
    currentDirectory_.clear();
  } else if (argument == "..") {
    // Drop the last folder name and its backslash; above a folder below the root is the root.
    if (currentDirectory_.empty()) return;
    // Starting at size - 2 steps over the closing backslash. In "Data\Maps\" (10 characters) the
    // search starts at 8 and finds the backslash at 4, so 5 characters remain: "Data\". The check
    // for empty above keeps the subtraction from wrapping.
    const std::size_t separator = currentDirectory_.rfind('\\', currentDirectory_.size() - 2);
    currentDirectory_.resize(separator == std::string::npos ? 0 : separator + 1);
  } else if (!argument.empty()) {
    const auto folder = Platform::ResolveExistingPath(basePath_, currentDirectory_ + argument);
    std::error_code error;
    // The current directory changes only once the folder is known to exist; otherwise it stays as
    // it was, without a message. The error_code form makes a failed check answer false instead of
    // throwing.
    if (!folder || !std::filesystem::is_directory(*folder, error)) return;
    currentDirectory_ += argument;
    // The argument may already end with a backslash; exactly one must close the path, as the ".."
    // step and the next append rely on it.
    if (currentDirectory_.back() != '\\') currentDirectory_ += '\\';
  }
}

void TVantor3D_Console::ListDirectory() const {
  WriteLog("Directory listing of \"Root:\\" + currentDirectory_ + "\"");
  const auto folder = Platform::ResolveExistingPath(basePath_, currentDirectory_);
  // A folder that no longer resolves leaves just the heading in the log.
  if (!folder) return;
  for (const Platform::DirectoryEntry& entry : Platform::ListDirectory(*folder)) {
    if (entry.plainDirectory) {
      if (entry.name != ".") WriteLog("[" + entry.name + "]");
    } else {
      WriteLog(" " + entry.name);
    }
  }
}
