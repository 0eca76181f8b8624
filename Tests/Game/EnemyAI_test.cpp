/*
 * Checks how a computer pilot turns a target's place into stick, throttle and trigger. The first
 * test hands Steer a target already in the aircraft's own frame and compares the outputs with a
 * table. The tracking tests go through Update, which picks a player aircraft from the vehicle
 * list, brings its position into the own frame by the given matrix and steers from that. Vehicles
 * there get bare mesh infos as bodies, so no engine is needed.
 */
#include "Game/EnemyAI.h"

#include <gtest/gtest.h>

#include "Engine/Vantor3DMeshInfo.h"
#include "Game/VehicleList.h"

namespace {

// The table fits pitch = -y / 2000 held to -1..0.2, roll = -z / 700, yaw = z / 2000 and throttle =
// distance / 1500. So y = -1000 would give 0.5 and is cut to 0.2. The distance is passed
// separately, which lets the firing band between 70 and 700 be tried with one fixed position.
TEST(EnemyAITest, OutputsFromTheTargetInTheOwnFrame) {
  struct Case {
    TVector3 local;
    float distance;
    float pitch, roll, yaw;
    bool fire;
    float throttle;
  } const cases[] = {
      {{0, 1000, 0}, 1000, -0.5f, 0, 0, false, 1000.0f / 1500},  // straight above
      {{0, -1000, 0}, 1000, 0.2f, 0, 0, false, 1000.0f / 1500},  // below: pitches at most 0.2
      {{0, 5000, 0}, 5000, -1, 0, 0, false, 5000.0f / 1500},
      {{0, 0, 1400}, 1400, 0, -1, 0.7f, false, 1400.0f / 1500},  // to the side
      {{0, 0, -350}, 350, 0, 0.5f, -0.175f, true, 350.0f / 1500},
      {{500, 0, 0}, 70, 0, 0, 0, false, 70.0f / 1500},  // the band's ends do not fire
      {{500, 0, 0}, 700, 0, 0, 0, false, 700.0f / 1500},
      {{500, 0, 0}, 70.1f, 0, 0, 0, true, 70.1f / 1500},
      {{500, 0, 0}, 699.9f, 0, 0, 0, true, 699.9f / 1500},
      {{3000, 0, 0}, 3000, 0, 0, 0, false, 2},  // beyond 1500 the throttle passes 1
  };
  for (const Case& c : cases) {
    // A fresh pilot per case, so no output carries over from the case before.
    TEnemyAI pilot(1, nullptr);
    pilot.Steer(c.local, c.distance);
    EXPECT_FLOAT_EQ(pilot.GetPitch(), c.pitch) << c.local.y;
    EXPECT_FLOAT_EQ(pilot.GetRoll(), c.roll) << c.local.z;
    EXPECT_FLOAT_EQ(pilot.GetYaw(), c.yaw) << c.local.z;
    EXPECT_EQ(pilot.GetFire(), c.fire) << c.distance;
    EXPECT_FLOAT_EQ(pilot.GetThrottle(), c.throttle) << c.distance;
  }
}

// Aircraft of the list with bodies of their own, outside any engine.
class EnemyAITrackingTest : public ::testing::Test {
 protected:
  // Mode 0 makes a player's aircraft, mode 1 a computer-flown one. Both vectors hold pointers, so
  // returned references and Body stay valid as more are added.
  TVehicle& Add(std::int32_t mode, const TVector3& position) {
    bodies.push_back(std::make_unique<TVantor3D_MeshInfo>("Mesh", int(bodies.size())));
    bodies.back()->Position = position;
    vehicles.Vehicles.push_back(std::make_unique<TVehicle>(&vehicles));
    TVehicle& vehicle = *vehicles.Vehicles.back();
    vehicle.Body = bodies.back().get();
    vehicle.SetMode(mode);
    return vehicle;
  }

  // Declared before the vehicles and so destroyed after them, since each vehicle points to its
  // body without owning it.
  std::vector<std::unique_ptr<TVantor3D_MeshInfo>> bodies;
  TVehicleList vehicles;
};

// Two players are in the list; the earlier one, at height 0, would give a target height of 0
// instead of 1000.
TEST_F(EnemyAITrackingTest, TheLastPlayerAircraftIsSeenInTheOwnFrame) {
  TVehicle& enemy = Add(1, {100, 0, 0});
  Add(0, {0, 0, 500});
  Add(1, {0, 0, 0});
  Add(0, {100, 1000, 0});
  // The own matrix: a quarter yaw and a move to (100, 0, 0); the player 1000 above it.
  TMatrix own;
  // The player is offset by (0, 1000, 0), along the yaw axis, so the turn leaves it unchanged;
  // forgetting the move would show as 100 units sideways.
  MakeWorldMatrix({100, 0, 0}, {1.5707964f, 0, 0}, {1, 1, 1}, own);
  enemy.Pilot->Update({100, 0, 0}, {}, 0.02f, own);
  EXPECT_FLOAT_EQ(enemy.Pilot->TargetPosition().y, 1000);
  EXPECT_NEAR(enemy.Pilot->LocalTarget().x, 0, 1e-3f);
  EXPECT_NEAR(enemy.Pilot->LocalTarget().y, 1000, 1e-3f);
  EXPECT_NEAR(enemy.Pilot->LocalTarget().z, 0, 1e-3f);
  EXPECT_FLOAT_EQ(enemy.Pilot->GetPitch(), -0.5f);
  EXPECT_FLOAT_EQ(enemy.Pilot->GetThrottle(), 1000.0f / 1500);
}

TEST_F(EnemyAITrackingTest, WithoutAPlayerTheTargetStaysAndAnIdlePilotDoesNotThink) {
  TVehicle& enemy = Add(1, {0, 0, 0});
  enemy.Pilot->Update({0, 0, 0}, {}, 0.02f, TMatrix{});
  EXPECT_FLOAT_EQ(enemy.Pilot->TargetPosition().x, 0);
  EXPECT_FLOAT_EQ(enemy.Pilot->GetThrottle(), 0);
  TVehicle& player = Add(0, {0, 0, 3000});
  EXPECT_EQ(player.Pilot->GetMode(), 0);
  player.Pilot->Update({0, 0, 3000}, {}, 0.02f, TMatrix{});
  EXPECT_FLOAT_EQ(player.Pilot->GetThrottle(), 0) << "mode 0 keeps its outputs at 0";
  // Now there is a player 3000 away along z: throttle is 3000 / 1500 = 2, while yaw, 3000 / 2000 =
  // 1.5, stops at 1.
  enemy.Pilot->Update({0, 0, 0}, {}, 0.02f, TMatrix{});
  EXPECT_FLOAT_EQ(enemy.Pilot->GetThrottle(), 2);
  EXPECT_FLOAT_EQ(enemy.Pilot->GetYaw(), 1);
}

}  // namespace
