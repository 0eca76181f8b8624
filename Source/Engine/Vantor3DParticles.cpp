// Particle emitters: the emitter line, spawning by interval, the death rule, motion and color
// fades, atlas cells, and the emitter list with its map section.
#include "Engine/Vantor3DParticles.h"

#include <algorithm>
#include <cmath>

#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMeshInfo.h"
#include "Engine/Vantor3DMeshList.h"
#include "Platform/Files/TextLines.h"

namespace {

float WholeColor(std::string_view value) { return static_cast<float>(StrToInt(value)); }
// Rounds to the nearest whole number, halves away from zero, so 127.5 is written as 128 and a
// fractional color doesn't survive a save and reload.
std::string WholeText(float value) { return std::to_string(std::lround(value)); }

}  // namespace

TVantor3D_ParticleEmitter::TVantor3D_ParticleEmitter(std::int32_t id, const std::string& name) {
  ReseedRandomFromCounter();
  ID = id;
  Name = name;
}

// Clearing deletes the mesh items of live mesh particles through meshList_, so the mesh list must
// outlive its emitters.
TVantor3D_ParticleEmitter::~TVantor3D_ParticleEmitter() { ClearParticles(); }

// Pairs take effect in the order they stand in the line, and a key that matches nothing here is
// passed over. Keys are compared in lower case. "maxparticles" isn't a plain assignment: it throws
// away the current particles.
void TVantor3D_ParticleEmitter::LoadFromString(std::string_view line) {
  ForEachItemPair(line, [this](std::string_view key, std::string_view value) {
    if (ApplyCommonPair("emitter", key, value)) return;
    if (key == "enabled") Enabled = StrToBool(value);
    else if (key == "offset") StrToVec3(value, Offset);
    else if (key == "maxlifetime") MaxLife = StrToFixed(value);
    else if (key == "minlifetime") MinLife = StrToFixed(value);
    else if (key == "minscale") StrToVec3(value, MinScale);
    else if (key == "maxscale") StrToVec3(value, MaxScale);
    else if (key == "minrotation") StrToVec3(value, MinRotation);
    else if (key == "maxrotation") StrToVec3(value, MaxRotation);
    else if (key == "maxvelocity") StrToVec3(value, MaxVelocity);
    else if (key == "minvelocity") StrToVec3(value, MinVelocity);
    else if (key == "maxrotvelocity") StrToVec3(value, MaxRotationSpeed);
    else if (key == "minrotvelocity") StrToVec3(value, MinRotationSpeed);
    else if (key == "minscalevelocity") StrToVec3(value, MinScaleSpeed);
    else if (key == "maxscalevelocity") StrToVec3(value, MaxScaleSpeed);
    else if (key == "gravity") StrToVec3(value, Gravity);
    else if (key == "br") BeginColor[0] = WholeColor(value);
    else if (key == "bg") BeginColor[1] = WholeColor(value);
    else if (key == "bb") BeginColor[2] = WholeColor(value);
    else if (key == "er") EndColor[0] = WholeColor(value);
    else if (key == "eg") EndColor[1] = WholeColor(value);
    else if (key == "eb") EndColor[2] = WholeColor(value);
    else if (key == "maxparticles") SetMaxParticles(StrToInt(value));
    else if (key == "texturename") {
      TextureName = std::string(value);
      // The loader is reached through a pointer to the engine's own std::function, so both the
      // pointer and the function behind it have to be set. Otherwise the name is kept and the
      // index becomes -1.
      TextureIndex = textureLoader_ && *textureLoader_ ? (*textureLoader_)(TextureName) : -1;
    } else if (key == "texturecolums") AtlasColumns = StrToInt(value);
    else if (key == "texturerows") AtlasRows = StrToInt(value);
    else if (key == "sequence") RandomFrame = !StrToBool(value);
    else if (key == "blendmode") BlendMode = StrToInt(value);
    else if (key == "meshname") MeshName = std::string(value);
    else if (key == "spawninterval") SpawnInterval = StrToFixed(value);
    else if (key == "pt") ParticleType = static_cast<std::uint8_t>(StrToInt(value));
  });
}

