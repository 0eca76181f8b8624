#include "Engine/Vantor3DParticles.h"

#include <gtest/gtest.h>

namespace {

// An emitter whose particles all live `life` seconds, one every `interval` seconds.
TVantor3D_ParticleEmitter Steady(float interval, float life, int slots) {
  // Equal bounds leave the random life a single outcome, and without the slots set here nothing
  // could spawn.
  TVantor3D_ParticleEmitter emitter(1, "Steady");
  emitter.SpawnInterval = interval;
  emitter.MinLife = emitter.MaxLife = life;
  emitter.SetMaxParticles(slots);
  return emitter;
}

TEST(ParticleEmitterTest, KeysMatchInAnyCaseAndALastPairWithoutSemicolonIsLeft) {
  TVantor3D_ParticleEmitter emitter(5, "e");
  emitter.LoadFromString("Emitter=a;ENABLED=0;spawninterval=5000;PT=1");
  EXPECT_FALSE(emitter.Enabled);
  EXPECT_FLOAT_EQ(emitter.SpawnInterval, 0.05f);
  EXPECT_EQ(emitter.ParticleType, 0);
}

TEST(ParticleEmitterTest, ANewEmitterHasNoSlotsAndSpawnsNothing) {
  TVantor3D_ParticleEngine engine;
  TVantor3D_ParticleEmitter& emitter = *engine.Emitter(engine.AddEmitter("e"));
  emitter.SpawnInterval = 0.05f;
  emitter.UpdateEmitter(0.02f);
  EXPECT_EQ(emitter.GetMaxParticles(), 0);
  EXPECT_EQ(emitter.AliveCount(), 0);
}

// The first 0.02 s frame spawns at once and leaves the timer at 0.02 + 0.05 = 0.07. Three further
// frames take 0.06 off it, and the remaining 0.01 does not cover the fourth, which spawns.
TEST(ParticleEmitterTest, SpawnCountFollowsTheIntervalAndTheTimerKeepsTheOvershoot) {
  TVantor3D_ParticleEmitter emitter = Steady(0.05f, 10, 20);
  emitter.UpdateEmitter(0.02f);
  EXPECT_EQ(emitter.AliveCount(), 1);
  EXPECT_FLOAT_EQ(emitter.SpawnTimer(), 0.07f);
  for (int frame = 0; frame < 3; ++frame) emitter.UpdateEmitter(0.02f);
  EXPECT_EQ(emitter.AliveCount(), 1) << "0.07 s of timer lasts three more frames";
  emitter.UpdateEmitter(0.02f);
  EXPECT_EQ(emitter.AliveCount(), 2) << "the next spawn comes four frames later";
}

// 0.12 s is 2.4 intervals, which gives three particles. At speed 1 their positions equal their
// travel times: the frame is split into thirds, 0.12, 0.08 and 0.04, not into steps of the
// interval. Link names the slot spawned next, with -1 at the newest.
TEST(ParticleEmitterTest, ALongFrameSpawnsSeveralMovedByShrinkingTimes) {
  TVantor3D_ParticleEmitter emitter = Steady(0.05f, 10, 5);
  emitter.MinVelocity = emitter.MaxVelocity = {1, 0, 0};
  emitter.UpdateEmitter(0.12f);
  ASSERT_EQ(emitter.AliveCount(), 3);
  const auto& slots = emitter.Particles();
  EXPECT_NEAR(slots[0].Position.x, 0.12f, 1e-5f);
  EXPECT_NEAR(slots[1].Position.x, 0.08f, 1e-5f);
  EXPECT_NEAR(slots[2].Position.x, 0.04f, 1e-5f);
  EXPECT_EQ(slots[0].Link, 1);
  EXPECT_EQ(slots[1].Link, 2);
  EXPECT_EQ(slots[2].Link, -1);
}

// Life of 0.01 s is still positive, yet too short for a 0.02 s frame, so the particle goes. The
// interval of 100 s keeps its slot from being refilled.
TEST(ParticleEmitterTest, AParticleDiesWhenItsRemainingLifeDropsBelowTheFrame) {
  TVantor3D_ParticleEmitter emitter = Steady(100, 0.07f, 1);
  emitter.UpdateEmitter(0.02f);  // spawned with 0.07 s
  emitter.UpdateEmitter(0.02f);  // 0.05 left
  emitter.UpdateEmitter(0.02f);  // 0.03 left
  EXPECT_EQ(emitter.AliveCount(), 1);
  emitter.UpdateEmitter(0.02f);  // 0.01 left: below the frame
  EXPECT_EQ(emitter.AliveCount(), 0);
}

TEST(ParticleEmitterTest, ColorsReachTheirEndValuesAsLifeRunsOutAndAlphaStays) {
  TVantor3D_ParticleEmitter emitter = Steady(100, 1, 1);
  emitter.BeginColor[0] = 255;
  emitter.BeginColor[3] = 77;
  emitter.EndColor[0] = 5;
  emitter.UpdateEmitter(0.02f);
  const TVantor3D_Particle& p = emitter.Particles()[0];
  const float first = p.Color[0];
  EXPECT_LT(first, 255);
  // With the first update this makes 48 frames, 0.96 s of the 1 s life, so the particle is still
  // alive. A straight fade would stand at 5 + 250 * 0.04 = 15, within the tolerance of 12.
  for (int frame = 0; frame < 47; ++frame) emitter.UpdateEmitter(0.02f);
  ASSERT_TRUE(p.Alive);
  EXPECT_LT(p.Color[0], first);
  EXPECT_NEAR(p.Color[0], 5, 12);
  EXPECT_EQ(p.Color[3], 77);
}

TEST(ParticleEmitterTest, SequenceAtlasRunsFromTheFirstCellToTheLast) {
  TVantor3D_ParticleEmitter emitter = Steady(100, 1, 1);
  emitter.AtlasColumns = emitter.AtlasRows = 4;
  emitter.SpawnParticle(0);
  TVantor3D_AtlasCell cell = ParticleAtlasCell(emitter, 0);
  EXPECT_FLOAT_EQ(cell.Left, 0);
  EXPECT_FLOAT_EQ(cell.Top, 0);
  EXPECT_FLOAT_EQ(cell.Right, 0.25f);
  // Life used up must give cell 15, column 3 of row 3, whose corner is at 3 / 4 = 0.75, and not a
  // cell past the atlas.
  const_cast<TVantor3D_Particle&>(emitter.Particles()[0]).RemainingLife = 0;
  cell = ParticleAtlasCell(emitter, 0);
  EXPECT_FLOAT_EQ(cell.Left, 0.75f);
  EXPECT_FLOAT_EQ(cell.Top, 0.75f);
  EXPECT_FLOAT_EQ(cell.Bottom, 1);
}

TEST(ParticleEmitterTest, RandomFramesKeepACellInsideTheAtlas) {
  TVantor3D_ParticleEmitter emitter = Steady(0.01f, 10, 40);
  emitter.AtlasColumns = 2;
  emitter.AtlasRows = 2;
  emitter.RandomFrame = true;
  emitter.UpdateEmitter(0.3f);
  for (const TVantor3D_Particle& p : emitter.Particles()) {
    if (!p.Alive) continue;
    EXPECT_GE(p.AtlasCell, 0);
    EXPECT_LT(p.AtlasCell, 4);
  }
}

// Lines whose numbers would divide by zero, run away or wrap: each loads and updates safely.
TEST(ParticleEmitterTest, AwkwardNumbersNeitherCrashNorHangNorTakeUnboundedMemory) {
  // SpawnInterval=1 is 0.00001 s, so a 0.02 s frame asks for some 2000 particles and the slot
  // count has to bound them. A negative slot count becomes 0 and a huge one is cut to the maximum.
  // The last two lines leave one atlas dimension at zero.
  struct Case {
    const char* line;
    int slots;
  } cases[] = {
      {"Emitter=a;MaxParticles=10;SpawnInterval=0;MaxlifeTime=100000;", 10},
      {"Emitter=a;MaxParticles=0;SpawnInterval=1000;MaxlifeTime=100000;", 0},
      {"Emitter=a;MaxParticles=-4;SpawnInterval=1000;", 0},
      {"Emitter=a;MaxParticles=2000000000;SpawnInterval=1;MaxlifeTime=100000;",
       kVantor3D_MaxEmitterParticles},
      {"Emitter=a;MaxParticles=8;SpawnInterval=1;TextureColums=3;TextureRows=0;Sequence=0;", 8},
      {"Emitter=a;MaxParticles=8;SpawnInterval=1;TextureColums=0;TextureRows=3;", 8},
  };
  for (const Case& c : cases) {
    TVantor3D_ParticleEmitter emitter(1, "e");
    emitter.LoadFromString(c.line);
    EXPECT_EQ(emitter.GetMaxParticles(), c.slots) << c.line;
    for (int frame = 0; frame < 3; ++frame) emitter.UpdateEmitter(0.02f);
    EXPECT_LE(emitter.AliveCount(), c.slots) << c.line;
    for (int slot = 0; slot < emitter.GetMaxParticles() && slot < 8; ++slot) {
      const TVantor3D_AtlasCell cell = ParticleAtlasCell(emitter, slot);
      EXPECT_GE(cell.Left, 0) << c.line;
      EXPECT_LE(cell.Right, 1) << c.line;
    }
  }
}

TEST(ParticleEmitterTest, DisabledEmitterSpawnsNothingButMovesItsParticles) {
  TVantor3D_ParticleEmitter emitter = Steady(0.05f, 10, 4);
  emitter.MinVelocity = emitter.MaxVelocity = {0, 1, 0};
  emitter.UpdateEmitter(0.02f);
  emitter.Enabled = false;
  const float before = emitter.Particles()[0].Position.y;
  for (int frame = 0; frame < 10; ++frame) emitter.UpdateEmitter(0.02f);
  EXPECT_EQ(emitter.AliveCount(), 1);
  EXPECT_GT(emitter.Particles()[0].Position.y, before);
}

// Deleting index 0 moves Steam from 1 to 0, so an index held across a delete must be looked up
// again.
TEST(ParticleEngineTest, TheMapSectionMakesOneEmitterPerLineWithItsOwnId) {
  TVantor3D_ParticleEngine engine;
  engine.ReadMapSection(
      "{?EMITTERS\nEmitter=Smoke;MaxParticles=3;\nEmitter=Steam;MaxParticles=2;\nEND}\n");
  ASSERT_EQ(engine.EmitterCount(), 2);
  EXPECT_EQ(engine.IndexOfEmitter("Steam"), 1);
  EXPECT_NE(engine.Emitter(0)->ID, engine.Emitter(1)->ID);
  EXPECT_EQ(engine.IndexOfEmitterId(engine.Emitter(0)->ID), 0);
  EXPECT_EQ(engine.Emitter(1)->GetMaxParticles(), 2);
  engine.DeleteEmitter(0);
  EXPECT_EQ(engine.IndexOfEmitter("Steam"), 0);
  engine.ClearEmitters();
  EXPECT_EQ(engine.EmitterCount(), 0);
}

// AddEmitter returns the new index, or -1 once the limit given to the constructor is reached, so
// check the result before using it.
TEST(ParticleEngineTest, AnEmitterListWithAllIdsTakenAddsNoEmitter) {
  TVantor3D_ParticleEngine engine(2);
  EXPECT_EQ(engine.AddEmitter("a"), 0);
  EXPECT_EQ(engine.AddEmitter("b"), 1);
  EXPECT_EQ(engine.AddEmitter("c"), -1);
}

}  // namespace
