/*
 * Tests an aircraft from loading to destruction inside the running game: its parts and body, its
 * flight, its weapons, its damage and the bounds of the map. Some tests step the physics world
 * directly to check a single step against worked numbers, others run whole frames with injected
 * keys so that input, controls, physics and camera act together. The aircraft, its mesh items,
 * emitters, effects and projectiles live in lists of the engine and the game, so many checks
 * compare counts from before and after. Damage only lowers the health and adds effects; the
 * aircraft itself leaves at the next update of the vehicle list, after which references to it are
 * dead.
 */
#include "Game/Vehicle.h"

#include <cmath>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DPhysics.h"
#include "Engine/Vantor3DSound.h"
#include "Framework/SarvoInputCodes.h"
#include "Game/Menu.h"
#include "GameFixture.h"
#include "Platform/Input/InjectedInput.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Support/WaveFixture.h"

namespace {

using GameTest::GameFixture;

// Adds the gun and explosion sounds to the game's data, since several tests tell from the sound
// list or the log whether a sound was started.
class VehicleTest : public GameFixture {
 protected:
  void WriteData() override {
    GameFixture::WriteData();
    folder.WriteFile("Sounds/Gun.wav", ZindarTest::ToneWave(0.1f));
    folder.WriteFile("Sounds/Plop.wav", ZindarTest::ToneWave(0.1f));
  }
  // The player's aircraft of the console command "map", on the race map.
  TVehicle& Player() {
    // The command runs at each call and brings a new aircraft, so a reference from an earlier call
    // must not be used afterwards.
    ExecuteConsoleLine("map");
    TVehicle* player = Vehicles().Player();
    // This is an EXPECT because an ASSERT leaves by a plain return, which a function with a result
    // cannot do.
    EXPECT_NE(player, nullptr);
    return *player;
  }
  // Puts the aircraft at rest at a place, as if it had been there for the last step.
  static void RestAt(TVehicle& vehicle, const TVector3& position) {
    vehicle.Body->SetMeshItemPosRot(position, {0, 0, 0});
    vehicle.Body->Body->SetVelocity({0, 0, 0});
    vehicle.Body->Body->SetOmega({0, 0, 0});
    // A step takes the aircraft's speed from the way it came since PreviousPosition. Left at the
    // old place, the jump to the new one would count as flight and give lift and damping.
    vehicle.PreviousPosition = position;
  }
  static void Step(int steps = 1) {
    // This steps the physics world alone, without the frame timer, so a test gets exactly the
    // number of fixed steps it asks for and no input or camera work in between.
    for (int i = 0; i < steps; ++i) Engine->Physics->World().Update(TVantor3D_Physics::kFixedStep);
  }
};

TEST_F(VehicleTest, LoadingMakesEveryPartAndTheBody) {
  ASSERT_EQ(Vehicles().Count(), 1) << "the menu's demonstration aircraft";
  const TVehicle& vehicle = *Vehicles().GetVehicle(0);
  ASSERT_EQ(vehicle.Parts.size(), 8u);
  // Both tables follow the order of the parts in the vehicle file. Other tests here use the same
  // indexes: 1 tail flaps, 2 afterburner, 4 rudder, 5 emitter, 6 gun and 7 rocket mount.
  const std::uint8_t kinds[] = {pkVisual,   pkAnimated, pkAnimated,  pkAnimated,
                                pkAnimated, pkEmitter,  pkHardpoint, pkHardpoint};
  const std::uint8_t subKinds[] = {0, skTailFlaps, skAfterburner, skWingFlaps, skTailRudder};
  int meshes = 0;
  for (size_t i = 0; i < vehicle.Parts.size(); ++i) {
    const TVehiclePart& part = *vehicle.Parts[i];
    EXPECT_EQ(part.Kind, kinds[i]) << i;
    // The sub-kind table ends after five entries, so this condition also keeps the index inside
    // it.
    if (i < 5) {
      EXPECT_EQ(part.SubKind, subKinds[i]) << i;
    }
    if (part.Mesh == nullptr) continue;
    ++meshes;
    EXPECT_EQ(part.Mesh->Name, "Mesh");
    EXPECT_TRUE(part.Mesh->PlacedByOwner);
    // The part keeps the item's id beside its pointer, and that id must still be found in the mesh
    // list.
    EXPECT_GE(MeshList().IndexOfMeshItemId(part.MeshId), 0);
    EXPECT_EQ(part.Mesh->TextureName, "Vehicles\\F16\\Default\\" + part.Texture) << "the skin";
  }
  EXPECT_EQ(meshes, 6) << "the emitter and the rocket mount have none";
  EXPECT_EQ(MeshList().MeshItemCount(), 6);
  EXPECT_EQ(vehicle.Parts[0]->Texture, "Body.png");
  EXPECT_FLOAT_EQ(vehicle.Parts[4]->MaxRotation.x, 0.4f);
  EXPECT_EQ(vehicle.Parts[7]->Weapon, 1);

  // The body is the very mesh item of the first part, not a copy, so moving one moves the other.
  // This is why the first part must have a mesh.
  ASSERT_EQ(vehicle.Body, vehicle.Parts[0]->Mesh);
  const TVantor3D_MeshInfo& body = *vehicle.Body;
  EXPECT_TRUE(body.HasCol);
  EXPECT_EQ(body.ColType, ctConvexHull);
  // The item collides with a mesh of its own, separate from the mesh that is drawn.
  EXPECT_EQ(body.MeshFileName, "Vehicles\\F16\\Collision.mesh");
  ASSERT_NE(body.Body, nullptr);
  const Platform::PhysicsMassMatrix mass = body.Body->MassMatrix();
  EXPECT_FLOAT_EQ(mass.mass, 1000);
  EXPECT_FLOAT_EQ(mass.inertia.x, 40000);
  // A body that froze at rest would stop being simulated, so freezing is off for aircraft.
  EXPECT_FALSE(body.Body->AutoFreeze());
  // The physics body points back to its aircraft, so the aircraft must keep its address for as
  // long as the body lives.
  EXPECT_EQ(body.Body->UserData(), &vehicle);
  EXPECT_FLOAT_EQ(vehicle.Constants.Thrust, 1200000);
}

// Gives the tests with faulty vehicle files a suite name of their own; the set-up is the same.
class BrokenVehicleTest : public VehicleTest {};

// The cases fail at different points: no file, no parts, a bad number after a good part, and a
// complete list whose first part cannot be the body. After each, the item and aircraft counts and
// the player must be as before. In the third, weapon=gun stands on the ninth line of the text,
// which is the number the log has to give.
TEST_F(BrokenVehicleTest, AFileThatFailsToLoadLeavesNothingInTheEngine) {
  struct Case {
    const char* text;  // null: no file
    const char* line;
  } const cases[] = {
      {nullptr, "LOG> Unable to open vehicle file Vehicles\\F16\\Broken.txt"},
      {"; nothing\r\n", "LOG> No parts defined!!!"},
      {"{PART\r\n{UPGRADE\r\n{ATTATCHED\r\ntype=visual\r\nmesh=Meshes\\Body.mesh\r\n"
       "END_ATTACHED}\r\n{ATTATCHED\r\ntype=powerup.hardpoint\r\nweapon=gun\r\nEND_ATTACHED}\r\n"
       "END_UPGRADE}\r\nEND_PART}\r\n",
       "LOG> Error in vehicle file Vehicles\\F16\\Broken.txt, line 9: 'gun' is not a valid integer "
       "value"},
      {"{PART\r\n{UPGRADE\r\n{ATTATCHED\r\ntype=visual.emitter\r\nEND_ATTACHED}\r\n"
       "{ATTATCHED\r\ntype=visual\r\nmesh=Meshes\\Body.mesh\r\nEND_ATTACHED}\r\n"
       "END_UPGRADE}\r\nEND_PART}\r\n",
       "LOG> Error in vehicle file Vehicles\\F16\\Broken.txt: the first part has no mesh for the "
       "body"},
  };
  for (const Case& c : cases) {
    // Removing the last case's file first keeps it from being read again; remove does not mind
    // when there is none.
    std::filesystem::remove(folder.Path() / "Vehicles/F16/Broken.txt");
    if (c.text) folder.WriteFile("Vehicles/F16/Broken.txt", c.text);
    const int items = MeshList().MeshItemCount();
    const int aircraft = Vehicles().Count();
    TVehicle* const player = Vehicles().Player();
    // The aircraft is asked for as the player's, so the check on Player below would notice a
    // takeover that happened before the load failed.
    EXPECT_EQ(Vehicles().AddVehicle(true, "Vehicles\\F16\\Broken.txt", "Default"), nullptr);
    EXPECT_EQ(Logged(c.line), 1) << c.line;
    EXPECT_EQ(MeshList().MeshItemCount(), items) << c.line;
    EXPECT_EQ(Vehicles().Count(), aircraft);
    EXPECT_EQ(Vehicles().Player(), player) << "a failed aircraft does not become the player's";
  }
}

// A part whose mesh file is missing is logged with the file; the aircraft still loads.
TEST_F(BrokenVehicleTest, AMissingMeshIsLoggedAndTheAircraftStillLoads) {
  const auto part = [](const std::string& type, const std::string& mesh) {
    return "{ATTATCHED\r\ntype=" + type + "\r\nmesh=" + mesh + "\r\nEND_ATTACHED}\r\n";
  };
  // Two of the three meshes are missing, the body's among them, and the third exists. The log must
  // name the first two by their position counted from 1 and stay silent about the third.
  folder.WriteFile("Vehicles/F16/Broken.txt", "{PART\r\n{UPGRADE\r\n" +
                                                  part("visual", "Meshes\\Gone.mesh") +
                                                  part("visual.wingflaps", "Meshes\\Lost.mesh") +
                                                  part("visual.tailflaps", "Meshes\\Flap.mesh") +
                                                  "END_UPGRADE}\r\nEND_PART}\r\n");
  EXPECT_NE(Vehicles().AddVehicle(true, "Vehicles\\F16\\Broken.txt", "Default"), nullptr);
  const std::string prefix = "LOG> Error in vehicle file Vehicles\\F16\\Broken.txt: part ";
  EXPECT_EQ(Logged(prefix + "1 (the body) has no mesh: Meshes\\Gone.mesh cannot be loaded"), 1);
  EXPECT_EQ(Logged(prefix + "2 has no mesh: Meshes\\Lost.mesh cannot be loaded"), 1);
  EXPECT_EQ(Logged(prefix + "3 has no mesh: Meshes\\Flap.mesh cannot be loaded"), 0);
}

TEST_F(VehicleTest, AtRestGravityActsTwiceOver) {
  TVehicle& vehicle = Player();
  RestAt(vehicle, {0, 1000, 0});
  Step();
  // Gravity is -98, so with 60 steps per second one step should give 2 * -98 / 60, about -3.27
  // units per second. The check allows one percent.
  const float expected = 2 * -98.0f * TVantor3D_Physics::kFixedStep;
  EXPECT_NEAR(vehicle.Body->Body->Velocity().y, expected, std::fabs(expected) * 0.01f);
  EXPECT_FLOAT_EQ(vehicle.Lift, 0);
  EXPECT_FLOAT_EQ(vehicle.Damping, 0);
  EXPECT_LT(vehicle.Body->Position.y, 1000) << "the transform callback moved the body item";
  // The previous position is the place before the step, while the body item has already moved on;
  // the next step measures its speed from this pair.
  EXPECT_FLOAT_EQ(vehicle.PreviousPosition.y, 1000);
}

TEST_F(VehicleTest, InLevelFlightLiftCarriesTheAircraft) {
  TVehicle& vehicle = Player();
  // 600 units per second along the nose: 10 units per step, full lift and damping 1.
  RestAt(vehicle, {0, 1000, 0});
  // Position and velocity are both set because they serve different ends: the 10 units between the
  // positions decide lift and damping, the velocity is what the physics world moves and damps.
  vehicle.PreviousPosition = {-10, 1000, 0};
  vehicle.Body->Body->SetVelocity({600, 0, 0});
  Step();
  EXPECT_FLOAT_EQ(vehicle.Lift, 1);
  EXPECT_FLOAT_EQ(vehicle.Damping, 1);
  // Full lift has to cancel both shares of gravity that the test at rest finds, or the aircraft
  // would sink in level flight.
  EXPECT_NEAR(vehicle.Body->Body->Velocity().y, 0, 1e-3f) << "no fall at full lift";
  EXPECT_LT(vehicle.Body->Body->Velocity().x, 600) << "damped";
}

TEST_F(VehicleTest, HoldingForwardTheAircraftAcceleratesAndFlies) {
  TVehicle& vehicle = Player();
  RestAt(vehicle, {0, 2000, 0});
  Platform::Input::PushKey(ScanCodeOfKeyName("W"), true, form->Handle());
  RunFrames(61);  // the first frame's time waits in the accumulator
  ZINDAR_SKIP_IF_FOCUS_TAKEN(*focusTaken);
  // At each step the throttle closes a sixtieth of its gap to 1, so after 60 steps it stands at 1
  // - (59/60)^60, about 0.635.
  EXPECT_NEAR(vehicle.Controls.Throttle, 1 - std::pow(59.0 / 60.0, 60), 1e-3);
  EXPECT_LT(vehicle.Body->Position.y, 2000) << "too slow for lift: it sinks";
  RunFrames(600);
  // The check for a lost focus comes after the frames and before the expectations, so losing the
  // keys on the way skips the test and does not fail it.
  ZINDAR_SKIP_IF_FOCUS_TAKEN(*focusTaken);
  const TVector3 position = vehicle.Body->Position;
  EXPECT_GT(position.x, 5000) << "along the nose, the body's +x";
  EXPECT_GT(position.y, 1800) << "lift carries it";
  EXPECT_NEAR(position.z, 0, 1);
  // Speed settles where damping eats up the thrust: 1200000 / (1000 * 1) = 1200 units per second.
  EXPECT_NEAR(vehicle.Body->Body->Velocity().x, 1200, 30) << "thrust / (mass x damping 1)";
  const TVector3& camera = Engine->Camera->Position;
  EXPECT_LT(camera.x, position.x - 40) << "the chase camera stays behind";
  EXPECT_GT(camera.y, position.y) << "and above";
  EXPECT_LT(VecDistance(camera, position), 200);
  // The camera looks at a point 60 units ahead of the aircraft, not at the aircraft itself.
  EXPECT_NEAR(Engine->Camera->LookAtPoint.x, position.x + 60, 1);
  // Pushing "Up" lowers the nose.
  Platform::Input::PushKey(ScanCodeOfKeyName("Up Arrow"), true, form->Handle());
  RunFrames(30);
  Platform::Input::PushKey(ScanCodeOfKeyName("Up Arrow"), false, form->Handle());
  Platform::Input::PushKey(ScanCodeOfKeyName("W"), false, form->Handle());
  ZINDAR_SKIP_IF_FOCUS_TAKEN(*focusTaken);
  EXPECT_LT(vehicle.Angles.z, -0.15f) << "turned about the body's z";
  EXPECT_LT(vehicle.Body->Body->Velocity().y, -10);
  EXPECT_GT(vehicle.Controls.Pitch, 0.9f);
}

TEST_F(VehicleTest, PartsFollowTheBodyAndControlSurfacesTurn) {
  TVehicle& vehicle = Player();
  RestAt(vehicle, {0, 1000, 0});
  vehicle.Controls = {0.5f, 1, 1, -1};
  Platform::PhysicsMatrix matrix;
  // Setting just the translation leaves the body unrotated at (100, 200, 0), so the turns read
  // below belong to the parts alone.
  matrix.At(3, 0) = 100;
  matrix.At(3, 1) = 200;
  vehicle.PlaceParts(matrix);
  const TVantor3D_MeshInfo& tailFlaps = *vehicle.Parts[1]->Mesh;
  // Position holds the body's place even for a part with an offset; the part's own place and turn
  // are in Matrix.
  EXPECT_FLOAT_EQ(tailFlaps.Position.x, 100) << "at the body's position";
  // The flap turns by roll 0.5 (pitch 1 times its largest roll), then moves to its offset.
  EXPECT_NEAR(tailFlaps.Matrix.m[3][0], 100 + 12, 1e-3f) << "the offset -12 becomes +12 in world";
  EXPECT_NEAR(tailFlaps.Matrix.m[0][1], std::sin(0.5f), 1e-5f);
  const TVantor3D_MeshInfo& afterburner = *vehicle.Parts[2]->Mesh;
  // Half throttle gives a stretch of 0.51, slightly more than the throttle itself.
  EXPECT_NEAR(afterburner.Matrix.m[0][0], 0.51f, 1e-5f) << "stretched with the throttle";
  const TVantor3D_MeshInfo& rudder = *vehicle.Parts[4]->Mesh;
  EXPECT_NEAR(rudder.Matrix.m[0][1], -std::sin(0.2f), 1e-5f)
      << "the rudder's roll is always against the turn";
  // The rocket mount has no mesh item to hold its place, so the part's own WorldMatrix is read.
  EXPECT_NEAR(vehicle.Parts[7]->WorldMatrix.m[3][2], 3, 1e-4f) << "hardpoint offset";
  EXPECT_NEAR(vehicle.Parts[6]->Mesh->Matrix.m[3][0], 100 - 5, 1e-4f);
  // The emitter part at its offset, the smoke at the body.
  TVantor3D_ParticleEngine& particles = *Engine->Particles;
  // The part stores an emitter id. Indexes shift when emitters are removed, so the id is turned
  // into an index at the moment of use.
  const TVantor3D_ParticleEmitter& exhaust =
      *particles.Emitter(particles.IndexOfEmitterId(vehicle.Parts[5]->EmitterId));
  EXPECT_EQ(exhaust.Name, "Exhaust");
  EXPECT_NEAR(exhaust.Position.x, 100 + 16, 1e-3f) << "the offset -16 becomes +16 in world";
  EXPECT_NEAR(exhaust.Position.y, 200, 1e-3f);
  const TVantor3D_ParticleEmitter& smoke =
      *particles.Emitter(particles.IndexOfEmitterId(vehicle.SmokeId));
  EXPECT_NEAR(smoke.Position.x, 100, 1e-3f);
  EXPECT_NEAR(smoke.Position.y, 200, 1e-3f);
}

// Both removed in one update; the others keep their order.
TEST_F(VehicleTest, TwoAircraftDestroyedInOneFrameLeaveInOneUpdate) {
  Player();
  std::vector<TVehicle*> added;
  for (int i = 0; i < 4; ++i)
    added.push_back(Vehicles().AddVehicle(false, kVehicleFile, kVehicleSkin));
  // Damage of exactly 100 leaves a health of 0 and 150 leaves it below; both must count as
  // destroyed. The list then goes from player, 0, 1, 2, 3 to player, 1, 3.
  added[0]->Damage({0, 0, 0}, 100);
  added[2]->Damage({0, 0, 0}, 150);
  Vehicles().UpdateVehicles(0.02f);
  ASSERT_EQ(Vehicles().Count(), 3);
  EXPECT_EQ(Vehicles().GetVehicle(1), added[1]);
  EXPECT_EQ(Vehicles().GetVehicle(2), added[3]);
}

TEST_F(VehicleTest, RocketsAreAddedAtEveryHardpoint) {
  TVehicle& vehicle = Player();
  ExecuteConsoleLine("rockets");
  ASSERT_EQ(vehicle.Parts.size(), 10u);
  // The rockets are appended behind the eight loaded parts, one for each of the two hardpoints, so
  // the earlier indexes stay valid.
  for (size_t i : {8u, 9u}) {
    EXPECT_EQ(vehicle.Parts[i]->Kind, pkAnimated);
    EXPECT_EQ(vehicle.Parts[i]->SubKind, skRocket);
    ASSERT_NE(vehicle.Parts[i]->Mesh, nullptr);
    EXPECT_EQ(vehicle.Parts[i]->Mesh->Name, "Rocket");
  }
  EXPECT_FLOAT_EQ(vehicle.Parts[9]->Offset.z, -3);
}

// The shots of one hardpoint: its cooldown restarts with each, and a gun's mesh, its muzzle flash,
// shows during the first half of the reload time only.
TEST_F(VehicleTest, AHardpointFiresOncePerReloadAndFlashesForHalfOfIt) {
  TVehicle& vehicle = Player();
  TVehiclePart& gun = *vehicle.Parts[6];
  TProjectileList& projectiles = *form->Game->Projectiles;
  vehicle.Mode = vmComputer;
  // This shot, fired in computer mode, is the one projectile counted below. It starts the cooldown
  // of 0.1 s, so the call in player mode right after it adds nothing.
  gun.Fire();
  EXPECT_LT(Engine->Sound->FindSound(kGunSound), 0) << "only the player's shots are heard";
  vehicle.Mode = vmPlayer;
  gun.Fire();
  ASSERT_EQ(projectiles.Count(), 1) << "the second waits for the cooldown";
  EXPECT_NE(dynamic_cast<TProjectileGun*>(projectiles.Items[0].get()), nullptr);
  EXPECT_EQ(projectiles.Items[0]->Owner, &vehicle);
  EXPECT_FLOAT_EQ(gun.Cooldown, 0.1f);
  // Of the cooldown 0.08 is left here, then 0.04, then nothing. The flash limit is half of 0.1, so
  // the mesh shows at 0.08 and is off at 0.04, and the next shot is free at the end.
  gun.UpdateCooldown(0.02f);
  EXPECT_TRUE(gun.Mesh->Enabled) << "0.08 left, above half the reload";
  gun.UpdateCooldown(0.04f);
  EXPECT_FALSE(gun.Mesh->Enabled);
  gun.UpdateCooldown(0.04f);
  gun.Fire();
  EXPECT_EQ(projectiles.Count(), 2);
  // The mount fires at once although the gun has just fired, since each hardpoint keeps its own
  // cooldown.
  vehicle.Parts[7]->Fire();
  EXPECT_NE(dynamic_cast<TProjectileRocket*>(projectiles.Items[2].get()), nullptr);
  // Weapon 2 and a part that is no hardpoint fire nothing.
  gun.Weapon = 2;
  // The cooldown is cleared by hand so that the call gets as far as the choice of weapon.
  gun.Cooldown = 0;
  gun.Fire();
  EXPECT_FLOAT_EQ(gun.Cooldown, 0.1f) << "the cooldown still restarts";
  vehicle.Parts[0]->Fire();
  EXPECT_EQ(projectiles.Count(), 3);
}

TEST_F(VehicleTest, HoldingFireBothHardpointsFireEveryTenthOfASecondWithTheGunSound) {
  TVehicle& vehicle = Player();
  // The height gives the aircraft room to sink for a second without thrust, and in that second no
  // projectile reaches the end of its life.
  RestAt(vehicle, {0, 3000, 0});
  Platform::Input::PushKey(ScanCodeOfKeyName("Space"), true, form->Handle());
  RunFrames(61);
  Platform::Input::PushKey(ScanCodeOfKeyName("Space"), false, form->Handle());
  ZINDAR_SKIP_IF_FOCUS_TAKEN(*focusTaken);
  int bullets = 0, rockets = 0;
  for (const auto& projectile : form->Game->Projectiles->Items) {
    bullets += dynamic_cast<TProjectileGun*>(projectile.get()) ? 1 : 0;
    rockets += dynamic_cast<TProjectileRocket*>(projectile.get()) ? 1 : 0;
  }
  // The cooldown falls by whole frames, and 0.1 s takes six or seven of them at 60 per second.
  // Some 60 frames therefore give between 8 and 10 shots.
  EXPECT_GE(bullets, 8);
  EXPECT_LE(bullets, 10) << "at most one shot per 0.1 s";
  EXPECT_EQ(rockets, bullets);
  EXPECT_GE(Engine->Sound->FindSound(kGunSound), 0) << "the player's shots are heard";
  // The cast relies on the order of firing: the gun is part 6 and the mount part 7, so the first
  // projectile in the list is a bullet.
  const auto& last = static_cast<const TProjectileGun&>(*form->Game->Projectiles->Items[0]);
  EXPECT_NEAR(last.Velocity.x, 1500, 20) << "along the nose, the body's +x";
}

TEST_F(VehicleTest, TheHitThatEndsTheHealthLeavesAnExplosionAndItsSoundOnce) {
  TVehicle& vehicle = Player();
  // A hit of 30 takes the health from 20 to -10. Debris comes with a hit in any case, while the
  // explosion and its sound belong to the hit that uses up the health.
  vehicle.Health = 20;
  const std::size_t before = Vantor3DLogForm->LineCount();
  vehicle.Damage({5, 6, 7}, 30);
  TEffectList& effects = *form->Game->Effects;
  ASSERT_EQ(effects.Count(), 2);
  EXPECT_NE(dynamic_cast<TEffectExplosionDebris*>(effects.Items[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<TEffectExplosion*>(effects.Items[1].get()), nullptr);
  EXPECT_FLOAT_EQ(effects.Items[1]->Position.z, 7);
  // Only the lines logged since the count was taken are searched, so a sound started earlier does
  // not add to the result.
  const std::vector<std::string> lines =
      Vantor3DLogForm->LastLines(Vantor3DLogForm->LineCount() - before);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "LOG> Loaded and playing: Sounds\\Plop.wav"), 1);
  vehicle.Damage({5, 6, 7}, 30);
  EXPECT_EQ(effects.Count(), 2) << "nothing more once the health has run out";
}

TEST_F(VehicleTest, ADestroyedAircraftLeavesAtTheNextUpdateWithItsItemsAndEmitters) {
  TVehicle& vehicle = Player();
  const int items = MeshList().MeshItemCount();
  const int emitters = Engine->Particles->EmitterCount();
  // The ids are copied because the update below destroys the aircraft, and neither it nor its
  // parts may be read after that.
  const std::int32_t smoke = vehicle.SmokeId;
  const std::int32_t exhaust = vehicle.Parts[5]->EmitterId;
  ASSERT_GE(Engine->Particles->IndexOfEmitterId(exhaust), 0) << "the part's emitter line";
  vehicle.Damage(vehicle.BodyPosition(), 100);
  // Counted after the damage: the aircraft is still in the list then, and it is the update that
  // takes it out.
  const int aircraft = Vehicles().Count();
  form->Game->Vehicles->UpdateVehicles(0.02f);
  EXPECT_EQ(Vehicles().Count(), aircraft - 1);
  EXPECT_EQ(Vehicles().Player(), nullptr);
  EXPECT_EQ(MeshList().MeshItemCount(), items - 6 + 10) << "its six items gone, ten debris come";
  EXPECT_LT(Engine->Particles->IndexOfEmitterId(smoke), 0);
  EXPECT_LT(Engine->Particles->IndexOfEmitterId(exhaust), 0);
  // The smoke and the exhaust go with the aircraft, and the two effects of the hit bring an
  // emitter each, so the total is unchanged.
  EXPECT_EQ(Engine->Particles->EmitterCount(), emitters - 2 + 2) << "debris and explosion";
}

TEST_F(VehicleTest, AnAircraftSmokesBelow25Health) {
  TVehicle& vehicle = Player();
  const TVantor3D_ParticleEmitter& smoke =
      *Engine->Particles->Emitter(Engine->Particles->IndexOfEmitterId(vehicle.SmokeId));
  EXPECT_EQ(smoke.Name, "Smoke");
  EXPECT_EQ(smoke.GetMaxParticles(), 50);
  // The limit is exclusive: 25 does not smoke and 24.9 does. Going back to 100 shows that the
  // smoke is also switched off again.
  for (const auto& [health, smoking] : {std::pair{25.0f, false}, {24.9f, true}, {100.0f, false}}) {
    vehicle.Health = health;
    vehicle.Update(0.02f);
    EXPECT_EQ(smoke.Enabled, smoking) << health;
  }
}

// To the sides the warning starts beyond 12000 and destruction beyond 15000, in both directions of
// x and z. Upwards the limits are 5000 and 7000, and downwards the aircraft is lost below -6000.
// The value at a limit still belongs to the milder side, so pairs such as 7000 and 7000.1 stand
// next to each other.
TEST_F(VehicleTest, ThePlayerIsTurnedBackAndThenDestroyedAtTheBounds) {
  struct Case {
    TVector3 at;
    bool indicator, destroyed;
  } cases[] = {
      {{12000, 0, 0}, false, false},   {{12000.1f, 0, 0}, true, false},
      {{0, 0, -12500}, true, false},   {{0, 5000.1f, 0}, true, false},
      {{0, -6000, 0}, true, false},    {{0, 7000, 0}, true, false},
      {{0, -6000.1f, 0}, true, true},  {{0, 7000.1f, 0}, true, true},
      {{-15000.1f, 0, 0}, true, true}, {{0, 0, 15000.1f}, true, true},
  };
  for (const Case& c : cases) {
    TVehicle& vehicle = Player();  // each case flies a new aircraft
    // The indicator is a component of the race window and starts hidden, so showing the window
    // again clears what the last case left.
    form->Menu->Show(kRaceWindow, "");
    // The position is written straight to the body item. No physics step runs before Update, so
    // nothing puts the simulated position back.
    vehicle.Body->Position = c.at;
    vehicle.Update(0.02f);
    EXPECT_EQ(Engine->GUI->Desktop->GetVisible(kTurnAroundIndicator), c.indicator)
        << c.at.x << " " << c.at.y << " " << c.at.z;
    EXPECT_EQ(vehicle.Health <= 0, c.destroyed) << c.at.x << " " << c.at.y << " " << c.at.z;
    if (!c.destroyed) continue;
    Vehicles().UpdateVehicles(0);
    EXPECT_FALSE(Engine->GUI->Desktop->GetVisible(kTurnAroundIndicator))
        << "hidden once the aircraft is gone";
  }
}

TEST_F(VehicleTest, ComputerAircraftHaveNoBounds) {
  TVehicle& vehicle = Player();
  vehicle.SetMode(vmComputer);
  // At a height of 9000 a player's aircraft would be destroyed, as its limit is 7000.
  vehicle.Body->Position = {0, 9000, 0};
  vehicle.Update(0.02f);
  EXPECT_FLOAT_EQ(vehicle.Health, 100);
}

}  // namespace
