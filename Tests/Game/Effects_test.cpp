// Debris and explosion effects in the running game: what each makes at once, and that each ends
// with its last particle.
#include "Game/Effects.h"

#include "Engine/Vantor3DMeshInfo.h"
#include "Engine/Vantor3DParticles.h"
#include "GameFixture.h"

namespace {

using GameTest::GameFixture;

// Borrows the effect list and mesh list of the running game, so effects added here live in the
// same scene the game uses. Nothing advances by itself: a test moves particles with UpdateEmitters
// and lets effects notice the result with UpdateEffects.
class EffectsTest : public GameFixture {
 protected:
  TEffectList& Effects() const { return *form->Game->Effects; }
  TEffectEmitter& Add(std::unique_ptr<TEffectEmitter> effect) {
    // Taken before the move, since the list owns the effect afterwards. The reference is valid
    // only until an update removes the effect.
    TEffectEmitter& added = *effect;
    Effects().AddEffect(std::move(effect));
    return added;
  }
  static TVantor3D_ParticleEmitter* EmitterOf(const TEffectEmitter& effect) {
    // An effect knows its emitter by id, so the index is looked up afresh; call this only while
    // the emitter still exists.
    return Engine->Particles->Emitter(Engine->Particles->IndexOfEmitterId(effect.EmitterId()));
  }
  int ItemsNamed(const std::string& prefix) const {
    int count = 0;
    for (int i = 0; i < MeshList().MeshItemCount(); ++i)
      count += MeshList().MeshItemAt(i)->Name.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }
};

TEST_F(EffectsTest, DebrisMakesTenFallingMeshItemsAtOnce) {
  const TEffectEmitter& debris =
      Add(std::make_unique<TEffectExplosionDebris>(TVector3{100, 2000, 0}));
  const TVantor3D_ParticleEmitter& emitter = *EmitterOf(debris);
  EXPECT_EQ(emitter.Name, "Debris");
  EXPECT_EQ(emitter.AliveCount(), 10);
  for (int slot = 0; slot < 10; ++slot) {
    const int index = MeshList().IndexOfMeshItemId(emitter.Particles()[slot].MeshItemId);
    ASSERT_GE(index, 0);
    EXPECT_EQ(MeshList().MeshItemAt(index)->Name, "?PDebris" + std::to_string(slot));
  }
  const float before = emitter.Particles()[3].Velocity.y;
  Engine->Particles->UpdateEmitters(0.1f);
  // 500 per second squared over 0.1 s takes 50 off the vertical speed.
  EXPECT_NEAR(emitter.Particles()[3].Velocity.y, before - 50, 1e-3f) << "500 per second squared";
  EXPECT_EQ(emitter.AliveCount(), 10) << "no more follow";
}

TEST_F(EffectsTest, AnExplosionShows25SpritesFromItsFirstFrameAndNeverMore) {
  const TEffectEmitter& explosion = Add(std::make_unique<TEffectExplosion>(TVector3{0, 2000, 0}));
  const TVantor3D_ParticleEmitter& emitter = *EmitterOf(explosion);
  EXPECT_EQ(emitter.Name, "Explosion");
  EXPECT_EQ(emitter.ParticleType, 0);
  EXPECT_EQ(emitter.AliveCount(), 25);
  EXPECT_EQ(emitter.Particles()[0].Color[0], 256) << "held at full red when drawn";
  for (int frame = 0; frame < 30; ++frame) {
    Engine->Particles->UpdateEmitters(0.02f);
    EXPECT_LE(emitter.AliveCount(), 25);
  }
}

// Each effect lives while a particle does: finished in the first update after the last died, its
// emitter (and the debris' mesh items) given back.
TEST_F(EffectsTest, EffectsEndWhenTheirParticlesAreDead) {
  // Ids are kept instead of references because the loop below destroys both effects.
  const std::int32_t debrisId =
      Add(std::make_unique<TEffectExplosionDebris>(TVector3{0, 2000, 0})).EmitterId();
  const std::int32_t explosionId =
      Add(std::make_unique<TEffectExplosion>(TVector3{0, 2000, 0})).EmitterId();
  EXPECT_EQ(ItemsNamed("?PDebris"), 10);
  int frames = 0;
  // The cap of 400 frames, 8 s at 0.02 s each, turns an effect that never ends into a failure
  // instead of a hang. Particles move first, so UpdateEffects sees the deaths of the same frame.
  while (Effects().Count() > 0 && frames < 400) {
    Engine->Particles->UpdateEmitters(0.02f);
    Effects().UpdateEffects(0.02f);
    ++frames;
    if (frames == 40) {
      EXPECT_EQ(Effects().Count(), 2) << "both live past 0.8 s";
    }
  }
  EXPECT_EQ(Effects().Count(), 0);
  // 4 s is 200 frames of 0.02 s; one more is allowed.
  EXPECT_LE(frames, 201) << "debris lives at most 4 s";
  EXPECT_LT(Engine->Particles->IndexOfEmitterId(debrisId), 0);
  EXPECT_LT(Engine->Particles->IndexOfEmitterId(explosionId), 0);
  EXPECT_EQ(ItemsNamed("?PDebris"), 0);
}

TEST_F(EffectsTest, AnEffectWhoseEmitterIsGoneEndsAtItsNextUpdate) {
  Add(std::make_unique<TEffectExplosion>(TVector3{0, 2000, 0}));
  // Takes the emitter away while the effect stays listed with an id that leads nowhere.
  Engine->ClearScene();
  Effects().UpdateEffects(0.02f);
  EXPECT_EQ(Effects().Count(), 0);
}

}  // namespace
