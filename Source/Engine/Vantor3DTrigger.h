// Triggers ("{?TRIGGERS"): regions with an enter and a leave script, kept as map data; nothing in
// the engine tests whether anything enters them.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Vantor3DDefaultActor.h"

class TVantor3D_ScriptList;

class TVantor3D_Trigger : public TVantor3D_DefaultActor {
 public:
  explicit TVantor3D_Trigger(const std::string& name);

  void LoadFromString(std::string_view line) override;
  void SaveToString(std::string& line) const override;

  std::string ScriptEnter;
  std::string ScriptLeave;
  bool TriggerOnce = false;
  float Radius = 0;
};

class TVantor3D_TriggerList {
 public:
  void SetScriptList(TVantor3D_ScriptList* scripts) { scripts_ = scripts; }

  // -1, adding nothing, when a trigger already has the name: names are the triggers' identity.
  int AddTrigger(const std::string& name);
  bool TriggerExists(const std::string& name) const;
  int TriggerCount() const { return static_cast<int>(triggers_.size()); }
  TVantor3D_Trigger* Trigger(int index) const;
  void DeleteTrigger(int index);
  void ClearTriggers() { triggers_.clear(); }
  // The section as text or as the map reader's lines.
  bool ReadMapSection(std::string_view block);
  bool ReadMapSection(std::span<const std::string_view> lines);

 private:
  TVantor3D_ScriptList* scripts_ = nullptr;
  std::vector<std::unique_ptr<TVantor3D_Trigger>> triggers_;
};
