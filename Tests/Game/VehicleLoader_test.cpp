/*
 * Feeds definition texts to the vehicle loader and checks the parts that come out. Small helpers
 * wrap entry lines in the nested part, upgrade and attached blocks, so a test can spell out just
 * the lines it is about. Most texts name no mesh, which lets parsing run without an engine; the
 * last test puts a bare engine in place to see a complete load fail and clean up.
 */
#include "Game/VehicleLoader.h"

#include <gtest/gtest.h>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Game/Vehicle.h"
#include "Platform/App/Application.h"
#include "Support/TestEnvironment.h"

namespace {

// The parts an aircraft gets from a definition text without meshes (which need the engine).
std::vector<std::unique_ptr<TVehiclePart>> PartsOf(const std::string& text) {
  TVehicle vehicle;
  // Constructing the loader does all the parsing and fills the vehicle's part list; an unreadable
  // number leaves this function as an exception.
  TVehicleLoader loader(vehicle, text);
  // The vehicle ends with this function, so the parts are moved out to outlive it.
  return std::move(vehicle.Parts);
}

// The opening and closing markers are spelt differently, and the loader matches them as they stand
// here. Entries must end with a line break, or the closing marker would run into the last entry.
std::string Attached(const std::string& entries) {
  return "{ATTATCHED\n" + entries + "END_ATTACHED}\n";
}

std::string PartBlock(const std::string& upgrades) { return "{PART\n" + upgrades + "END_PART}\n"; }

std::string Upgrade(const std::string& attached) {
  return "{UPGRADE\n" + attached + "END_UPGRADE}\n";
}

// Parts are counted by closed attached blocks, not by part blocks: one part block with two
// upgrades gives 2. A block counts only inside an upgrade, and nothing is kept if the part block
// is never closed. As it is the closing marker that makes the part, a misspelt or commented
// opening marker still gives 1.
TEST(VehicleLoaderTest, BlocksAreCountedAsTheyAreSpelt) {
  struct Case {
    const char* what;
    std::string text;
    size_t parts;
  } const cases[] = {
      {"one of each", PartBlock(Upgrade(Attached("type=visual\n"))), 1},
      {"two upgrades of one part", PartBlock(Upgrade(Attached("")) + Upgrade(Attached(""))), 2},
      {"two attached in one upgrade", PartBlock(Upgrade(Attached("") + Attached(""))), 2},
      {"two part blocks", PartBlock(Upgrade(Attached(""))) + PartBlock(Upgrade(Attached(""))), 2},
      {"attached outside an upgrade", PartBlock(Attached("type=visual\n")), 0},
      {"lower-case opening marker", PartBlock(Upgrade("{attatched\ntype=visual\nEND_ATTACHED}\n")),
       1},  // the stray closing marker still makes a part without entries
      {"correctly spelt ATTACHED opens nothing",
       PartBlock(Upgrade("{ATTACHED\ntype=visual\nEND_ATTACHED}\n")), 1},
      {"marker with blanks around it",
       "  {PART\t\n{UPGRADE\n {ATTATCHED \nEND_ATTACHED}\n"
       "END_UPGRADE}\nEND_PART}  \n",
       1},
      {"never closed", "{PART\n{UPGRADE\n{ATTATCHED\ntype=visual\nEND_ATTACHED}\nEND_UPGRADE}\n",
       0},
      {"attached block never closed", PartBlock(Upgrade("{ATTATCHED\ntype=visual\n")), 0},
      {"stray END_PART and END_UPGRADE", "END_PART}\n{PART\nEND_UPGRADE}\nEND_PART}\n", 0},
      {"no part block at all", "type=visual\n", 0},
      {"CR LF line ends",
       "{PART\r\n{UPGRADE\r\n{ATTATCHED\r\nEND_ATTACHED}\r\nEND_UPGRADE}\r\n"
       "END_PART}\r\n",
       1},
      {"commented marker", PartBlock(Upgrade(";{ATTATCHED\ntype=visual\nEND_ATTACHED}\n")), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(PartsOf(c.text).size(), c.parts) << c.what;
  // The count alone cannot show what happened to the entries: without a recognised opening marker,
  // type=visual is not read and the part keeps no kind.
  const auto strays = PartsOf(PartBlock(Upgrade("{attatched\ntype=visual\nEND_ATTACHED}\n")));
  EXPECT_EQ(strays[0]->Kind, pkNone) << "the stray closing marker's part has no entries";
}

TEST(VehicleLoaderTest, CommentsAndEntriesInsideABlock) {
  const auto parts = PartsOf(PartBlock(Upgrade(
      Attached("; a comment\n"
               "   ;type=powerup.hardpoint\n"  // blanks first: no comment, but the key is ";type"
               "\n"
               "type=visual.tailflaps\n"
               "no equals sign here\n"
               "offset=(100000,-200000,50000)\n") +
      Attached("weapon=1\n"  // before the type: ignored
               "Type=POWERUP.Hardpoint\n"
               "WEAPON=1\n"))));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]->Kind, pkAnimated);
  EXPECT_EQ(parts[0]->SubKind, skTailFlaps);
  // Numbers in the text are hundred-thousandths: 100000 gives 1, -200000 gives -2 and 50000 gives
  // 0.5.
  EXPECT_FLOAT_EQ(parts[0]->Offset.x, 1);
  EXPECT_FLOAT_EQ(parts[0]->Offset.y, -2);
  EXPECT_FLOAT_EQ(parts[0]->Offset.z, 0.5f);
  // Neither the key nor the value depends on case. The type decides which later keys are accepted,
  // so it has to come before them in the block.
  EXPECT_EQ(parts[1]->Kind, pkHardpoint);
  EXPECT_EQ(parts[1]->Weapon, 1);
}

// The rows mix keys a kind takes with keys it must ignore. A plain visual takes the texture but
// not the offset, rotation or weapon; an emitter takes just the offset; a hardpoint takes offset,
// texture and weapon but no rotation. A weapon of -1 means none was set. When a second type line
// changes the kind, the earlier sub-kind stays, as the row from wing flaps to visual shows.
TEST(VehicleLoaderTest, EveryKeyForTheKindsThatTakeIt) {
  struct Case {
    const char* entries;
    std::uint8_t kind, subKind;
    TVector3 offset, maxRotation;
    const char* texture;
    std::int32_t weapon;
  } const cases[] = {
      {"type=visual\ntexture=Body.jpg\noffset=(100000,0,0)\nmaxrotation=(100000,0,0)\nweapon=0\n",
       pkVisual,
       0,
       {},
       {},
       "Body.jpg",
       -1},
      {"type=visual.afterburner\ntexture=Flame.jpg\noffset=(-1000000,0,0)\n"
       "maxrotation=(0,50000,25000)\n",
       pkAnimated,
       skAfterburner,
       {-10, 0, 0},
       {0, 0.5f, 0.25f},
       "Flame.jpg",
       -1},
      {"type=visual.wingflaps\n", pkAnimated, skWingFlaps, {}, {}, "", -1},
      {"type=visual.tailrudder\nmaxrotation=(30000,0,0)\n",
       pkAnimated,
       skTailRudder,
       {},
       {0.3f, 0, 0},
       "",
       -1},
      {"type=visual.emitter\noffset=(0,100000,0)\ntexture=Smoke.jpg\nmaxrotation=(1,1,1)\n",
       pkEmitter,
       0,
       {0, 1, 0},
       {},
       "",
       -1},
      {"type=powerup.hardpoint\noffset=(0,0,300000)\nweapon=0\ntexture=Gun.jpg\n"
       "maxrotation=(100000,0,0)\n",
       pkHardpoint,
       0,
       {0, 0, 3},
       {},
       "Gun.jpg",
       0},
      {"type=powerup.hardpoint\nweapon=7\n", pkHardpoint, 0, {}, {}, "", 7},
      {"type=visual.wingflaps\ntype=visual\n", pkVisual, skWingFlaps, {}, {}, "", -1},
      {"type=unknown\ntexture=A.jpg\n", pkNone, 0, {}, {}, "", -1},
  };
  for (const Case& c : cases) {
    const auto parts = PartsOf(PartBlock(Upgrade(Attached(c.entries))));
    // The part is taken by index below, so an empty list has to end the test here.
    ASSERT_EQ(parts.size(), 1u) << c.entries;
    const TVehiclePart& part = *parts[0];
    EXPECT_EQ(part.Kind, c.kind) << c.entries;
    EXPECT_EQ(part.SubKind, c.subKind) << c.entries;
    EXPECT_FLOAT_EQ(part.Offset.x, c.offset.x) << c.entries;
    EXPECT_FLOAT_EQ(part.Offset.y, c.offset.y) << c.entries;
    EXPECT_FLOAT_EQ(part.Offset.z, c.offset.z) << c.entries;
    EXPECT_FLOAT_EQ(part.MaxRotation.x, c.maxRotation.x) << c.entries;
    EXPECT_FLOAT_EQ(part.MaxRotation.y, c.maxRotation.y) << c.entries;
    EXPECT_FLOAT_EQ(part.MaxRotation.z, c.maxRotation.z) << c.entries;
    EXPECT_EQ(part.Texture, c.texture) << c.entries;
    EXPECT_EQ(part.Weapon, c.weapon) << c.entries;
    // No row sets a reload time or a mesh, so these two are what every part starts with.
    EXPECT_FLOAT_EQ(part.Reload, 0.1f);
    EXPECT_EQ(part.Mesh, nullptr);
  }
}

TEST(VehicleLoaderTest, ANumberThatCannotBeReadStopsTheLoading) {
  // The bad value stands once in a whole number and once in the middle of a vector; both must stop
  // the load instead of being read as 0.
  EXPECT_THROW(PartsOf(PartBlock(Upgrade(Attached("type=powerup.hardpoint\nweapon=gun\n")))),
               EVantor3DConvertError);
  EXPECT_THROW(PartsOf(PartBlock(Upgrade(Attached("type=visual.wingflaps\noffset=(1,x,0)\n")))),
               EVantor3DConvertError);
}

// An engine that was never initialized has no GUI desktop: an aircraft that fails there (it gets
// no physics body) still gives its parts back.
TEST(VehicleLoaderTest, AnAircraftOnAnEngineWithoutInitGivesItsPartsBack) {
  CreateLogForm();
  ZindarTest::TempFolder folder;
  Platform::Form form{"test", 64, 64};
  TVantor3D_Engine engine(&form, folder.Path().string());
  // The vehicle reaches the engine through the global pointer, so the local engine takes its place
  // for this test and the earlier value is kept.
  TVantor3D_Engine* const previous = Engine;
  Engine = &engine;
  TVehicle vehicle;
  // The failure comes back as false, not as an exception, and the part already read must have been
  // dropped by then.
  EXPECT_FALSE(vehicle.LoadFromText(PartBlock(Upgrade(Attached("type=visual\nmesh=Body.mesh\n"))),
                                    "Vehicle.txt"));
  EXPECT_TRUE(vehicle.Parts.empty());
  // The local engine ends with this test, so the global pointer must not go on naming it.
  Engine = previous;
}

}  // namespace
