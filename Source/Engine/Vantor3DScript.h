// The script host: the level scripts of a map ("{?SCRIPT" blocks) and the scripts loaded from
// files, each compiled with the engine's host functions, its main block run once and its RUN
// called every engine frame until it returns 0 or less. Depends on the platform's script compiler
// and machine, the host functions (Vantor3DScriptDefs) and the program's log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Vantor3DUniqueIds.h"
#include "Platform/Script/Script.h"

class TVantor3D_ScriptDefs;
class TVantor3D_ScriptList;

enum TVantor3D_ScriptKind : int { skMain = 0, skLevel = 1, skOther = 2 };

enum TVantor3D_ScriptState : int {
  ssNew = 0,
  ssCompiled = 1,
  ssRuntimeError = 2,
  ssRunning = 3,
  ssStopped = 4,
};

class TVantor3D_Script {
 public:
  TVantor3D_Script(TVantor3D_ScriptList& list, const std::string& name, std::string baseFolder,
                   std::int32_t id);
  ~TVantor3D_Script();
  TVantor3D_Script(const TVantor3D_Script&) = delete;
  TVantor3D_Script& operator=(const TVantor3D_Script&) = delete;

  // Compiles the source lines with the host functions, logging "Error in script: " and each
  // compiler message on failure; refused while the script's own call runs.
  bool Compile();
  bool Execute();
  void Start();
  void MarkStopped();
  void CallRun(float frameTime);
  bool LoadFromFile(const std::string& fileName, bool main);

  const std::string& GetName() const { return name_; }
  std::int32_t GetID() const { return id_; }
  int GetState() const { return state_; }
  int Kind() const { return kind_; }
  void SetKind(int kind) { kind_ = kind; }
  bool RunFound() const { return runFound_; }
  bool Executing() const { return executing_ > 0; }
  // The source, one entry a line.
  std::vector<std::string>& Source() { return source_; }
  // Why the last call of the main block or RUN failed, and the source row where it did (0 when
  // not known); empty and 0 after a call that ended normally.
  const std::string& LastError() const { return lastError_; }
  int LastErrorRow() const { return lastErrorRow_; }
  // Set when the list deleted the script during one of its own calls: its host functions then
  // end that call, and the list frees the script once the call has returned.
  bool Deleted() const { return deleted_; }
  void MarkDeleted() { deleted_ = true; }

 private:
  Platform::ScriptCallResult Invoke(const std::string& function,
                                    const std::vector<Platform::ScriptValue>& arguments);
  // State 2 and the runtime error line.
  void FailAtRuntime();

  TVantor3D_ScriptList& list_;
  std::string name_;
  std::int32_t id_;
  std::string baseFolder_;
  int state_ = ssNew;
  int kind_ = skOther;
  bool runFound_ = false;
  bool deleted_ = false;
  int executing_ = 0;
  std::string lastError_;
  int lastErrorRow_ = 0;
  std::vector<std::string> source_;
  std::unique_ptr<TVantor3D_ScriptDefs> defs_;
  std::unique_ptr<Platform::Script> component_;
};

class TVantor3D_ScriptList {
 public:
  explicit TVantor3D_ScriptList(std::string baseFolder);
  ~TVantor3D_ScriptList();
  TVantor3D_ScriptList(const TVantor3D_ScriptList&) = delete;
  TVantor3D_ScriptList& operator=(const TVantor3D_ScriptList&) = delete;

  // One "{?SCRIPT" block: marker, name line, kind line, source lines, "END}".
  void ReadMapSection(std::string_view block);
  int AddScript(const std::string& name);
  int IndexOfID(std::int32_t id) const;
  int ScriptCount() const { return static_cast<int>(scripts_.size()); }
  TVantor3D_Script* Script(int index) const;
  // A script whose own call is running leaves the list at once and is freed after that call.
  void DeleteScript(int index);
  void ClearScripts(bool all);
  void UpdateScripts(float frameTime);
  void StartLevelScripts();

  // Counted around every call into a script. The deleted scripts are freed by FreeRetired, which
  // the frame's script update and the start of the level scripts run at their end, and which
  // does nothing while any script's call is still running.
  void EnterCall() { ++callDepth_; }
  void LeaveCall() { --callDepth_; }
  void FreeRetired();
  std::size_t RetiredCount() const { return retired_.size(); }

 private:
  std::string baseFolder_;
  TVantor3D_UniqueIds ids_{"Script", kVantor3D_IdLimit};
  std::vector<std::unique_ptr<TVantor3D_Script>> scripts_;
  std::vector<std::unique_ptr<TVantor3D_Script>> retired_;
  int callDepth_ = 0;
};
