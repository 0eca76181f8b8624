/*
 * Checks how a race builds its track from map dummies and counts passes and laps, without starting
 * an engine or loading a map. Tests fill the dummy list, let LoadCheckpoints filter and sort it,
 * then place aircraft by hand and call UpdateRace to compare their positions with the checkpoint
 * spheres. Results are read from the race's checkpoints, each aircraft's RaceData and the log.
 * RaceData is read only after an UpdateRace call.
 */
#include "Game/Game_Race.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMeshInfo.h"
#include "Game/VehicleList.h"

namespace {

class RaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateLogForm();
    // Tests compare whole logs and exact line counts, so lines left from an earlier test would
    // break them.
    Vantor3DLogForm->ClearLog();
  }

  // A dummy of the map with its vars text.
  void AddDummy(const std::string& name, const TVector3& position, const std::string& vars) {
    const int index = dummies.AddDummy(name, 0);
    dummies.Dummy(index)->Position = position;
    dummies.Dummy(index)->SetVars(vars);
  }
  static std::string CheckpointVars(int index, int radius) {
    return "Checkpoint=true||TrackID=1||Radius=" + std::to_string(radius) +
           "||CheckpointIndex=" + std::to_string(index) + "||";
  }

  TVehicle& AddAircraft() {
    // The fixture owns the mesh item and the aircraft only points to it. Both lists hold pointers,
    // so a reference returned earlier stays valid when another aircraft is added.
    bodies.push_back(std::make_unique<TVantor3D_MeshInfo>("Mesh", int(bodies.size())));
    vehicles.Vehicles.push_back(std::make_unique<TVehicle>(&vehicles));
    vehicles.Vehicles.back()->Body = bodies.back().get();
    return *vehicles.Vehicles.back();
  }
  static void MoveTo(TVehicle& vehicle, const TVector3& position) {
    vehicle.Body->Position = position;
  }

  std::vector<std::string> Lines() const { return Vantor3DLogForm->LastLines(1000); }
  int Count(const std::string& line) const {
    const auto lines = Lines();
    return int(std::count(lines.begin(), lines.end(), line));
  }

  TVantor3D_DummyActorList dummies;
  // Declared before the vehicles so that the mesh items outlive the aircraft pointing at them.
  std::vector<std::unique_ptr<TVantor3D_MeshInfo>> bodies;
  TVehicleList vehicles;
  TGame_Race race{vehicles};
};

TEST_F(RaceTest, CheckpointsComeFromDummiesWithBothVars) {
  // Two dummies qualify, with mixed letter case and even an empty TrackID. The rejected ones that
  // carry an index use 2, which would fit the track, so a size of 2 proves they were turned away
  // for their vars.
  AddDummy("a", {1, 2, 3}, "Checkpoint=TRUE||TrackID=||CheckpointIndex=1||");
  AddDummy("b", {4, 5, 6}, "checkpoint=true||trackid=7||radius=300||checkpointindex=0||");
  AddDummy("no track", {}, "Checkpoint=true||CheckpointIndex=2||");
  AddDummy("not true", {}, "Checkpoint=yes||TrackID=1||CheckpointIndex=2||");
  AddDummy("plain", {}, "Engine.Class=SkyboxInfo||Radius=500||");
  // A radius that is not a whole number drops the dummy with an error line instead of falling back
  // to 256.
  AddDummy("bad radius", {}, "Checkpoint=true||TrackID=1||Radius=500.5||CheckpointIndex=2||");
  race.LoadCheckpoints(dummies);
  ASSERT_EQ(race.Checkpoints.size(), 2u);
  EXPECT_EQ(race.Checkpoints[0]->Index, 0);
  EXPECT_FLOAT_EQ(race.Checkpoints[0]->Radius, 300);
  EXPECT_FLOAT_EQ(race.Checkpoints[0]->Position.x, 4);
  EXPECT_EQ(race.Checkpoints[1]->Index, 1);
  EXPECT_FLOAT_EQ(race.Checkpoints[1]->Radius, 256) << "no Radius var";
  EXPECT_FLOAT_EQ(race.Checkpoints[1]->Position.z, 3);
  EXPECT_EQ(Count("LOG> Error @ checkpoint bad radius"), 1);
}

TEST_F(RaceTest, SortingSwapsIntoIndexOrderAndSaysSo) {
  for (int index : {2, 0, 1}) AddDummy("cp", {float(index), 0, 0}, CheckpointVars(index, 200));
  race.LoadCheckpoints(dummies);
  // The second number is a place in the list. From 2, 0, 1 the entry at place 0 trades with place
  // 2, giving 1, 0, 2; then the entry at place 1 trades with place 0, giving 0, 1, 2.
  const std::vector<std::string> expected = {"LOG> Checkpoint 2 swapped with 0",
                                             "LOG> Checkpoint 0 swapped with 1"};
  EXPECT_EQ(Lines(), expected) << "the second pass finds nothing to exchange";
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(race.Checkpoints[p]->Index, p);
    // Each position was set from its index, so this shows that whole checkpoints moved and not
    // just their numbers.
    EXPECT_FLOAT_EQ(race.Checkpoints[p]->Position.x, float(p));
  }
}