void TVantor3D_ParticleEmitter::SaveToString(std::string& line) const {
  line = CommonPairsText("Emitter");
  AppendItemPair(line, "Enabled", BoolToStr(Enabled, false));
  AppendItemPair(line, "Offset", Vec3ToStr(Offset));
  AppendItemPair(line, "MaxlifeTime", FixedToStr(MaxLife));
  AppendItemPair(line, "MinlifeTime", FixedToStr(MinLife));
  AppendItemPair(line, "MinScale", Vec3ToStr(MinScale));
  AppendItemPair(line, "MaxScale", Vec3ToStr(MaxScale));
  AppendItemPair(line, "MinRotation", Vec3ToStr(MinRotation));
  AppendItemPair(line, "MaxRotation", Vec3ToStr(MaxRotation));
  AppendItemPair(line, "MaxVelocity", Vec3ToStr(MaxVelocity));
  AppendItemPair(line, "MinVelocity", Vec3ToStr(MinVelocity));
  AppendItemPair(line, "MaxRotVelocity", Vec3ToStr(MaxRotationSpeed));
  AppendItemPair(line, "MinRotVelocity", Vec3ToStr(MinRotationSpeed));
  AppendItemPair(line, "MinScaleVelocity", Vec3ToStr(MinScaleSpeed));
  AppendItemPair(line, "MaxScaleVelocity", Vec3ToStr(MaxScaleSpeed));
  AppendItemPair(line, "Gravity", Vec3ToStr(Gravity));
  // Only red, green and blue go into the line; the fourth color component is neither saved nor
  // loaded.
  AppendItemPair(line, "br", WholeText(BeginColor[0]));
  AppendItemPair(line, "bg", WholeText(BeginColor[1]));
  AppendItemPair(line, "bb", WholeText(BeginColor[2]));
  AppendItemPair(line, "er", WholeText(EndColor[0]));
  AppendItemPair(line, "eg", WholeText(EndColor[1]));
  AppendItemPair(line, "eb", WholeText(EndColor[2]));
  AppendItemPair(line, "MaxParticles", std::to_string(GetMaxParticles()));
  AppendItemPair(line, "TextureName", TextureName);
  // The spelling belongs to the format: LoadFromString compares against "texturecolums", so
  // changing one side alone loses the value.
  AppendItemPair(line, "TextureColums", std::to_string(AtlasColumns));
  AppendItemPair(line, "TextureRows", std::to_string(AtlasRows));
  // The text holds the opposite of the field: RandomFrame false is saved as Sequence true, and
  // loading negates it again.
  AppendItemPair(line, "Sequence", BoolToStr(!RandomFrame, false));
  AppendItemPair(line, "BlendMode", std::to_string(BlendMode));
  AppendItemPair(line, "MeshName", MeshName);
  AppendItemPair(line, "SpawnInterval", FixedToStr(SpawnInterval));
  // The type is written after MaxParticles. When such a line is loaded into a running emitter, the
  // old particles are thus cleared while ParticleType still says whether they own mesh items.
  AppendItemPair(line, "PT", std::to_string(ParticleType));
}

// The slots are allocated here only, so updates never allocate. A count past the limit would
// take memory without bound from one line of text.
void TVantor3D_ParticleEmitter::SetMaxParticles(std::int32_t n) {
  // Must come before the slots are replaced, because the mesh item IDs needed for the deletion are
  // stored in them.
  ClearParticles();
  if (n > kVantor3D_MaxEmitterParticles) {
    WriteLog("Emitter " + Name + ": MaxParticles " + std::to_string(n) + " cut to " +
             std::to_string(kVantor3D_MaxEmitterParticles));
    n = kVantor3D_MaxEmitterParticles;
  }
  slots_.assign(static_cast<std::size_t>(std::max(n, 0)), TVantor3D_Particle{});
  // SpawnParticle writes through this index, and the slot it named may no longer exist: after a
  // cut from 100 slots to 10, an old value of 80 would point past the end.
  lastSpawned_ = -1;
}

