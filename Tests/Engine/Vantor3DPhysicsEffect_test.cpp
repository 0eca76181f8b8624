/*
 * Checks the material list that sets up contact behaviour in a physics world, and the effect
 * record that follows one contact from begin to end. The list tests add materials and pairs, then
 * read the world's own pair table to see that settings, callbacks and the pointer back to the
 * list's record arrived. The record tests call begin, process and end by hand, with no world, and
 * a subclass notes which hooks fire. A reset of the list keeps adding default groups but leaves a
 * single pair.
 */
#include "Engine/Vantor3DPhysicsEffect.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Physics/PhysicsMaterials.h"
#include "Platform/Physics/PhysicsWorld.h"

namespace {

class PhysicsEffectListTest : public ::testing::Test {
 protected:
  // Handing over the world already creates the "Default" material and its pair, which is why the
  // tests find them without a reset.
  void SetUp() override { materials.SetWorld(&world); }

  const Platform::PhysicsMaterialPair& DefaultPair() {
    // The group is looked up afresh on each call, so after a reset this returns the pair of the
    // newest "Default" group.
    const int group = materials.GetMaterialID("Default");
    return world.Materials().Pair(group, group);
  }

  // Declared before the list, so it is destroyed after it; the list is given this object's address
  // in SetUp.
  Platform::PhysicsWorld world;
  TVantor3D_PhysicsEffectList materials;
};

TEST_F(PhysicsEffectListTest, BindingMakesTheDefaultMaterialAndItsPair) {
  ASSERT_EQ(materials.Materials().size(), 1u);
  EXPECT_EQ(materials.Materials()[0].Name, "Default");
  EXPECT_NE(materials.Materials()[0].GroupID, Platform::PhysicsMaterials::kDefaultGroupID);
  ASSERT_EQ(materials.PairCount(), 1);
  EXPECT_EQ(materials.Pair(0).Name, "Default_Default");
  EXPECT_TRUE(materials.Pair(0).Enabled);

  const Platform::PhysicsMaterialPair& pair = DefaultPair();
  EXPECT_FLOAT_EQ(pair.elasticity, 0.1f);
  EXPECT_FLOAT_EQ(pair.staticFriction, 2.0f);
  EXPECT_FLOAT_EQ(pair.kineticFriction, 2.0f);
  EXPECT_FLOAT_EQ(pair.softness, 0.1f);
  EXPECT_TRUE(pair.collidable);
  // The world's pair holds the address of the list's own record, so that record must stay in place
  // for as long as the pair is hooked up.
  EXPECT_EQ(pair.userData, &materials.Pair(0));
  EXPECT_EQ(pair.begin, &ContactBeginCallback);
  EXPECT_EQ(pair.process, &ContactProcessCallback);
  EXPECT_EQ(pair.end, &ContactEndCallback);
}

TEST_F(PhysicsEffectListTest, NamesMatchInAnyLetterCaseAndTheLastMatchWins) {
  const int defaultGroup = materials.Materials()[0].GroupID;
  struct Case {
    const char* name;
    int expected;
  };
  for (const Case& c : {Case{"Default", defaultGroup}, Case{"DEFAULT", defaultGroup},
                        Case{"default", defaultGroup}, Case{"Metal", -1}, Case{"", -1}}) {
    EXPECT_EQ(materials.GetMaterialID(c.name), c.expected) << c.name;
  }
  // Adding a name that differs only in case does not reuse the old material: it gets a group of
  // its own, and later lookups find that one.
  const TVantor3D_Material again = materials.AddMaterial("DeFault");
  EXPECT_NE(again.GroupID, defaultGroup);
  EXPECT_EQ(materials.GetMaterialID("default"), again.GroupID);
}

TEST_F(PhysicsEffectListTest, EveryResetAddsADefaultGroupAndSetsThePairOnIt) {
  const int first = materials.GetMaterialID("Default");
  materials.ResetMaterials();
  const int second = materials.GetMaterialID("Default");
  materials.ResetMaterials();
  const int third = materials.GetMaterialID("Default");

  EXPECT_NE(second, first);
  EXPECT_NE(third, second);
  // One material from SetUp and one from each of the two resets: old entries stay in the list,
  // while the pairs are replaced.
  ASSERT_EQ(materials.Materials().size(), 3u);
  for (const TVantor3D_Material& material : materials.Materials()) {
    EXPECT_EQ(material.Name, "Default");
  }
  EXPECT_EQ(materials.Materials()[1].GroupID, second);
  EXPECT_EQ(materials.Materials()[2].GroupID, third);
  ASSERT_EQ(materials.PairCount(), 1);
  const Platform::PhysicsMaterialPair& current = DefaultPair();
  EXPECT_EQ(current.userData, &materials.Pair(0));
  EXPECT_FLOAT_EQ(current.elasticity, 0.1f);
  EXPECT_FLOAT_EQ(current.staticFriction, 2.0f);
  EXPECT_EQ(current.begin, &ContactBeginCallback);
  // The superseded groups still exist in the world, but their pairs must hold no callbacks, as the
  // records those would use are gone.
  for (const int earlier : {first, second}) {
    EXPECT_FALSE(world.Materials().Pair(earlier, earlier).HasCallbacks()) << earlier;
  }
}

TEST_F(PhysicsEffectListTest, ResetUnhooksThePairsItFrees) {
  const TVantor3D_Material metal = materials.AddMaterial("Metal");
  const TVantor3D_Material wood = materials.AddMaterial("Wood");
  materials.AddMaterialPair("Metal_Wood", metal, wood, 0.5f, 1, 1, 0.2f, false);
  // Held by reference across the reset below, so the later checks read the world's live entry and
  // not a copy.
  const Platform::PhysicsMaterialPair& pair = world.Materials().Pair(metal.GroupID, wood.GroupID);
  EXPECT_FALSE(pair.collidable);
  EXPECT_TRUE(pair.HasCallbacks());

  materials.ResetMaterials();
  EXPECT_FALSE(pair.HasCallbacks());
  // A pointer left here would refer to a freed record. The one pair counted next is the new
  // default pair.
  EXPECT_EQ(pair.userData, nullptr);
  EXPECT_EQ(materials.PairCount(), 1);
}

// Counts what the end-of-contact hooks receive.
class RecordingEffect : public TVantor3D_PhysicsEffectDefault {
 public:
  RecordingEffect() : TVantor3D_PhysicsEffectDefault("Test") {}
  std::vector<float> first, second;
  int ended = 0;