TEST_F(RaceTest, IndexesThatCannotFormATrackAreDroppedWithALogLine) {
  // The kept track is the unbroken run from 0: in 0, 1, 5 the 5 goes because 2 is missing, and in
  // 2, 1 nothing stays because there is no 0. A repeated index loses only the extra checkpoint.
  struct Case {
    std::vector<int> indexes;  // -1: no CheckpointIndex var
    std::vector<int> kept;
    const char* line;
  } const cases[] = {
      {{0, 1, 5}, {0, 1}, "LOG> Checkpoint 5 dropped: no checkpoint has index 2"},
      {{1, 0, 1, 2}, {0, 1, 2}, "LOG> Checkpoint 1 dropped: another checkpoint has that index"},
      {{-1, 0}, {0}, "LOG> Checkpoint -1 dropped: indexes start at 0"},
      {{2, 1}, {}, "LOG> Checkpoint 2 dropped: no checkpoint has index 0"},
      {{}, {}, "LOG> No checkpoints in this map: the race counts no laps"},
  };
  for (const Case& c : cases) {
    Vantor3DLogForm->ClearLog();
    dummies.ClearDummies();
    // Dummies, race and log all start empty for each case, so no checkpoint or line carries over.
    // The last case thereby loads an empty list.
    TGame_Race fresh(vehicles);
    for (int index : c.indexes) {
      AddDummy("cp", {}, index < 0 ? "Checkpoint=true||TrackID=1||" : CheckpointVars(index, 10));
    }
    fresh.LoadCheckpoints(dummies);
    std::vector<int> kept;
    for (const auto& checkpoint : fresh.Checkpoints) kept.push_back(checkpoint->Index);
    EXPECT_EQ(kept, c.kept) << c.line;
    EXPECT_EQ(Count(c.line), 1) << c.line;
    fresh.UpdateRace(0.02f);  // the race goes on
  }
}

TEST_F(RaceTest, LapsCountEveryPassOfCheckpointZeroInIndexOrder) {
  const TVector3 centers[] = {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}};
  for (int index = 0; index < 3; ++index)
    AddDummy("cp", centers[index], CheckpointVars(index, 200));
  race.LoadCheckpoints(dummies);
  TVehicle& aircraft = AddAircraft();
  TVehicle& other = AddAircraft();
  MoveTo(other, {5000, 0, 0});
  // Starting inside checkpoint 1 counts nothing before checkpoint 0.
  MoveTo(aircraft, centers[1]);
  race.UpdateRace(0.02f);
  ASSERT_NE(aircraft.RaceData, nullptr);
  EXPECT_EQ(aircraft.RaceData->LastCheckpoint, -1);
  // Passing 0, 1, 2, 0 makes four passes and two laps, since the very first pass of 0 counts as a
  // lap.
  for (const TVector3& at : {centers[0], centers[1], centers[2], centers[0]}) {
    MoveTo(aircraft, at);
    race.UpdateRace(0.02f);
    race.UpdateRace(0.02f);  // staying inside passes nothing more
  }
  EXPECT_EQ(aircraft.RaceData->Laps, 2);
  EXPECT_EQ(aircraft.RaceData->LastCheckpoint, 0);
  // The log is shared by all aircraft, so exactly four lines also shows that the distant one
  // passed nothing.
  EXPECT_EQ(Count("LOG> Checkpoint!!!"), 4);
  EXPECT_EQ(Count("LOG> LAP !!!"), 2);
  EXPECT_EQ(other.RaceData->Laps, 0);
}

TEST_F(RaceTest, APassNeedsToBeStrictlyInsideRadiusPlusFifty) {
  AddDummy("cp", {0, 0, 0}, CheckpointVars(0, 200));
  AddDummy("cp", {0, 0, 5000}, CheckpointVars(1, 200));
  race.LoadCheckpoints(dummies);
  TVehicle& aircraft = AddAircraft();
  // The limit is 200 + 50 = 250 units. The second try, at 249 along another axis, falls inside it.
  MoveTo(aircraft, {250, 0, 0});
  race.UpdateRace(0.02f);
  EXPECT_EQ(aircraft.RaceData->LastCheckpoint, -1) << "250 units is on the boundary";
  MoveTo(aircraft, {0, 249, 0});
  race.UpdateRace(0.02f);
  EXPECT_EQ(aircraft.RaceData->LastCheckpoint, 0);
  EXPECT_EQ(aircraft.RaceData->Laps, 1) << "the first pass of checkpoint 0 counts a lap";
}

// The aircraft leaves the sphere and returns, yet adds no lap, even though the checkpoint after 0
// wraps round to 0 again.
TEST_F(RaceTest, WithOneCheckpointOnlyTheFirstPassCounts) {
  AddDummy("cp", {0, 0, 0}, CheckpointVars(0, 100));
  race.LoadCheckpoints(dummies);
  TVehicle& aircraft = AddAircraft();
  for (const TVector3& at : {TVector3{0, 0, 0}, TVector3{1000, 0, 0}, TVector3{0, 0, 0}}) {
    MoveTo(aircraft, at);
    race.UpdateRace(0.02f);
  }
  EXPECT_EQ(aircraft.RaceData->Laps, 1);
  EXPECT_EQ(race.NextCheckpoint(0), 0);
  EXPECT_EQ(race.NextCheckpoint(-1), 0);
}

// Each sphere reaches 350 units and the centers are 100 apart, so one position lies in both. The
// update goes on to checkpoint 1 after passing 0, and stops at the far checkpoint 2.
TEST_F(RaceTest, InsideTwoConsecutiveSpheresBothPassInOneUpdate) {
  AddDummy("cp", {0, 0, 0}, CheckpointVars(0, 300));
  AddDummy("cp", {100, 0, 0}, CheckpointVars(1, 300));
  AddDummy("cp", {9000, 0, 0}, CheckpointVars(2, 300));
  race.LoadCheckpoints(dummies);
  TVehicle& aircraft = AddAircraft();
  race.UpdateRace(0.02f);
  EXPECT_EQ(aircraft.RaceData->LastCheckpoint, 1);
  EXPECT_EQ(Count("LOG> Checkpoint!!!"), 2);
}

}  // namespace