// Removes the slots themselves, not just their particles, so the emitter has nothing to update or
// spawn into until SetMaxParticles makes new ones.
void TVantor3D_ParticleEmitter::ClearParticles() {
  if (ParticleType == 3) {
    for (int slot = 0; slot < GetMaxParticles(); ++slot) DeleteParticleMesh(slot);
  }
  slots_.clear();
  aliveCount_ = 0;
}

// Works only while the slot is still marked alive, so callers delete the mesh first and clear
// Alive afterwards. The slot number isn't checked.
void TVantor3D_ParticleEmitter::DeleteParticleMesh(int slot) {
  const TVantor3D_Particle& particle = slots_[slot];
  if (!particle.Alive || !meshList_) return;
  // The particle keeps the item's ID and looks its index up at each use. An item that is already
  // gone is logged, and the particle can still die normally.
  const int index = meshList_->IndexOfMeshItemId(particle.MeshItemId);
  if (index < 0) {
    WriteLog("FAILED DeleteMesh (ID=" + std::to_string(particle.MeshItemId) + ")");
    return;
  }
  meshList_->DeleteMeshItem(index);
}

void TVantor3D_ParticleEmitter::KillParticle(TVantor3D_Particle& particle, int slot) {
  if (ParticleType == 3) DeleteParticleMesh(slot);
  // Lowers the count only for a live particle, so killing a slot twice can't push aliveCount_ out
  // of step with the flags.
  aliveCount_ -= particle.Alive ? 1 : 0;
  particle.Alive = false;
}

// An interval of 0 or below spawns nothing: it would ask for endless particles in every frame.
void TVantor3D_ParticleEmitter::UpdateEmitter(float dt) {
  spawnTimer_ -= dt;
  std::int32_t spawnCount = 0;
  float spawnStep = 0;
  if (spawnTimer_ < 0 && SpawnInterval > 0) {
    // The count never needs to pass the slot count, which also keeps the conversion defined.
    const float wanted = std::nearbyint(dt / SpawnInterval) + 1;
    spawnCount = wanted < static_cast<float>(GetMaxParticles()) ? static_cast<std::int32_t>(wanted)
                                                                : GetMaxParticles();
    spawnStep = dt / wanted;
    spawnTimer_ = SpawnInterval - spawnTimer_;
  }
  for (int slot = 0; slot < GetMaxParticles(); ++slot) {
    TVantor3D_Particle& particle = slots_[slot];
    if (particle.Alive) {
      particle.RemainingLife -= dt;
      if (particle.RemainingLife < dt) KillParticle(particle, slot);
    }
    if (particle.Alive) {
      MoveParticle(slot, dt);
    } else if (spawnCount > 0 && Enabled) {
      SpawnParticle(slot);
      MoveParticle(slot, static_cast<float>(spawnCount) * spawnStep);
      --spawnCount;
    }
  }
}

void TVantor3D_ParticleEmitter::SpawnParticle(int slot) {
  TVantor3D_Particle& particle = slots_[slot];
  particle.Link = -1;
  particle.InitialLife = particle.RemainingLife = RandomRange(MinLife, MaxLife);
  const float dx = RandomFloat(2 * Offset.x) - Offset.x;
  const float dy = RandomFloat(2 * Offset.y) - Offset.y;
  const float dz = RandomFloat(2 * Offset.z) - Offset.z;
  particle.Position = Position + TVector3{dx, dy, dz};
  RandomVec3(MinVelocity, MaxVelocity, particle.Velocity);
  RandomVec3(MinRotation, MaxRotation, particle.Rotation);
  RandomVec3(MinRotationSpeed, MaxRotationSpeed, particle.RotationSpeed);
  RandomVec3(MinScale, MaxScale, particle.Scale);
  RandomVec3(MinScaleSpeed, MaxScaleSpeed, particle.ScaleSpeed);
  std::copy(std::begin(BeginColor), std::end(BeginColor), particle.Color);
  std::copy(std::begin(EndColor), std::end(EndColor), particle.EndColor);
  particle.Gravity = Gravity;
  aliveCount_ += particle.Alive ? 0 : 1;
  particle.Alive = true;
  if (ParticleType == 3 && meshList_) {
    const int index =
        meshList_->AddMeshItem("?P" + Name + std::to_string(slot), TextureName, MeshName);
    if (TVantor3D_MeshInfo* item = meshList_->MeshItemAt(index)) {
      particle.MeshItemId = item->ID;
      item->Position = particle.Position;
      item->Rotation = particle.Rotation;
      item->Scale = particle.Scale;
    }
  }
  if (RandomFrame) particle.AtlasCell = Random(AtlasColumns * AtlasRows);
  if (lastSpawned_ != -1) slots_[lastSpawned_].Link = slot;
  lastSpawned_ = slot;
}

