// The script list and its scripts: map blocks and script files turned into compiled scripts, the
// start after a map load, the per-frame RUN walk, and deletion that waits for a running call.
#include "Engine/Vantor3DScript.h"

#include <exception>

#include "Base/TextRules.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DScriptDefs.h"
#include "Platform/Files/FileText.h"
#include "Platform/Files/PathResolver.h"
#include "Platform/Files/TextLines.h"

namespace {

// Marks the script and the list busy for the length of one call into the script.
class CallScope {
 public:
  // Two counts for two uses: the script's own count refuses a second entry and tells DeleteScript
  // to retire instead of destroy, while the list's count holds back FreeRetired.
  CallScope(TVantor3D_ScriptList& list, int& executing) : list_(list), executing_(executing) {
    list_.EnterCall();
    ++executing_;
  }
  // Runs on an exception too. It writes into the script's own counter, so the script must still
  // exist when its call ends, even if it was deleted meanwhile.
  ~CallScope() {
    --executing_;
    list_.LeaveCall();
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  TVantor3D_ScriptList& list_;
  int& executing_;
};

}  // namespace

TVantor3D_Script::TVantor3D_Script(TVantor3D_ScriptList& list, const std::string& name,
                                   std::string baseFolder, std::int32_t id)
    : list_(list),
      name_(name),
      id_(id),
      baseFolder_(std::move(baseFolder)),
      defs_(std::make_unique<TVantor3D_ScriptDefs>(*this)) {}

TVantor3D_Script::~TVantor3D_Script() = default;

// Every compile gets a fresh component, so the host functions are registered once each time. Each
// compiler message is logged, whichever way the compile was reached.
bool TVantor3D_Script::Compile() {
  // Compiling replaces component_, which would destroy the component whose call is still running.
  if (Executing()) return false;
  // Stays false if the compile fails, so CallRun then returns at once whatever state_ says.
  runFound_ = false;
  auto component = std::make_unique<Platform::Script>();
  defs_->RegisterFunctions(*component, name_);
  const bool compiled = component->Compile(Platform::JoinTextLines(source_));
  // Kept even after a failure, because the messages are read from it below.
  component_ = std::move(component);
  if (!compiled) {
    for (const std::string& message : component_->Messages())
      WriteLog("Error in script: " + message);
    return false;
  }
  state_ = ssCompiled;
  runFound_ = component_->HasFunction("RUN");
  return true;
}

// An empty function name runs the main block.
Platform::ScriptCallResult TVantor3D_Script::Invoke(
    const std::string& function, const std::vector<Platform::ScriptValue>& arguments) {
  CallScope scope(list_, executing_);
  Platform::ScriptCallResult result =
      function.empty() ? component_->RunMain() : component_->Call(function, arguments);
  lastError_ = result.ok ? std::string() : result.error;
  lastErrorRow_ = result.ok ? 0 : result.row;
  return result;
}

// The cause and the script's row go on a line of their own before the runtime error line.
void TVantor3D_Script::FailAtRuntime() {
  state_ = ssRuntimeError;
  if (!Vantor3DLogForm) return;
  const std::string row = lastErrorRow_ > 0 ? ", row " + std::to_string(lastErrorRow_) : "";
  Vantor3DLogForm->LogError("Script \"" + name_ + "\"" + row + ": " + lastError_);
  Vantor3DLogForm->LogError("Runtime error in script \"" + name_ + "\"");
}

bool TVantor3D_Script::Execute() {
  // True here means that nothing failed, not that the main block ran.
  if (Executing() || state_ != ssCompiled) return true;
  const Platform::ScriptCallResult result = Invoke("", {});
  // A script deleted by its own main block is usually ended by an error from its next host call;
  // that is no runtime error to log, and its state no longer matters.
  if (deleted_) return result.ok;
  if (!result.ok) {
    FailAtRuntime();
    return false;
  }
  return true;
}

void TVantor3D_Script::Start() {
  if (state_ == ssCompiled || state_ == ssStopped) state_ = ssRunning;
}

void TVantor3D_Script::MarkStopped() {
  if (state_ == ssRunning) state_ = ssStopped;
}

void TVantor3D_Script::CallRun(float frameTime) {
  if (!runFound_ || (state_ != ssCompiled && state_ != ssRunning) || Executing()) return;
  const Platform::ScriptCallResult result =
      Invoke("RUN", {Platform::ScriptValue::OfReal(frameTime)});
  if (deleted_) return;
  if (!result.ok) {
    FailAtRuntime();
    return;
  }
  // A result of 1 keeps the script running; 0 or -5 stops it, and UpdateScripts then passes it
  // over until Start is called.
  state_ = Platform::WrapScriptInteger(result.value.integer) > 0 ? ssRunning : ssStopped;
}

bool TVantor3D_Script::LoadFromFile(const std::string& fileName, bool main) {
  const auto path = Platform::ResolveExistingPath(baseFolder_, fileName);
  if (!path) return false;
  // Set before the main block runs, as that block may cause the list to be cleared and
  // ClearScripts(false) spares skMain.
  kind_ = main ? skMain : skLevel;
  try {
    const std::optional<std::string> text = Platform::ReadWholeFile(*path);
    if (!text) return false;
    source_ = Platform::SplitTextLines(*text);
    WriteLog("Script loaded: " + fileName);
    // deleted_ is tested separately because Execute can return true for a script that deleted
    // itself.
    if (!Compile() || !Execute() || deleted_) return false;
    Start();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TVantor3D_ScriptList::TVantor3D_ScriptList(std::string baseFolder)
    : baseFolder_(std::move(baseFolder)) {}

TVantor3D_ScriptList::~TVantor3D_ScriptList() = default;

void TVantor3D_ScriptList::ReadMapSection(std::string_view block) {
  const std::vector<std::string> lines = Platform::SplitTextLines(block);
  if (lines.size() < 3) {
    if (Vantor3DLogForm) Vantor3DLogForm->CriticalError("Error loading script data");
    return;
  }
  // Five lines are the smallest block with any source: marker, name, kind, one source line and the
  // end line. The assign below then copies just lines[3]. Compiling is left to StartLevelScripts.
  if (lines.size() < 5) return;
  TVantor3D_Script* script = Script(AddScript(lines[1]));
  if (!script) return;
  script->SetKind(Base::LowerCaseAscii(lines[2]) == "levelscript" ? skLevel : skOther);
  script->Source().assign(lines.begin() + 3, lines.end() - 1);
}

int TVantor3D_ScriptList::AddScript(const std::string& name) {
  const std::optional<std::int32_t> id = ids_.Draw();
  // Script(-1) is null, so callers can pass this result straight on and test the pointer.
  if (!id) return -1;
  scripts_.push_back(std::make_unique<TVantor3D_Script>(*this, name, baseFolder_, *id));
  return ScriptCount() - 1;
}

int TVantor3D_ScriptList::IndexOfID(std::int32_t id) const {
  for (int index = ScriptCount() - 1; index >= 0; --index)
    if (scripts_[index]->GetID() == id) return index;
  return -1;
}

TVantor3D_Script* TVantor3D_ScriptList::Script(int index) const {
  return index >= 0 && index < ScriptCount() ? scripts_[index].get() : nullptr;
}

void TVantor3D_ScriptList::DeleteScript(int index) {
  if (!Script(index)) return;
  std::unique_ptr<TVantor3D_Script> script = std::move(scripts_[index]);
  scripts_.erase(scripts_.begin() + index);
  // The ID is given back at once, even if the script is still finishing its call. Lookups by ID
  // search scripts_ alone, so a retired script can't be found under it.
  ids_.Release(script->GetID());
  script->MarkStopped();
  if (script->Executing()) {
    script->MarkDeleted();
    retired_.push_back(std::move(script));
  }
}

void TVantor3D_ScriptList::ClearScripts(bool all) {
  // From the end, since DeleteScript moves the later entries down by one.
  for (int index = ScriptCount() - 1; index >= 0; --index)
    if (all || scripts_[index]->Kind() != skMain) DeleteScript(index);
}

void TVantor3D_ScriptList::UpdateScripts(float frameTime) {
  for (int index = 0; index < ScriptCount(); ++index) {
    // Fetched by index on every step and not used after CallRun, because RUN may add or delete
    // scripts.
    TVantor3D_Script* script = scripts_[index].get();
    if (script->GetState() == ssRunning) script->CallRun(frameTime);
  }
  FreeRetired();
}

// The scripts present at the start, found again by ID: a main block may clear or add scripts.
void TVantor3D_ScriptList::StartLevelScripts() {
  std::vector<std::int32_t> present;
  for (const auto& script : scripts_) present.push_back(script->GetID());
  for (std::int32_t id : present) {
    TVantor3D_Script* script = Script(IndexOfID(id));
    if (!script || script->GetState() == ssRunning || script->Kind() == skMain) continue;
    // Scripts of kind skOther are compiled too, so their errors reach the log, but their main
    // block isn't run here.
    if (!script->Compile() || script->Kind() != skLevel) continue;
    // The pointer holds even if the main block deleted the script: retired_ owns it until
    // FreeRetired, which does nothing during a call.
    if (script->Execute() && !script->Deleted()) script->Start();
  }
  FreeRetired();
}

void TVantor3D_ScriptList::FreeRetired() {
  // The depth covers the calls of all scripts, as a retired script may be the outer caller of the
  // one that has just ended.
  if (callDepth_ == 0) retired_.clear();
}
