/*
 * Runs one-shot particle bursts. Start makes a named emitter, has the concrete effect configure it
 * and fills its slots by hand; Update then reports life from the count of live particles, and
 * Finish deletes the emitter. The steps share only the emitter's id, so Start must come before the
 * others.
 */
#include "Game/Effects.h"

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DTextures.h"
#include "Game/GameRoutines.h"

void TEffectEmitter::Start() {
  TEffect::Start();
  TVantor3D_ParticleEmitter* emitter = AddGameEmitter(EmitterName());
  if (emitter == nullptr) return;
  // The id is kept, not the pointer, so an emitter deleted elsewhere is looked up as null in
  // Update rather than left dangling.
  emitterId_ = emitter->ID;
  emitter->Position = Position;
  // Must run before the loop below, which takes its slot count from what Configure sets.
  Configure(*emitter);
  // Every slot at once; the emitter stays disabled, so none follows.
  for (int slot = 0; slot < emitter->GetMaxParticles(); ++slot) emitter->SpawnParticle(slot);
}

bool TEffectEmitter::Update(float /*dt*/) {
  const TVantor3D_ParticleEmitter* emitter = EmitterById(emitterId_);
  return emitter != nullptr && emitter->AliveCount() > 0;
}

// Resets the id to -1, the same value as before Start or when no emitter could be made.
void TEffectEmitter::Finish() {
  TEffect::Finish();
  DeleteEmitterById(emitterId_);
  emitterId_ = -1;
}

void TEffectExplosionDebris::Configure(TVantor3D_ParticleEmitter& emitter) const {
  emitter.ParticleType = 3;
  emitter.MeshName = "Meshes\\Debris.mesh";
  emitter.TextureName = "Textures\\Debris.jpg";  // the debris mesh items load it
  emitter.MinLife = 2;
  emitter.MaxLife = 4;
  emitter.SpawnInterval = 0.000001f;
  emitter.Offset = {0, 0, 0};
  emitter.MinScale = {1, 1, 1};
  emitter.MaxScale = {4, 4, 4};
  emitter.MinRotation = {6, 6, 6};
  emitter.MaxRotation = {1, 1, 1};
  emitter.MinVelocity = {-100, -100, -100};
  emitter.MaxVelocity = {100, 100, 100};
  emitter.MaxRotationSpeed = {-4, -4, -4};
  emitter.MinRotationSpeed = {4, 4, 4};
  emitter.MinScaleSpeed = emitter.MaxScaleSpeed = {0, 0, 0};
  emitter.Gravity = {0, -500, 0};
  emitter.Enabled = false;
  // Start spawns one particle per slot, so this gives ten pieces.
  emitter.SetMaxParticles(10);
}

void TEffectExplosion::Configure(TVantor3D_ParticleEmitter& emitter) const {
  emitter.ParticleType = 0;
  emitter.TextureName = "Textures\\Smoke.jpg";
  // Loaded here, so the engine and its texture manager must exist before Start.
  emitter.TextureIndex = Engine->Textures->LoadTexture(emitter.TextureName);
  emitter.SetMaxParticles(25);
  emitter.MinLife = 1;
  emitter.MaxLife = 3;
  emitter.SpawnInterval = 0.05f;
  emitter.BlendMode = 1;
  emitter.Offset = {10, 10, 10};
  emitter.MinScale = {20, 20, 0};
  emitter.MaxScale = {30, 30, 0};
  emitter.MinRotation = {-1, -1, -1};
  emitter.MaxRotation = {1, 1, 1};
  emitter.MinVelocity = {-50, -50, -50};
  emitter.MaxVelocity = {50, 50, 50};
  emitter.MaxRotationSpeed = {-4, -3, -4};
  emitter.MinRotationSpeed = {4, 3, 0};
  emitter.MinScaleSpeed = {50, 50, 0};
  emitter.MaxScaleSpeed = {100, 100, 0};
  SetEmitterColor(emitter.BeginColor, 256, 128, 64);
  SetEmitterColor(emitter.EndColor, 10, 10, 10);
  emitter.Gravity = {0, 0, 0};
  emitter.Enabled = false;
}
