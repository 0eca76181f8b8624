// The global variables: a table of named text values that the console commands "set" and "add"
// list, show, create and change. They live in memory only; nothing else reads them.
#pragma once

#include <string>
#include <vector>

class TVantor3D_GlobalVars {
 public:
  struct Variable {
    std::string name;  // lower-cased
    std::string value;
  };

  // The file name is kept but not read: the variables are never loaded or saved.
  explicit TVantor3D_GlobalVars(std::string fileName);

  // Registers "set" and "add" on the program's console.
  void RegisterCommands();
  int IndexOfVar(const std::string& name) const;
  // Creates the variable, or replaces the value of an existing one.
  void AddVar(const std::string& name, const std::string& value);
  // Replaces the value of an existing variable only.
  void SetVar(const std::string& name, const std::string& value);

  const std::vector<Variable>& Variables() const { return variables_; }
  const std::string& FileName() const { return fileName_; }

 private:
  void SetCommand(const std::string& name, const std::string& arguments);
  void AddCommand(const std::string& name, const std::string& arguments);

  std::string fileName_;
  std::vector<Variable> variables_;
};