 protected:
  void NormalSpeedAboveFirstThreshold(float excess) override { first.push_back(excess); }
  void NormalSpeedAboveSecondThreshold(float excess) override { second.push_back(excess); }
  void ContactEnded() override { ++ended; }
};

TEST(PhysicsEffectDefaultTest, ProcessKeepsTheHighestSpeedsAndWhereTheyWere) {
  RecordingEffect effect;
  EXPECT_TRUE(effect.BeginContact(nullptr, nullptr));
  struct Point {
    float normal, tangent0, tangent1;
    TVector3 position;
  };
  // The normal record goes 3, 3, 5, 5 and the tangent record 1, 1, 1, 4. Either one rising moves
  // the position, so x goes 1, 1, 3, 4.
  const Point points[] = {{3, 1, 0, {1, 0, 0}},
                          {2, 0.5f, 0, {2, 0, 0}},  // neither speed higher: position stays
                          {5, 0, 0, {3, 0, 0}},
                          {1, 0, 4, {4, 0, 0}}};  // the larger tangent direction counts
  for (const Point& p : points) {
    EXPECT_TRUE(effect.ProcessContact(p.normal, p.tangent0, p.tangent1, p.position));
  }
  EXPECT_FLOAT_EQ(effect.HighestNormalSpeed, 5);
  EXPECT_FLOAT_EQ(effect.HighestTangentSpeed, 4);
  EXPECT_FLOAT_EQ(effect.ContactPosition.x, 4);

  // Beginning again clears both speeds, so a record reused for the next contact does not carry
  // over the previous peak.
  EXPECT_TRUE(effect.BeginContact(nullptr, nullptr));
  EXPECT_EQ(effect.HighestNormalSpeed, 0);
  EXPECT_EQ(effect.HighestTangentSpeed, 0);
}

TEST(PhysicsEffectDefaultTest, SpeedsThatNeverExceedZeroLeaveTheRecordAlone) {
  RecordingEffect effect;
  effect.ContactPosition = {7, 8, 9};
  effect.BeginContact(nullptr, nullptr);
  // A speed must be strictly above the record, which starts at zero, so zero and negative speeds
  // leave the position set before the contact.
  effect.ProcessContact(0, 0, 0, {1, 2, 3});
  effect.ProcessContact(-2, -1, 0, {1, 2, 3});
  EXPECT_EQ(effect.HighestNormalSpeed, 0);
  EXPECT_EQ(effect.HighestTangentSpeed, 0);
  EXPECT_FLOAT_EQ(effect.ContactPosition.x, 7);
  EXPECT_FLOAT_EQ(effect.ContactPosition.z, 9);
}

TEST(PhysicsEffectDefaultTest, EndHandsOnlyTheExcessOverEachThreshold) {
  struct Case {
    float speed;
    std::vector<float> first, second;
  };
  // With thresholds 4 and 8, a speed of 10 gives 10 - 4 = 6 and 10 - 8 = 2. A speed of 5 passes
  // the first by 1, and 4 only equals it, so no threshold hook runs.
  for (const Case& c : {Case{10, {6}, {2}}, Case{5, {1}, {}}, Case{4, {}, {}}}) {
    RecordingEffect effect;
    effect.FirstThreshold = 4;
    effect.SecondThreshold = 8;
    effect.BeginContact(nullptr, nullptr);
    effect.ProcessContact(c.speed, 0, 0, {});
    effect.EndContact();
    EXPECT_EQ(effect.first, c.first) << c.speed;
    EXPECT_EQ(effect.second, c.second) << c.speed;
    // The end hook runs once whether or not a threshold was passed.
    EXPECT_EQ(effect.ended, 1);
  }
}

TEST(PhysicsEffectDefaultTest, ADisabledRecordRefusesContactsAndCallsNoHook) {
  RecordingEffect effect;
  effect.Enabled = false;
  EXPECT_FALSE(effect.BeginContact(nullptr, nullptr));
  EXPECT_FALSE(effect.ProcessContact(3, 3, 3, {}));
  // Ending is still called after a refused begin, and must then do nothing, not even run the end
  // hook.
  effect.EndContact();
  EXPECT_TRUE(effect.first.empty());
  EXPECT_EQ(effect.ended, 0);
}

}  // namespace
