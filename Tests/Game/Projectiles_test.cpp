// Bullets and rockets in the running game: flight, life, hits at any frame rate, homing and the
// rocket's trail.
#include "Game/Projectiles.h"

#include <cmath>
#include <string>
#include <string_view>

#include "Engine/Vantor3DMeshInfo.h"
#include "Engine/Vantor3DParticles.h"
#include "GameFixture.h"

namespace {

using GameTest::GameFixture;

// Fires projectiles on the loaded race map and steps their list by hand with chosen time steps, so
// flight distances can be worked out exactly and do not depend on the frame timer.
class ProjectilesTest : public GameFixture {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because the console command works on the running form and
    // engine.
    GameFixture::SetUp();
    ExecuteConsoleLine("map");
  }
  TZindar& Game() const { return *form->Game; }
  TVehicle& Player() const { return *Vehicles().Player(); }
  // An aircraft added to the list, its body item at rest at the place.
  TVehicle& AircraftAt(const TVector3& position, std::int32_t mode) {
    TVehicle* vehicle = Vehicles().AddVehicle(false, kVehicleFile, kVehicleSkin);
    vehicle->SetMode(mode);
    vehicle->Body->SetMeshItemPosRot(position, {0, 0, 0});
    return *vehicle;
  }
  // A start matrix at a place, turned as a body of no rotation is: its nose along +x.
  static TMatrix LevelAt(const TVector3& position) {
    TMatrix matrix;
    MatrixTranslation(matrix, position.x, position.y, position.z);
    return matrix;
  }
  // The list takes ownership and appends, so the new projectile is the last item. The returned
  // reference is good only until an update or Clear removes the projectile.
  TProjectile& Fire(std::unique_ptr<TProjectile> projectile) {
    Game().Projectiles->AddProjectile(std::move(projectile));
    return *Game().Projectiles->Items.back();
  }
  int DebrisEffects() const {
    int count = 0;
    // The list holds effects of several kinds through their base type, so the debris is picked out
    // by its dynamic type.
    for (const auto& effect : Game().Effects->Items)
      count += dynamic_cast<TEffectExplosionDebris*>(effect.get()) ? 1 : 0;
    return count;
  }
};

TEST_F(ProjectilesTest, ABulletFliesAlongTheNoseAt1500ForFiveSeconds) {
  const int items = MeshList().MeshItemCount();
  TProjectile& bullet =
      Fire(std::make_unique<TProjectileGun>(LevelAt({0, 3000, 0}), &Player(), Vehicles()));
  EXPECT_EQ(MeshList().MeshItemCount(), items + 1) << "its mesh item";
  // New mesh items are appended, so the count from before the shot is the index of the bullet's
  // item.
  const TVantor3D_MeshInfo& mesh = *MeshList().MeshItemAt(items);
  EXPECT_EQ(mesh.Name, "Gun");
  // Ten steps of 0.1 s make one second, which is 1500 units along +x with no drop in height.
  for (int i = 0; i < 10; ++i) Game().Projectiles->UpdateProjectiles(0.1f);
  EXPECT_NEAR(bullet.Position().x, 1500, 0.1f);
  EXPECT_NEAR(bullet.Position().y, 3000, 1e-3f);
  EXPECT_NEAR(mesh.Position.x, 1500, 0.1f) << "the item follows";
  EXPECT_NEAR(mesh.Matrix.m[3][0], 1500, 0.1f);
  // These bring the age to 4.9 s. The last step of 0.11 s takes it to 5.01 s, clearly past the
  // limit, where 0.1 s could land on either side of it through rounding.
  for (int i = 0; i < 39; ++i) Game().Projectiles->UpdateProjectiles(0.1f);
  EXPECT_EQ(Game().Projectiles->Count(), 1) << "alive until its fifth second is up";
  Game().Projectiles->UpdateProjectiles(0.11f);
  EXPECT_EQ(Game().Projectiles->Count(), 0);
  EXPECT_EQ(MeshList().MeshItemCount(), items) << "its item is given back";
}

