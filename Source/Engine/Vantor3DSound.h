// The engine's sound service: the map's sound items ("{?SOUNDS"), one sound buffer per item whose
// file could be loaded, playing by index or by file name, moving a buffer through the distance
// test, and dropping everything when the scene is cleared. Without a sound output it logs
// "Sound disabled" once and plays nothing.
// Depends on Vantor3DSoundEngine, the actor base and the path resolver.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Vantor3DDefaultActor.h"
#include "Engine/Vantor3DSoundEngine.h"
#include "Engine/Vantor3DUniqueIds.h"

// Sound line: Sound=Name;Pos=(x,y,z);Rot=(...);Scale=(...);Vol=50;File=Sounds\Wind.wav;
class TVantor3D_SoundInfo : public TVantor3D_DefaultActor {
 public:
  void LoadFromString(std::string_view line) override;
  void SaveToString(std::string& line) const override;

  std::int32_t BufferIndex = -1;
  std::string File;      // relative to the base folder
  std::int32_t Vol = 0;  // percent
  bool Loop = false;
  TVector3 SoundPosition{0, 0, 0};  // the line's position; the actor's own stays at the origin
  TVector3 SoundVelocity{0, 0, 0};
};

class TVantor3D_Sound {
 public:
  explicit TVantor3D_Sound(const std::string& basePath);
  ~TVantor3D_Sound();
  TVantor3D_Sound(const TVantor3D_Sound&) = delete;
  TVantor3D_Sound& operator=(const TVantor3D_Sound&) = delete;

  // The listener stays where the component made it: both do nothing.
  void Init() {}
  void UpdateListener(float /*frameTime*/) {}

  // The section as text or as the map reader's lines.
  bool ReadMapSection(std::string_view block);
  bool ReadMapSection(std::span<const std::string_view> lines);
  // The new item's index; -1 when every ID is taken.
  int AddSoundItem(const std::string& name);
  std::int32_t AddSoundFile(const std::string& name, const std::string& fileName, int volume,
                            const TVector3& position);
  int IndexOfSoundId(std::int32_t id) const { return IndexOfActorId(items_, id); }
  int FindSound(const std::string& name) const { return IndexOfActorName(items_, name); }
  int IndexOfSoundFile(const std::string& fileName) const;
  int SoundCount() const { return static_cast<int>(items_.size()); }
  TVantor3D_SoundInfo* Sound(int index) const;

  int CreateBuffer(TVantor3D_SoundInfo& item);
  void CreateBuffers();
  int BufferCount() const { return static_cast<int>(buffers_.size()); }
  TDXSoundLoop3D* Buffer(int index) const;

  void PlayIndex(int index);
  void PlayFile(const std::string& fileName, bool looped);
  void SetSoundPosition(int index, const TVector3& position);
  void StopAll();
  void ClearSounds();

  bool Enabled() const { return enabled_; }
  TDirectSound3D* Component() const { return component_.get(); }

 private:
  bool FileExists(const std::string& fileName) const;

  std::string basePath_;
  bool enabled_ = true;
  std::unique_ptr<TDirectSound3D> component_;  // before the buffers: outlives them
  std::vector<std::unique_ptr<TDXSoundLoop3D>> buffers_;
  std::vector<std::unique_ptr<TVantor3D_SoundInfo>> items_;
  TVantor3D_UniqueIds ids_;  // the items' IDs, drawn after a reseed from the counter
};