void TVantor3D_ParticleEmitter::MoveParticle(int slot, float t) {
  TVantor3D_Particle& p = slots_[slot];
  p.Velocity += p.Gravity * t;
  p.Position += p.Velocity * t;
  p.Rotation += p.RotationSpeed * t;
  p.Scale += p.ScaleSpeed * t;
  const float steps = p.RemainingLife / t;
  for (int c = 0; c < 3; ++c) p.Color[c] -= (p.Color[c] - p.EndColor[c]) / steps;
  if (ParticleType == 3 && meshList_) {
    const int index = meshList_->IndexOfMeshItemId(p.MeshItemId);
    if (index >= 0) {
      TVantor3D_MeshInfo& item = *meshList_->MeshItemAt(index);
      item.Position = p.Position;
      item.Rotation = p.Rotation;
      item.Scale = p.Scale;
    }
  }
}

TVantor3D_AtlasCell ParticleAtlasCell(const TVantor3D_ParticleEmitter& emitter, int slot) {
  const TVantor3D_Particle& particle = emitter.Particles()[slot];
  const std::int32_t columns = std::max(emitter.AtlasColumns, 1);
  const std::int32_t rows = std::max(emitter.AtlasRows, 1);
  std::int32_t cell = particle.AtlasCell;
  if (!emitter.RandomFrame) {
    const float age =
        particle.InitialLife > 0 ? 1 - particle.RemainingLife / particle.InitialLife : 1.0f;
    cell = static_cast<std::int32_t>(
        std::nearbyint(static_cast<float>(columns * rows - 1) * std::clamp(age, 0.0f, 1.0f)));
  }
  TVantor3D_AtlasCell out;
  out.Left = static_cast<float>(cell % rows) / static_cast<float>(rows);
  out.Right = out.Left + 1.0f / static_cast<float>(rows);
  out.Top = static_cast<float>(cell / columns) / static_cast<float>(columns);
  out.Bottom = out.Top + 1.0f / static_cast<float>(columns);
  return out;
}

int TVantor3D_ParticleEngine::AddEmitter(const std::string& name) {
  return emitters_.Add([&](std::int32_t id) {
    auto emitter = std::make_unique<TVantor3D_ParticleEmitter>(id, name);
    emitter->SetMeshList(meshList_);
    emitter->SetTextureLoader(&textureLoader_);
    return emitter;
  });
}

// An emitter takes its particles' mesh items out of the mesh list as it is destroyed.
void TVantor3D_ParticleEngine::DeleteEmitter(int index) { emitters_.Erase(index); }

// From the last emitter to the first, as deleting them one by one would.
void TVantor3D_ParticleEngine::ClearEmitters() {
  for (int index = EmitterCount() - 1; index >= 0; --index) DeleteEmitter(index);
  emitters_.Clear();
}

void TVantor3D_ParticleEngine::UpdateEmitters(float dt) {
  for (int index = EmitterCount() - 1; index >= 0; --index) Emitter(index)->UpdateEmitter(dt);
}

bool TVantor3D_ParticleEngine::ReadMapSection(std::string_view block) {
  return ReadMapSection(Platform::SplitTextLineViews(block));
}

bool TVantor3D_ParticleEngine::ReadMapSection(std::span<const std::string_view> lines) {
  return ReadItemSection(lines, "{?EMITTERS", "$EmitterCreateFromFile",
                         [this](const std::string& name, std::string_view line) {
                           // When no ID is free, AddEmitter answers -1 and Emitter turns that into
                           // null, so the line is skipped.
                           if (TVantor3D_ParticleEmitter* emitter = Emitter(AddEmitter(name)))
                             emitter->LoadFromString(line);
                         });
}