TEST_F(ProjectilesTest, ABulletNeverHitsItsOwner) {
  TVehicle& owner = AircraftAt({0, 3000, 0}, vmComputer);
  Fire(std::make_unique<TProjectileGun>(LevelAt({0, 3000, 0}), &owner, Vehicles()));
  // Ten steps of 1 ms move the bullet 15 units, so it stays close to the centre of its owner
  // throughout and would hit it if owners were not left out.
  for (int i = 0; i < 10; ++i) Game().Projectiles->UpdateProjectiles(0.001f);
  EXPECT_FLOAT_EQ(owner.Health, 100);
  EXPECT_EQ(Game().Effects->Count(), 0);
}

// A bullet that passes an aircraft 10 units off its line deals 30 once: at 999 frames per second
// it is within 26 units for 35 updates, at 30 its path steps 50 units at a time.
TEST_F(ProjectilesTest, OneBulletDealsTheSameDamageAtAnyFrameRate) {
  for (const float fps : {999.0f, 60.0f, 30.0f, 10.0f}) {
    TVehicle& target = AircraftAt({60, 3010, 0}, vmComputer);
    Fire(std::make_unique<TProjectileGun>(LevelAt({0, 3000, 0}), &Player(), Vehicles()));
    const int before = DebrisEffects();
    // Every rate flies about 0.2 s, or 300 units, well past the target at 60. At 10 frames per
    // second that is two steps of 150 units, so the first one jumps over the target and the hit
    // has to be found along the path, not at its ends.
    for (int i = 0; i < static_cast<int>(fps / 5); ++i)
      Game().Projectiles->UpdateProjectiles(1.0f / fps);
    EXPECT_FLOAT_EQ(target.Health, 70) << fps << " frames per second";
    EXPECT_EQ(DebrisEffects() - before, 1) << fps;
    // The spent target is removed before the next rate is tried, otherwise the next bullet would
    // meet two aircraft at the same place.
    target.Health = 0;
    Vehicles().UpdateVehicles(0);
  }
}

TEST_F(ProjectilesTest, ABulletThatPassesFarOffHitsNothing) {
  TVehicle& target = AircraftAt({300, 3030, 0}, vmComputer);
  Fire(std::make_unique<TProjectileGun>(LevelAt({0, 3000, 0}), &Player(), Vehicles()));
  // One second of flight covers 1500 units, so the bullet has certainly passed the target at 300.
  for (int i = 0; i < 30; ++i) Game().Projectiles->UpdateProjectiles(1.0f / 30);
  EXPECT_FLOAT_EQ(target.Health, 100) << "30 units off the line";
}

TEST_F(ProjectilesTest, ARocketHomesOnTheLastComputerAircraftBehindARibbonTrail) {
  // This aircraft stands along z and the one added after it along x, so a rocket that chose the
  // first would leave the x axis and fail the checks on its position.
  AircraftAt({0, 3000, 5000}, vmComputer);
  TVehicle& last = AircraftAt({4000, 3000, 0}, vmComputer);
  auto& rocket = static_cast<TProjectileRocket&>(
      Fire(std::make_unique<TProjectileRocket>(LevelAt({0, 3000, 0}), &Player(), Vehicles())));
  EXPECT_EQ(rocket.Target(), &last);
  // Emitters are looked up by id, and a negative index means that no emitter has that id any more.
  const int trailIndex = Engine->Particles->IndexOfEmitterId(rocket.TrailId());
  ASSERT_GE(trailIndex, 0);
  const TVantor3D_ParticleEmitter& trail = *Engine->Particles->Emitter(trailIndex);
  EXPECT_EQ(trail.ParticleType, 2);
  EXPECT_EQ(trail.GetMaxParticles(), 50);
  for (int i = 0; i < 10; ++i) Game().Projectiles->UpdateProjectiles(0.1f);
  EXPECT_NEAR(rocket.Position().x, 1000, 0.5f) << "1000 units per second toward the target";
  EXPECT_NEAR(rocket.Position().z, 0, 1e-3f);
  EXPECT_NEAR(trail.Position.x, rocket.Position().x, 1e-3f) << "the trail follows";
  // The target is destroyed and removed: the rocket turns to the origin.
  last.Health = 0;
  Vehicles().UpdateVehicles(0);
  Game().Projectiles->UpdateProjectiles(0.1f);
  EXPECT_EQ(rocket.Target(), nullptr);
  // From (1000, 3000, 0) the origin is about 3162 units away. A step of 100 units takes 100 * 1000
  // / 3162, about 31.6, off x and leaves about 968.4.
  EXPECT_NEAR(rocket.Position().x, 1000 - 100 * 1000 / std::hypot(1000.0f, 3000.0f), 0.5f);
  // The id is copied now because Clear destroys the rocket that the reference names.
  const std::int32_t trailId = rocket.TrailId();
  Game().Projectiles->Clear();
  EXPECT_LT(Engine->Particles->IndexOfEmitterId(trailId), 0) << "the trail leaves with it";
}

