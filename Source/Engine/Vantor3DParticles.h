// Particle emitters and the list that keeps them: an emitter owns a fixed number of particle
// slots, fills dead ones at a steady rate from the ranges it holds and moves the live ones; its
// map line is the "Emitter=" item line. Mesh particles live as mesh items of the mesh list.
// Depends on the actor base, the random generator, the unique IDs and the mesh list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Engine/Vantor3DDefaultActor.h"
#include "Engine/Vantor3DItemList.h"
#include "Engine/Vantor3DUniqueIds.h"

class TVantor3D_MeshList;

// Turns a texture file name into a texture handle, -1 for none.
using TVantor3D_ParticleTextureLoader = std::function<std::int32_t(const std::string& fileName)>;

// The most slots one emitter takes; a larger "MaxParticles" is cut to it (logged).
constexpr std::int32_t kVantor3D_MaxEmitterParticles = 100000;

struct TVantor3D_Particle {
  bool Alive = false;
  TVector3 Position, Rotation, Scale, Velocity, RotationSpeed, ScaleSpeed;
  float Color[4] = {0, 0, 0, 0};  // r, g, b, a on a 0..255 scale
  float EndColor[4] = {0, 0, 0, 0};
  TVector3 Gravity;
  float InitialLife = 0, RemainingLife = 0;
  std::int32_t AtlasCell = 0;
  std::int32_t MeshItemId = 0;
  std::int32_t Link = -1;  // the slot spawned right after this one
};

struct TVantor3D_AtlasCell {
  float Left, Right, Top, Bottom;
};

class TVantor3D_ParticleEmitter : public TVantor3D_DefaultActor {
 public:
  // Reseeds the program's random generator from the high-resolution counter.
  TVantor3D_ParticleEmitter(std::int32_t id, const std::string& name);
  ~TVantor3D_ParticleEmitter() override;

  void LoadFromString(std::string_view line) override;
  void SaveToString(std::string& line) const override;

  void SetMeshList(TVantor3D_MeshList* meshList) { meshList_ = meshList; }
  void SetTextureLoader(const TVantor3D_ParticleTextureLoader* loader) { textureLoader_ = loader; }

  // Clears the particles and makes n dead slots (0 for n below 0, at most the limit above).
  void SetMaxParticles(std::int32_t n);
  std::int32_t GetMaxParticles() const { return static_cast<std::int32_t>(slots_.size()); }
  void ClearParticles();
  std::int32_t AliveCount() const { return aliveCount_; }

  void UpdateEmitter(float dt);
  void SpawnParticle(int slot);
  void MoveParticle(int slot, float t);
  void DeleteParticleMesh(int slot);

  const std::vector<TVantor3D_Particle>& Particles() const { return slots_; }
  float SpawnTimer() const { return spawnTimer_; }
  std::int32_t LastSpawned() const { return lastSpawned_; }

  TVector3 Offset;
  TVector3 MinScale, MaxScale, MinRotation, MaxRotation;
  TVector3 MaxVelocity, MinVelocity, MaxRotationSpeed, MinRotationSpeed;
  TVector3 MinScaleSpeed, MaxScaleSpeed;
  float BeginColor[4] = {0, 0, 0, 0};
  float EndColor[4] = {0, 0, 0, 0};
  TVector3 Gravity;
  std::uint8_t ParticleType = 0;  // 0 sprite, 1 line, 2 ribbon, 3 mesh
  bool Enabled = true;
  std::int32_t TextureIndex = -1;
  std::string TextureName;
  std::int32_t AtlasColumns = 0, AtlasRows = 0;
  bool RandomFrame = false;
  std::int32_t BlendMode = 0;
  std::uint8_t FacingMode = 0;
  std::string MeshName;
  float SpawnInterval = 0;
  float MaxLife = 0, MinLife = 0;

 private:
  void KillParticle(TVantor3D_Particle& particle, int slot);

  float spawnTimer_ = 0;
  TVantor3D_MeshList* meshList_ = nullptr;
  const TVantor3D_ParticleTextureLoader* textureLoader_ = nullptr;
  std::int32_t lastSpawned_ = -1;
  std::vector<TVantor3D_Particle> slots_;
  std::int32_t aliveCount_ = 0;  // the slots whose Alive is set, counted as they change
};

// The particle's texture cell: k is its own cell in random-frame mode, else the cell its age has
// reached; an atlas side below 1 counts as 1.
TVantor3D_AtlasCell ParticleAtlasCell(const TVantor3D_ParticleEmitter& emitter, int slot);

class TVantor3D_ParticleEngine {
 public:
  explicit TVantor3D_ParticleEngine(std::int32_t idLimit = kVantor3D_IdLimit)
      : emitters_("Emitter", idLimit) {}

  void SetMeshList(TVantor3D_MeshList* meshList) { meshList_ = meshList; }
  void SetTextureLoader(TVantor3D_ParticleTextureLoader loader) {
    textureLoader_ = std::move(loader);
  }

  // The new emitter's index; -1 (logged) when no ID is free.
  int AddEmitter(const std::string& name);
  int EmitterCount() const { return emitters_.Count(); }
  int IndexOfEmitter(const std::string& name) const { return emitters_.IndexOfName(name); }
  int IndexOfEmitterId(std::int32_t id) const { return emitters_.IndexOfId(id); }
  TVantor3D_ParticleEmitter* Emitter(int index) const { return emitters_.At(index); }
  void DeleteEmitter(int index);
  void ClearEmitters();
  void UpdateEmitters(float dt);
  // The section as text or as the map reader's lines.
  bool ReadMapSection(std::string_view block);
  bool ReadMapSection(std::span<const std::string_view> lines);

 private:
  TVantor3D_MeshList* meshList_ = nullptr;
  TVantor3D_ParticleTextureLoader textureLoader_;
  TVantor3D_ItemList<TVantor3D_ParticleEmitter> emitters_;
};
