/*
 * Runs the whole started program on the fixture's small data tree and checks the menu, the race
 * setup, console lines and the force bars. The fixture has already shown the main form, so a test
 * begins in the menu state and moves to the race through the GAME button. Time then advances
 * through RunFrames, or through FrameTick where the main window's own work is needed. Derived
 * fixtures change the data before start-up to cover a missing aircraft and a broken track.
 */
#include "Game/Game.h"

#include <cmath>
#include <regex>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DMapProperties.h"
#include "Game/GameRoutines.h"
#include "Game/Menu.h"
#include "GameFixture.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Support/FlightBindings.h"

namespace {

using GameTest::GameFixture;

class ControllerTest : public GameFixture {
 protected:
  TZindar& Game() const { return *form->Game; }
  void StartRace() const { form->Menu->ButtonClick("GAME"); }
  // Every mesh item of the list belongs to an aircraft part of the game's list.
  void ExpectOnlyLiveAircraftItems() const {
    // Counts the parts that have a mesh and compares the total with the engine's list. A surplus
    // item there would be one left behind by an aircraft that is gone.
    int parts = 0;
    for (const auto& vehicle : Vehicles().Vehicles) {
      for (const auto& part : vehicle->Parts) {
        // Parts such as the emitter and the rocket mount name no mesh in the definition.
        if (part->Mesh == nullptr) continue;
        ++parts;
        // Finds the item by id and then compares pointers, so a part still holding the address of
        // a freed item is caught.
        const int index = MeshList().IndexOfMeshItemId(part->MeshId);
        ASSERT_GE(index, 0);
        EXPECT_EQ(MeshList().MeshItemAt(index), part->Mesh);
      }
      ASSERT_NE(vehicle->Body->Body, nullptr);
      // The physics body must point back to the aircraft that owns it now, not to an earlier one.
      EXPECT_EQ(vehicle->Body->Body->UserData(), vehicle.get());
    }
    EXPECT_EQ(MeshList().MeshItemCount(), parts);
  }
  int PositionLines() const {
    // Matches a whole line of two numbers. E and the minus sign are allowed inside them because
    // very small values are written like 1.5E-6.
    static const std::regex kPosition(R"(LOG> -?[0-9.E-]+, -?[0-9.E-]+)");
    int count = 0;
    for (const std::string& line : Vantor3DLogForm->LastLines(1000))
      count += std::regex_match(line, kPosition);
    return count;
  }
};

TEST_F(ControllerTest, StartUpBindsTheControlsAndShowsTheMenuAircraft) {
  const std::vector<std::string> lines = Vantor3DLogForm->LastLines(1000);
  std::vector<std::string> bindings = {"LOG> --- Key bindings ---"};
  // The binding lines must stand in the log as one unbroken block, in this order, from the heading
  // to the end mark.
  for (const std::string& line : ZindarTest::FlightBindingLogLines()) bindings.push_back(line);
  bindings.insert(bindings.end(), {"LOG> Total of 8 bindings!", "LOG> --- End bindings ---"});
  const auto first = std::find(lines.begin(), lines.end(), bindings[0]);
  ASSERT_NE(first, lines.end());
  EXPECT_TRUE(std::equal(bindings.begin(), bindings.end(), first));
  EXPECT_EQ(Game().State, gsMenu);
  EXPECT_EQ(Engine->MapProperties->MapFile, "Maps\\Menu.map");
  EXPECT_EQ(form->Menu->MapToStart, "Maps\\TestMap.map");
  ASSERT_EQ(Vehicles().Count(), 1);
  const TVehicle& demonstration = *Vehicles().GetVehicle(0);
  EXPECT_EQ(Vehicles().Player(), &demonstration);
  EXPECT_EQ(demonstration.Mode, vmMenuDemonstration);
  EXPECT_EQ(demonstration.Pilot->GetMode(), vmPlayer) << "only the aircraft's own mode is set";
  EXPECT_FLOAT_EQ(demonstration.Body->Position.y, 0);
  // These exact values hold before any frame has run; the half second of frames below moves the
  // camera.
  EXPECT_FLOAT_EQ(Engine->Camera->Position.x, -1500);
  EXPECT_FLOAT_EQ(Engine->Camera->Position.y, 20);
  EXPECT_FLOAT_EQ(Engine->Camera->Rotation.x, 20);
  EXPECT_FALSE(Engine->Camera->LookAtMode);
  // Its pilot idles: it flies with zero controls, and the chase camera follows it.
  RunFrames(30);
  EXPECT_FLOAT_EQ(demonstration.Controls.Throttle, 0);
  EXPECT_GT(Engine->Camera->Position.x, -1400);
}

TEST_F(ControllerTest, TheRaceHasSixteenComputerAircraftAndThePlayersLast) {
  StartRace();
  EXPECT_EQ(Game().State, gsRace);
  EXPECT_EQ(Engine->MapProperties->MapFile, "Maps\\TestMap.map");
  EXPECT_TRUE(form->Menu->MapToStart.empty());
  ASSERT_EQ(Vehicles().Count(), 17) << "the menu's aircraft is gone";
  // Computer aircraft take places 0 to 15, which leaves 16 for the player's, added last.
  for (int i = 0; i < 16; ++i) {
    const TVehicle& enemy = *Vehicles().GetVehicle(i);
    EXPECT_EQ(enemy.Mode, vmComputer);
    EXPECT_EQ(enemy.Pilot->GetMode(), vmComputer);
    const TVector3& p = enemy.Body->Position;
    EXPECT_FLOAT_EQ(p.y, 5000);
    // Start positions are whole numbers from -2000 to 1999 on both axes. They vary, so the test
    // checks the range and not fixed places.
    EXPECT_TRUE(p.x >= -2000 && p.x <= 1999 && p.z >= -2000 && p.z <= 1999) << p.x << " " << p.z;
    EXPECT_EQ(p.x, std::floor(p.x));
    EXPECT_FLOAT_EQ(enemy.Body->Rotation.y, 0);
    EXPECT_FLOAT_EQ(enemy.Body->Body->Matrix().Translation().y, 5000) << "the body moved too";
  }
  const TVehicle* player = Vehicles().GetVehicle(16);
  EXPECT_EQ(Vehicles().Player(), player);
  EXPECT_EQ(player->Mode, vmPlayer);
  EXPECT_TRUE(Engine->Camera->LookAtMode);
  EXPECT_FLOAT_EQ(Engine->Camera->Position.z, -100);
  ASSERT_EQ(Game().Race->Checkpoints.size(), 3u);
  // The map lists its checkpoints as 1, 0, 2, so the first one after loading is the dummy at 1000
  // only if they were sorted.
  EXPECT_FLOAT_EQ(Game().Race->Checkpoints[0]->Position.x, 1000);
  EXPECT_EQ(Logged("LOG> Checkpoint 1 swapped with 0"), 1);
  ExpectOnlyLiveAircraftItems();

  // By now the menu has no map left to start, and a second click must not add another set of
  // aircraft.
  StartRace();
  EXPECT_EQ(Vehicles().Count(), 17) << "GAME starts the race once";
}

TEST_F(ControllerTest, EveryAircraftWritesItsPositionAndThePilotsChaseThePlayer) {
  StartRace();
  // Cleared so that the count covers a single frame: 16 computer aircraft and the player's write
  // one line each.
  Vantor3DLogForm->ClearLog();
  RunFrames(1);
  EXPECT_EQ(PositionLines(), 17);
  EXPECT_EQ(Logged("LOG> 0, 0"), 1) << "the player's aircraft, still at the origin";
  RunFrames(120);
  const TVector3 player = Vehicles().Player()->Body->Position;
  for (int i = 0; i < 16; ++i) {
    const TEnemyAI& pilot = *Vehicles().GetVehicle(i)->Pilot;
    // The pilot saw the player one frame ago.
    EXPECT_LT(VecDistance(pilot.TargetPosition(), player), 30) << i;
    const float distance = VecDistance(Vehicles().GetVehicle(i)->Body->Position, player);
    // The pilot's throttle grows with distance and is not capped at 1: at 6000 units about 4 is
    // expected. The tolerance of 0.2 equals 300 units.
    EXPECT_NEAR(pilot.GetThrottle(), distance / 1500, 0.2f) << i;
  }
}

TEST_F(ControllerTest, MapLoadsLeaveNoAircraftOnFreedEngineObjects) {
  // The console's "map" in the menu: the demonstration aircraft is gone, the player's added.
  ExecuteConsoleLine("map");
  EXPECT_EQ(Game().State, gsMenu);
  ASSERT_EQ(Vehicles().Count(), 1);
  EXPECT_EQ(Vehicles().Player()->Mode, vmPlayer);
  ExpectOnlyLiveAircraftItems();
  StartRace();
  ExecuteConsoleLine("map");
  ASSERT_EQ(Vehicles().Count(), 1) << "every aircraft of the race gave back its objects";
  ExpectOnlyLiveAircraftItems();
  // Runs the game and engine over the new list, so that anything still tied to the freed race
  // objects would be used here.
  RunFrames(10);
  ExecuteConsoleLine("rockets");
  // The definition file gives eight parts, and the rockets add two more.
  EXPECT_EQ(Vehicles().Player()->Parts.size(), 10u);
}

int ForceBarsOnTheDesktop() {
  int bars = 0;
  // Looks at the desktop's direct children only; the cast gives null for any other kind of
  // control, which then adds nothing.
  for (const auto& child : Engine->GUI->Desktop->Children)
    bars += dynamic_cast<const TVantor3D_GUIProgressBar*>(child.get()) != nullptr;
  return bars;
}

TEST_F(ControllerTest, ForceBarsFollowEveryAircraftWhileShowforcesIsOn) {
  Game().ShowForces(1);
  EXPECT_EQ(ForceBarsOnTheDesktop(), 0) << "only kind 0 shows the bars";
  const TVehicle& demonstration = *Vehicles().GetVehicle(0);
  // Nose up, so that the climb bar has something to show.
  demonstration.Body->SetMeshItemPosRot(demonstration.BodyPosition(), {0, 0, 0.5f});
  // The same number acts differently here: passed straight to ShowForces it gave no bars, while
  // this console line turns them on.
  ExecuteConsoleLine("showforces 1");
  // The main window's frame makes the bars; the physics steps of later frames fill the climb.
  form->FrameTick();
  RunFrames(3);
  // A second window frame brings the bars up to date, so their values can be compared with the
  // aircraft's present controls.
  form->FrameTick();
  ASSERT_TRUE(demonstration.Bars.Exist());
  EXPECT_EQ(ForceBarsOnTheDesktop(), 8);
  for (int i = 0; i < 8; ++i) {
    const TVantor3D_GUIProgressBar& bar = *demonstration.Bars.Bar(i);
    EXPECT_EQ(bar.Name, "Bar");
    EXPECT_EQ(bar.HoverTexture, demonstration.Body->TextureName);
    EXPECT_FLOAT_EQ(bar.X, 1);
    // Bars are stacked without a gap, each 2 high: the last one, number 7, sits at 14.
    EXPECT_FLOAT_EQ(bar.Y, 2.0f * i);
    EXPECT_FLOAT_EQ(bar.Width, 10);
    EXPECT_FLOAT_EQ(bar.Height, 2);
  }
  const auto value = [&](int bar) { return demonstration.Bars.Bar(bar)->Value; };
  EXPECT_FLOAT_EQ(value(0), demonstration.Controls.Throttle * 100);
  EXPECT_FLOAT_EQ(value(1), demonstration.Controls.Pitch * 100);
  EXPECT_FLOAT_EQ(value(3), demonstration.Controls.Roll * 100);
  // Bar 5 shows how far the thrust axis points up. A nose raised by 0.5 radians gives sin(0.5),
  // about 0.48, so the limit of 0.2 leaves room for turning during the frames.
  EXPECT_FLOAT_EQ(value(5), BodyToWorld({-1, 0, 0}, demonstration.Angles).y);
  EXPECT_GT(std::fabs(value(5)), 0.2f);
  EXPECT_FLOAT_EQ(value(4), 0);
  EXPECT_FLOAT_EQ(value(6), 0);
  EXPECT_FLOAT_EQ(value(7), 0);

  // The race's menu reset frees the desktop: every aircraft makes its bars again.
  StartRace();
  for (int frame = 0; frame < 3; ++frame) form->FrameTick();
  // The count covers the whole desktop, so with 17 aircraft it must be 136.
  EXPECT_EQ(ForceBarsOnTheDesktop(), 8 * Vehicles().Count());
  for (const auto& vehicle : Vehicles().Vehicles) EXPECT_TRUE(vehicle->Bars.Exist());
  // An aircraft that leaves takes its bars along.
  Vehicles().ReleaseAll();
  EXPECT_EQ(ForceBarsOnTheDesktop(), 0);
}

class GameWithoutAircraftTest : public ControllerTest {
 protected:
  void WriteData() override {
    // The base data goes first; called later, it would put the removed definition file back.
    GameFixture::WriteData();
    std::filesystem::remove(folder.Path() / "Vehicles/F16/Vehicle.txt");
    folder.WriteFile("Maps/TestMap.map", GameTest::GroundMap(""));
  }
};

TEST_F(GameWithoutAircraftTest, TheRaceRunsWithLogLines) {
  EXPECT_EQ(Logged("LOG> The menu shows no aircraft"), 1);
  StartRace();
  EXPECT_EQ(Game().State, gsRace);
  EXPECT_EQ(Vehicles().Count(), 0);
  EXPECT_EQ(Vehicles().Player(), nullptr);
  // Sixteen computer aircraft and the player's each fail to open the file, and the menu's attempt
  // at start-up adds to that, so 17 is a lower bound.
  EXPECT_GE(Logged("LOG> Unable to open vehicle file Vehicles\\F16\\Vehicle.txt"), 17);
  EXPECT_EQ(Logged("LOG> The race runs without the player's aircraft"), 1);
  EXPECT_EQ(Logged("LOG> No checkpoints in this map: the race counts no laps"), 1);
  RunFrames(5);
  ExecuteConsoleLine("rockets");
  EXPECT_EQ(Logged("LOG> No player aircraft to add rockets to"), 1);
}

class GameWithBrokenTrackTest : public ControllerTest {
 protected:
  void WriteData() override {
    GameFixture::WriteData();
    // Of these three only the first 0 survives: the second repeats its index, and 7 cannot follow
    // 0 without a 1.
    folder.WriteFile("Maps/TestMap.map",
                     GameTest::GroundMap(GameTest::CheckpointDummy(0, {0, 0, 0}, 100) +
                                         GameTest::CheckpointDummy(0, {500, 0, 0}, 100) +
                                         GameTest::CheckpointDummy(7, {900, 0, 0}, 100)));
  }
};

TEST_F(GameWithBrokenTrackTest, BadIndexesAreDroppedAndTheRaceIsSetUp) {
  StartRace();
  EXPECT_EQ(Game().Race->Checkpoints.size(), 1u);
  EXPECT_EQ(Logged("LOG> Checkpoint 0 dropped: another checkpoint has that index"), 1);
  EXPECT_EQ(Logged("LOG> Checkpoint 7 dropped: no checkpoint has index 1"), 1);
  EXPECT_EQ(Vehicles().Count(), 17);
  RunFrames(2);
  // The start at the origin lies in the sphere of the one checkpoint kept. Two frames there still
  // make one lap, since a lone checkpoint counts only its first pass.
  EXPECT_EQ(Vehicles().Player()->RaceData->Laps, 1) << "the player starts inside checkpoint 0";
}

}  // namespace
