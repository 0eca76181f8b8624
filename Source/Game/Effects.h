// Short-lived visual events at a point: the spray of debris where an aircraft is hit and the burst
// of fire and smoke where one explodes. Each effect fills one particle emitter at once and lives
// until its last particle has died; the game's effect list updates them once per frame.
// Depends on the engine's particle engine and texture manager (through GameRoutines).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Vantor3DUtils.h"
#include "Game/GameObjectList.h"

class TVantor3D_ParticleEmitter;

class TEffect {
 public:
  explicit TEffect(const TVector3& position) : Position(position) {}
  virtual ~TEffect() = default;
  TEffect(const TEffect&) = delete;
  TEffect& operator=(const TEffect&) = delete;

  virtual void Start() {}
  virtual void Finish() {}
  // True while the effect lives.
  virtual bool Update(float /*dt*/) { return false; }

  TVector3 Position;
};

// The common life of both effects: one emitter, made and filled by Start, alive while it has a
// live particle; an emitter that is gone (the scene was cleared) ends the effect.
class TEffectEmitter : public TEffect {
 public:
  using TEffect::TEffect;
  void Start() override;
  void Finish() override;
  bool Update(float dt) override;

  std::int32_t EmitterId() const { return emitterId_; }

 protected:
  virtual const char* EmitterName() const = 0;
  // The emitter's settings, the slot count among them.
  virtual void Configure(TVantor3D_ParticleEmitter& emitter) const = 0;

 private:
  std::int32_t emitterId_ = -1;
};

// Ten tumbling debris meshes thrown out and falling.
class TEffectExplosionDebris : public TEffectEmitter {
 public:
  using TEffectEmitter::TEffectEmitter;

 protected:
  const char* EmitterName() const override { return "Debris"; }
  void Configure(TVantor3D_ParticleEmitter& emitter) const override;
};

// Twenty-five fire sprites that swell and darken to smoke.
class TEffectExplosion : public TEffectEmitter {
 public:
  using TEffectEmitter::TEffectEmitter;

 protected:
  const char* EmitterName() const override { return "Explosion"; }
  void Configure(TVantor3D_ParticleEmitter& emitter) const override;
};

class TEffectList : public TGameObjectList<TEffect> {
 public:
  void AddEffect(std::unique_ptr<TEffect> item) { Add(std::move(item)); }
  void UpdateEffects(float dt) { Update(dt); }
};
