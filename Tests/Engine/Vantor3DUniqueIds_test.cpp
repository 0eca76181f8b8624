// The used-ID sets of the item lists: draws that keep to the range and skip held numbers, the
// "no free ID" line once a range is full, and numbers that deleted items give back, through the
// helper itself and through every list that draws IDs (with small ranges).
#include "Engine/Vantor3DUniqueIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DMeshList.h"
#include "ProgramLogFixture.h"

namespace {

class UniqueIdsTest : public ProgramLogFixture {
 protected:
  std::vector<std::string> LinesSince(std::size_t before) const {
    return log.LastLines(log.LineCount() - before);
  }
};

TEST_F(UniqueIdsTest, DrawsTheGeneratorsNumberUnlessItIsTaken) {
  // Seed 0 makes 0 the first draw and 31379 the second.
  TVantor3D_UniqueIds ids("Lamp", kVantor3D_IdLimit);
  SetRandomSeed(0);
  EXPECT_EQ(ids.Draw(), 0);
  SetRandomSeed(0);
  EXPECT_EQ(ids.Draw(), 31379) << "0 is held";
  ids.Release(0);
  SetRandomSeed(0);
  EXPECT_EQ(ids.Draw(), 0) << "a released number can be drawn again";

  TVantor3D_UniqueIds fresh("Lamp", kVantor3D_IdLimit);
  SetRandomSeed(0);
  EXPECT_EQ(fresh.Draw(0), 31379) << "the stand-in ID of the new item counts as taken";
  EXPECT_FALSE(fresh.Holds(0));
  EXPECT_TRUE(fresh.Holds(31379));
}

TEST_F(UniqueIdsTest, AFullRangeGivesTheLogLineAndNoNumber) {
  const struct {
    std::int32_t limit;
    std::optional<std::int32_t> alsoTaken;
    TVantor3D_UniqueIds::Reseed reseed;
  } cases[] = {
      {5, std::nullopt, TVantor3D_UniqueIds::Reseed::Never},
      {5, 0, TVantor3D_UniqueIds::Reseed::Never},  // four numbers, as a new dummy never gets 0
      {5, std::nullopt, TVantor3D_UniqueIds::Reseed::BeforeEveryDraw},
      {0, std::nullopt, TVantor3D_UniqueIds::Reseed::Never},
  };
  for (const auto& c : cases) {
    TVantor3D_UniqueIds ids("Lamp", c.limit, c.reseed);
    std::set<std::int32_t> drawn;
    while (const std::optional<std::int32_t> id = ids.Draw(c.alsoTaken)) {
      ASSERT_GE(*id, 0);
      ASSERT_LT(*id, c.limit);
      ASSERT_NE(id, c.alsoTaken);
      ASSERT_TRUE(drawn.insert(*id).second) << *id << " drawn twice";
    }
    const std::size_t expected = c.limit - (c.alsoTaken ? 1 : 0);
    EXPECT_EQ(drawn.size(), c.limit > 0 ? expected : 0u) << c.limit;
    const std::size_t before = log.LineCount();
    EXPECT_EQ(ids.Draw(c.alsoTaken), std::nullopt);
    EXPECT_EQ(LinesSince(before), Logged({"Lamp: no free ID"}));
  }
}

TEST_F(UniqueIdsTest, AReleasedNumberIsTheOneLeftToDraw) {
  TVantor3D_UniqueIds ids("Lamp", 1000, TVantor3D_UniqueIds::Reseed::BeforeEveryDraw);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(ids.Draw());
  ids.Release(617);
  EXPECT_EQ(ids.Draw(), 617);
  ids.Clear();
  EXPECT_TRUE(ids.Draw());
}

// One list that draws IDs, reached through what its owner uses.
struct ListCase {
  const char* kind;
  std::int32_t capacity;  // how many items a range of kLimit numbers takes
  std::function<bool()> add;
  std::function<std::int32_t(int index)> idAt;
  std::function<int()> count;
  std::function<void()> deleteFirst;  // empty for lists that delete only all at once
  std::function<void()> clear;
};

constexpr std::int32_t kLimit = 6;

TEST_F(UniqueIdsTest, EveryListKeepsItsIdsUniqueAndReportsAFullRange) {
  TVantor3D_Lights lights(kLimit);
  TVantor3D_DummyActorList dummies(kLimit);
  TVantor3D_Geometry geometry(base.BasePath(), kLimit);
  TVantor3D_MeshList meshes(base.BasePath(), kLimit, kLimit);
  const ListCase cases[] = {
      {"Light", kLimit, [&] { return lights.AddLight("Lamp", false) >= 0; },
       [&](int i) { return lights.Light(i)->ID; }, [&] { return lights.LightCount(); },
       [&] { lights.DeleteLight(0); }, [&] { lights.ClearLights(); }},
      {"Dummy", kLimit - 1, [&] { return dummies.AddDummy("Pad", 0) >= 0; },
       [&](int i) { return dummies.Dummy(i)->ID; }, [&] { return dummies.DummyCount(); },
       [&] { dummies.DeleteDummy(0); }, [&] { dummies.ClearDummies(); }},
      {"Static object", kLimit, [&] { return geometry.AddObject("Wall") >= 0; },
       [&](int i) { return geometry.Objects[i]->ID; }, [&] { return geometry.ObjectCount(); },
       nullptr, [&] { geometry.ClearGeometry(); }},
      {"Mesh", kLimit, [&] { return meshes.AddMesh("Meshes\\Crate.mesh") >= 0; },
       [&](int i) { return meshes.Meshes[i]->ID; }, [&] { return meshes.MeshCount(); }, nullptr,
       [&] { meshes.ClearMeshList(); }},
      // A map's item stands in the list with ID 0 while its own is drawn.
      {"Mesh item", kLimit - 1,
       [&] { return meshes.AddMeshItemFromString("Mesh=Crate;MeshFile=Missing.mesh;") >= 0; },
       [&](int i) { return meshes.MeshItemAt(i)->ID; }, [&] { return meshes.MeshItemCount(); },
       [&] { meshes.DeleteMeshItem(0); }, [&] { meshes.ClearMeshList(); }},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.kind);
    for (int round = 0; round < 2; ++round) {  // the second after the list was cleared
      for (int i = 0; i < c.capacity; ++i) ASSERT_TRUE(c.add());
      std::set<std::int32_t> ids;
      for (int i = 0; i < c.count(); ++i) ids.insert(c.idAt(i));
      EXPECT_EQ(ids.size(), static_cast<std::size_t>(c.capacity));
      EXPECT_GE(*ids.begin(), c.capacity < kLimit ? 1 : 0);
      EXPECT_LT(*ids.rbegin(), kLimit);

      const std::size_t before = log.LineCount();
      EXPECT_FALSE(c.add());
      EXPECT_EQ(c.count(), c.capacity) << "a refused add leaves the list as it was";
      EXPECT_EQ(LinesSince(before), Logged({std::string(c.kind) + ": no free ID"}));

      if (c.deleteFirst) {
        const std::int32_t freed = c.idAt(0);
        c.deleteFirst();
        ASSERT_TRUE(c.add());
        EXPECT_EQ(c.idAt(c.count() - 1), freed) << "the deleted item's ID is the one left";
      }
      c.clear();
      EXPECT_EQ(c.count(), 0);
    }
  }
}

TEST_F(UniqueIdsTest, ASectionReaderSkipsTheLinesThatGetNoId) {
  TVantor3D_Lights lights(2);
  TVantor3D_DummyActorList dummies(2);
  EXPECT_TRUE(lights.ReadMapSection("{?LIGHTS\nLight=A;\nLight=B;\nLight=C;\nEND}"));
  ASSERT_EQ(lights.LightCount(), 2);
  EXPECT_EQ(lights.Light(1)->Name, "B");
  EXPECT_TRUE(dummies.ReadMapSection("{?DUMMYS\nDummy=A;\nDummy=B;\nEND}"));
  ASSERT_EQ(dummies.DummyCount(), 1);
  EXPECT_EQ(dummies.Dummy(0)->Name, "A");
}

}  // namespace