// The trail's item line holds every emitter key, and the emitter writes it back to the letter.
TEST(RocketTrailTest, TheTrailLineReadsAndWritesBackUnchanged) {
  TVantor3D_ParticleEmitter emitter(5, "$EmitterCreateFromFile1");
  emitter.LoadFromString(kRocketTrail);
  EXPECT_EQ(emitter.Name, "Emitter 1");
  EXPECT_EQ(emitter.GetMaxParticles(), 50);
  EXPECT_FLOAT_EQ(emitter.SpawnInterval, 0.03f);
  EXPECT_FLOAT_EQ(emitter.MaxLife, 1);
  EXPECT_EQ(emitter.ParticleType, 2);
  EXPECT_FALSE(emitter.RandomFrame);
  EXPECT_EQ(emitter.EndColor[1], 5);
  std::string written;
  emitter.SaveToString(written);
  // The comparison is on the whole text, so key order and number format must survive the round
  // trip too, not just the values.
  EXPECT_EQ(written, kRocketTrail);
  int pairs = 0;
  ForEachItemPair(written, [&](std::string_view, std::string_view) { ++pairs; });
  EXPECT_EQ(pairs, 34);
}

// The trail leaves a particle every 0.03 s where the rocket was, each joined to the next.
TEST_F(ProjectilesTest, ARocketLeavesARibbonOfLinkedParticlesAlongItsPath) {
  AircraftAt({3000, 3000, 0}, vmComputer);
  auto& rocket = static_cast<TProjectileRocket&>(
      Fire(std::make_unique<TProjectileRocket>(LevelAt({0, 3000, 0}), &Player(), Vehicles())));
  for (int frame = 0; frame < 15; ++frame) {
    // The rocket moves before the emitters update, so new particles start from its latest
    // position. The 15 frames make 0.3 s, room for about ten particles at one per 0.03 s; the
    // check asks for eight.
    Game().Projectiles->UpdateProjectiles(0.02f);
    Engine->Particles->UpdateEmitters(0.02f);
  }
  const TVantor3D_ParticleEmitter& trail =
      *Engine->Particles->Emitter(Engine->Particles->IndexOfEmitterId(rocket.TrailId()));
  EXPECT_GE(trail.AliveCount(), 8);
  int segments = 0;
  for (const TVantor3D_Particle& particle : trail.Particles()) {
    if (!particle.Alive) continue;
    EXPECT_GT(particle.Position.x, 0 - 2) << "behind the rocket, on its way";
    EXPECT_LT(particle.Position.x, rocket.Position().x + 2);
    EXPECT_NEAR(particle.Position.y, 3000, 2);
    // A negative Link means that the particle is joined to none, so it is tested before it is used
    // as an index. A single unbroken chain of n live particles has n - 1 joints.
    segments += particle.Link >= 0 && trail.Particles()[particle.Link].Alive ? 1 : 0;
  }
  EXPECT_EQ(segments, trail.AliveCount() - 1) << "one ribbon from the oldest to the newest";
}

TEST_F(ProjectilesTest, ARocketAtItsAimPointHoldsItsPlace) {
  // No computer-flown aircraft: the rocket aims at the origin, where it already is.
  auto& rocket = static_cast<TProjectileRocket&>(
      Fire(std::make_unique<TProjectileRocket>(LevelAt({0, 0, 0}), &Player(), Vehicles())));
  EXPECT_EQ(rocket.Target(), nullptr);
  // The distance to the aim point is zero here, and dividing by it to get a direction would turn
  // the position into NaN. The second update shows that the rocket can still be stepped from where
  // it was left.
  Game().Projectiles->UpdateProjectiles(0.1f);
  EXPECT_EQ(rocket.Position().x, 0);
  EXPECT_EQ(rocket.Position().y, 0);
  Game().Projectiles->UpdateProjectiles(0.1f);
  EXPECT_FALSE(std::isnan(rocket.Position().z));
}

}  // namespace
