/*
 * Keeps placed markers with free name=value variables and moves them to and from item lines. A map
 * section becomes dummies in two steps: AddDummy makes one under a generated name, then
 * LoadFromString fills it from the line and looks up its texture. Each dummy holds a pointer to
 * its list's texture loader, not a copy, so the list must stay in place while its dummies load
 * lines.
 */
#include "Engine/Vantor3DDummyActor.h"

#include <charconv>
#include <cmath>

#include "Base/TextRules.h"
#include "Platform/Files/TextLines.h"

TVantor3D_DummyActor::TVantor3D_DummyActor(const std::string& name, std::uint8_t type,
                                           const TVantor3D_TextureLoader* textureLoader)
    : Type(type), textureLoader_(textureLoader) {
  SetName(name);
  Scale = {25, 25, 25};
  if (type == 1 || type == 2) AddVar("PlayerStart", "0");
  if (type == 4) AddVar("Time", "10");
}

// Adds without looking for the name; of two equal names, GetVar finds the one added first.
int TVantor3D_DummyActor::AddVar(const std::string& name, const std::string& value) {
  Vars.push_back({name, value});
  return static_cast<int>(Vars.size()) - 1;
}

bool TVantor3D_DummyActor::GetVar(const std::string& name, std::string& value) const {
  for (const TVantor3D_DummyVars& var : Vars) {
    if (Base::EqualsIgnoringCase(var.Name, name)) {
      value = var.Value;
      return true;
    }
  }
  return false;
}

bool TVantor3D_DummyActor::HasVar(const std::string& name) const {
  std::string ignored;
  return GetVar(name, ignored);
}

// An absent variable answers false and leaves value alone, but text that is no integer raises
// StrToInt's conversion error instead.
bool TVantor3D_DummyActor::GetIntegerVar(const std::string& name, std::int32_t& value) const {
  std::string text;
  if (!GetVar(name, text)) return false;
  value = StrToInt(text);
  return true;
}

bool TVantor3D_DummyActor::GetDecimalVar(const std::string& name, float& value) const {
  std::string text;
  if (!GetVar(name, text) || text.empty()) return false;
  const char* last = text.data() + text.size();
  float parsed = 0;
  // Fixed notation only, and the whole text must be used up: "2.5" gives 2.5, while "1e3" stops at
  // the "e" and answers false, as does a leading "+" or blank.
  const auto [end, error] = std::from_chars(text.data(), last, parsed, std::chars_format::fixed);
  if (error != std::errc{} || end != last) return false;
  value = parsed;
  return true;
}

void TVantor3D_DummyActor::SetVars(const std::string& text) {
  Vars.clear();
  size_t start = 0;
  // Only entries closed by "||" count: "Time=10||Speed=3" yields Time alone. An entry without "="
  // is kept with an empty name and its whole text as value.
  for (size_t end; (end = text.find("||", start)) != std::string::npos; start = end + 2) {
    std::string name, value;
    SplitKeyValue(std::string_view(text).substr(start, end - start), name, value);
    AddVar(name, value);
  }
}

std::string TVantor3D_DummyActor::GetVarsText() const {
  std::string text;
  for (const TVantor3D_DummyVars& var : Vars) text += var.Name + "=" + var.Value + "||";
  return text;
}

void TVantor3D_DummyActor::LoadFromString(std::string_view line) {
  // Pairs split at their first "=" only, so "Vars=Time=10||;" reaches SetVars as "Time=10||".
  ForEachItemPair(line, [this](std::string_view key, std::string_view value) {
    if (ApplyCommonPair("dummy", key, value)) return;
    if (key == "type") Type = static_cast<std::uint8_t>(StrToInt(value));
    else if (key == "r") Red = static_cast<float>(StrToInt(value));
    else if (key == "g") Green = static_cast<float>(StrToInt(value));
    else if (key == "b") Blue = static_cast<float>(StrToInt(value));
    else if (key == "texture") TextureName = value;
    else if (key == "vars") SetVars(std::string(value));
  });
  // The lookup waits for the end of the walk, so the last texture pair counts; the reset drops the
  // index of an earlier load when no loader is set.
  TextureIndex = -1;
  if (!TextureName.empty() && textureLoader_ && *textureLoader_)
    TextureIndex = (*textureLoader_)(TextureName);
}

void TVantor3D_DummyActor::SaveToString(std::string& line) const {
  const auto whole = [](float value) { return std::to_string(std::lrint(value)); };
  line = CommonPairsText("Dummy");
  AppendItemPair(line, "Type", std::to_string(Type));
  AppendItemPair(line, "r", whole(Red));
  AppendItemPair(line, "g", whole(Green));
  AppendItemPair(line, "b", whole(Blue));
  AppendItemPair(line, "type", std::to_string(Type));
  AppendItemPair(line, "Texture", TextureName);
  AppendItemPair(line, "Vars", GetVarsText());
}

int TVantor3D_DummyActorList::AddDummy(const std::string& name, std::uint8_t type) {
  // The ID is drawn while the new dummy stands in the list with ID 0, so it is never 0.
  const auto make = [&](std::int32_t id) {
    auto dummy = std::make_unique<TVantor3D_DummyActor>(name, type, &textureLoader_);
    dummy->SetID(id);
    return dummy;
  };
  return dummies_.Add(make, 0);
}

bool TVantor3D_DummyActorList::ReadMapSection(std::string_view block) {
  return ReadMapSection(Platform::SplitTextLineViews(block));
}

bool TVantor3D_DummyActorList::ReadMapSection(std::span<const std::string_view> lines) {
  return ReadItemSection(lines, "{?DUMMYS", "$DummyCreateFromFile",
                         [this](const std::string& name, std::string_view line) {
                           // Type 0 adds no starting variables, so they come only from the line's
                           // "Vars"; the generated name lasts until a "Dummy" pair replaces it.
                           if (TVantor3D_DummyActor* dummy = Dummy(AddDummy(name, 0)))
                             dummy->LoadFromString(line);
                         });
}
