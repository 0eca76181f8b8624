// Dummies ("{?DUMMYS"): invisible markers with a type, a color, an optional marker texture and
// free name=value variables, through which the engine, the race and scripts give them meaning.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Vantor3DDefaultActor.h"
#include "Engine/Vantor3DItemList.h"
#include "Engine/Vantor3DUniqueIds.h"

struct TVantor3D_DummyVars {
  std::string Name;  // stored as written; looked up without regard to case
  std::string Value;
};

// The vars other parts of the program read, by the names maps write them with (looked up without
// regard to case).
namespace DummyVarNames {
inline constexpr const char* EngineClass = "Engine.Class";  // "RenderTargetCamera", "SkyboxInfo"
inline constexpr const char* Texture = "Texture";           // render-target camera's target
inline constexpr const char* Width = "Width";
inline constexpr const char* Height = "Height";
inline constexpr const char* Radius = "Radius";  // decimal for the sky, integer for a checkpoint
inline constexpr const char* Checkpoint = "Checkpoint";  // "true" in any case
inline constexpr const char* TrackID = "TrackID";        // presence counts, the value does not
inline constexpr const char* CheckpointIndex = "CheckpointIndex";
}  // namespace DummyVarNames

// Turns a texture file name into a texture handle, -1 for none.
using TVantor3D_TextureLoader = std::function<std::int32_t(const std::string& fileName)>;

class TVantor3D_DummyActor : public TVantor3D_DefaultActor {
 public:
  TVantor3D_DummyActor(const std::string& name, std::uint8_t type,
                       const TVantor3D_TextureLoader* textureLoader = nullptr);

  int AddVar(const std::string& name, const std::string& value);
  // The first var whose name matches without regard to case; value is untouched when none does.
  bool GetVar(const std::string& name, std::string& value) const;
  bool HasVar(const std::string& name) const;
  // The first matching var as integer text (StrToInt's rules); false when there is none. A value
  // that is no integer throws EVantor3DConvertError, so the reader can name the dummy it skips.
  bool GetIntegerVar(const std::string& name, std::int32_t& value) const;
  // The first matching var as a plain decimal such as 500 or 500.5 (not number text); false, value
  // untouched, when there is none or it is not such a number.
  bool GetDecimalVar(const std::string& name, float& value) const;
  // Replaces the vars by those of a vars text: entries "name=value", each ended by "||".
  void SetVars(const std::string& text);
  std::string GetVarsText() const;

  void LoadFromString(std::string_view line) override;
  void SaveToString(std::string& line) const override;

  std::uint8_t Type;
  std::int32_t TextureIndex = -1;
  std::string TextureName;
  float Red = 255, Green = 255, Blue = 255, Alpha = 255;
  std::vector<TVantor3D_DummyVars> Vars;

 private:
  const TVantor3D_TextureLoader* textureLoader_;
};

class TVantor3D_DummyActorList {
 public:
  explicit TVantor3D_DummyActorList(std::int32_t idLimit = kVantor3D_IdLimit)
      : dummies_("Dummy", idLimit) {}

  // The engine connects the texture manager here; without it no marker texture loads.
  void SetTextureLoader(TVantor3D_TextureLoader loader) { textureLoader_ = std::move(loader); }

  // The new dummy's index; -1 (logged) when no ID is free.
  int AddDummy(const std::string& name, std::uint8_t type);
  int IndexOfDummyId(std::int32_t id) const { return dummies_.IndexOfId(id); }
  int IndexOfDummy(const std::string& name) const { return dummies_.IndexOfName(name); }
  int DummyCount() const { return dummies_.Count(); }
  // The dummy at index, or null for an index of none.
  TVantor3D_DummyActor* Dummy(int index) const { return dummies_.At(index); }
  void DeleteDummy(int index) { dummies_.Erase(index); }
  void ClearDummies() { dummies_.Clear(); }
  // The section as text or as the map reader's lines.
  bool ReadMapSection(std::string_view block);
  bool ReadMapSection(std::span<const std::string_view> lines);

 private:
  TVantor3D_TextureLoader textureLoader_;
  TVantor3D_ItemList<TVantor3D_DummyActor> dummies_;
};
