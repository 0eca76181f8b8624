/*
 * Builds named triggers from the lines of a map section and turns a trigger back into a text line.
 * Each section line goes through AddTrigger, which refuses a name already in the list, and the new
 * trigger then parses the rest of its line itself. The list owns its triggers and addresses them
 * by position.
 */
#include "Engine/Vantor3DTrigger.h"

#include "Platform/Files/TextLines.h"

TVantor3D_Trigger::TVantor3D_Trigger(const std::string& name) {
  SetName(name);
  Scale = {1, 1, 1};
}

void TVantor3D_Trigger::LoadFromString(std::string_view line) {
  ForEachItemPair(line, [this](std::string_view key, std::string_view value) {
    // Shared actor keys are tried first; a key that neither side knows is passed over, and a field
    // without a pair keeps its value.
    if (ApplyCommonPair("trigger", key, value)) return;
    if (key == "scriptenter") ScriptEnter = value;
    else if (key == "scriptleave") ScriptLeave = value;
    else if (key == "triggeronce") TriggerOnce = StrToBool(value);
    else if (key == "radius") Radius = StrToFixed(value);
  });
}

void TVantor3D_Trigger::SaveToString(std::string& line) const {
  // This assignment discards what the caller's string held, so it must come before the appends.
  line = CommonPairsText("Trigger");
  AppendItemPair(line, "ScriptEnter", ScriptEnter);
  AppendItemPair(line, "ScriptLeave", ScriptLeave);
  AppendItemPair(line, "TriggerOnce", BoolToStr(TriggerOnce, false));
  AppendItemPair(line, "Radius", FixedToStr(Radius));
}

int TVantor3D_TriggerList::AddTrigger(const std::string& name) {
  if (TriggerExists(name)) return -1;
  triggers_.push_back(std::make_unique<TVantor3D_Trigger>(name));
  return TriggerCount() - 1;
}

bool TVantor3D_TriggerList::TriggerExists(const std::string& name) const {
  return IndexOfActorName(triggers_, name) >= 0;
}

TVantor3D_Trigger* TVantor3D_TriggerList::Trigger(int index) const {
  return index >= 0 && index < TriggerCount() ? triggers_[index].get() : nullptr;
}

void TVantor3D_TriggerList::DeleteTrigger(int index) {
  // Later triggers move down one index: after deleting 1 of three, the former 2 is 1.
  if (index >= 0 && index < TriggerCount()) triggers_.erase(triggers_.begin() + index);
}

bool TVantor3D_TriggerList::ReadMapSection(std::string_view block) {
  return ReadMapSection(Platform::SplitTextLineViews(block));
}

bool TVantor3D_TriggerList::ReadMapSection(std::span<const std::string_view> lines) {
  return ReadItemSection(lines, "{?TRIGGERS", "$TriggerCreateFromFile",
                         [this](const std::string& name, std::string_view line) {
                           // A repeated name gives -1, then null, so the first trigger keeps its
                           // data and the repeated line is dropped.
                           if (TVantor3D_Trigger* trigger = Trigger(AddTrigger(name)))
                             trigger->LoadFromString(line);
                         });
}
