// The command console: turns a line of text into a call of a named command. Any part of the
// program registers commands with a name, a line of help and a handler; the console brings
// "help", "cd", "dir" and "pwd" of its own and runs console scripts. All its output goes to the
// log as information lines. Its folders are those below the base folder, which is its root.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

using TVantor3D_ConsoleHandler =
    std::function<void(const std::string& name, const std::string& arguments)>;

class TVantor3D_ConsoleUserCmd {
 public:
  TVantor3D_ConsoleUserCmd(std::string name, std::string help, TVantor3D_ConsoleHandler handler);

  const std::string& Name() const { return name_; }
  const std::string& Help() const { return help_; }
  // Calls the handler when there is one.
  void Run(const std::string& name, const std::string& arguments) const;

 private:
  std::string name_;  // lower-cased
  std::string help_;
  TVantor3D_ConsoleHandler handler_;
};

class TVantor3D_Console {
 public:
  TVantor3D_Console();

  // Answers true, changing nothing, when the lower-cased name is taken: the first registration
  // stays. Otherwise appends the command and answers false.
  bool AddCommand(const std::string& name, const std::string& help,
                  TVantor3D_ConsoleHandler handler);
  int IndexOfCommand(const std::string& name) const;
  // Errors that a handler raises go to the caller.
  void ExecuteLine(const std::string& line);
  // A console script below the base folder; a line that raises an error is reported and the
  // script goes on.
  void ExecuteFile(const std::string& fileName);
  void ShowHelp() const;

  // The executable's folder with a trailing separator: the root of "cd" and "dir", and the
  // folder of console scripts.
  void SetBasePath(const std::string& path) { basePath_ = path; }
  // Empty at the root, otherwise relative to it and ending with a backslash.
  const std::string& CurrentDirectory() const { return currentDirectory_; }

 private:
  void HelpCommand(const std::string& name, const std::string& arguments) const;
  void AddBuiltins();
  void BuiltinCommand(const std::string& name, const std::string& arguments);
  void ChangeDirectory(const std::string& argument);
  void ListDirectory() const;

  std::vector<std::unique_ptr<TVantor3D_ConsoleUserCmd>> commands_;
  std::string currentDirectory_;
  std::string basePath_;
};
