/*
 * Checks the physics layer that turns level geometry and items into bodies, steps them at a fixed
 * rate and writes their movement back to the items. The first fixture feeds it a scene made in
 * code; the last one reads map text through the real geometry and mesh list, so loading creates
 * the bodies. In both, initialising supplies the geometry, a reset makes the world usable, and
 * building the static world collects the triangles present at that moment. Items must outlive the
 * world, because bodies hold their addresses.
 */
#include "Engine/Vantor3DPhysics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLog.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsRotation.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Support/TestEnvironment.h"

namespace {

using Platform::PhysicsCollisionKind;

// A level made in code: static triangles and the items that may get bodies.
class FakeScene : public TVantor3D_PhysicsGeometry {
 public:
  void ForEachCollidableTriangle(const TriangleSink& add) const override {
    for (const auto& corners : triangles) add(corners[0], corners[1], corners[2]);
  }
  // Hands out plain pointers; the scene does not own the items.
  std::vector<TVantor3D_PhysicsItem*> BodyItems() const override { return items; }

  // A square floor at height y from -half to +half on x and z.
  void AddFloor(float half, float y) {
    // Two triangles that share the diagonal from (-half, -half) to (half, half) and wind the same
    // way.
    triangles.push_back({{{-half, y, -half}, {half, y, -half}, {half, y, half}}});
    triangles.push_back({{{-half, y, -half}, {half, y, half}, {-half, y, half}}});
  }

  std::vector<std::array<TVector3, 3>> triangles;
  std::vector<TVantor3D_PhysicsItem*> items;
};

class FakeTerrain : public TVantor3D_PhysicsTerrain {
 public:
  int PatchCount() const override { return 1; }
  TVantor3D_TerrainGrid PatchGrid(int) const override { return grid; }
  // Heights grow with both indices. On the 2 by 1 grid below, i reaches 2 and j reaches 1, so the
  // highest point is 2 * 10 + 1 = 21 before the lift of 5.
  float PatchHeight(int, int i, int j) const override { return float(i * 10 + j); }

  TVantor3D_TerrainGrid grid{2, 1, {100, 5, 200}, 40, 30};
};

class HullItem : public TVantor3D_PhysicsItem {
 public:
  std::vector<TVector3> HullPoints() const override {
    // The points span 1, 2 and 3 to either side of the origin, so a scale that reaches the wrong
    // axis shows up in the box.
    return {{-1, -2, -3}, {1, 2, 3}, {1, -2, 3}, {-1, 2, -3}};
  }
};

TVantor3D_PhysicsItem BoxItem(TVector3 position, float size) {
  TVantor3D_PhysicsItem item;
  item.Name = "Crate";
  item.Position = position;
  item.ColType = ctBox;
  // The first three sizes are full edge lengths for a box, so a size of 4 reaches 2 units from the
  // centre. The last two, radius and height, are not needed here.
  item.Collision = {size, size, size, 0, 0};
  item.Mass = 1;
  return item;
}

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene is handed over first. The reset then makes the default material and an empty
    // static body, so a test may add items straight away.
    physics.InitPhysics(&scene, nullptr);
    physics.ResetPhysics();
  }

  // A copy of the item, owned by the test and outliving the world, with its body.
  template <class Item>
  Item& Add(const Item& item) {
    // Each item is allocated on its own, so its address holds when the vector grows; the body
    // keeps that address as its user data.
    auto owned = std::make_unique<Item>(item);
    Item& added = *owned;
    items.push_back(std::move(owned));
    scene.items.push_back(&added);
    physics.CreateBody(added);
    return added;
  }
  void RunFrames(int frames) {
    for (int frame = 0; frame < frames; ++frame) physics.StepPhysics(1.0f / 60.0f);
  }
  static Platform::PhysicsBox Box(const TVantor3D_PhysicsItem& item) {
    // Passing the identity matrix gives the box of the shape itself, untouched by where the body
    // stands.
    return item.Body->Collision().CalculateAABB({});
  }

  std::vector<std::unique_ptr<TVantor3D_PhysicsItem>> items;  // before the world: outlive it
  FakeScene scene;
  TVantor3D_Physics physics;
};

TEST_F(PhysicsTest, GravityIsZeroUntilTheFirstReset) {
  TVantor3D_Physics fresh;
  EXPECT_EQ(fresh.GetGravity(), 0);
  // The reset sets gravity to -9.8, so a test that wants another value must set it after the
  // reset.
  fresh.ResetPhysics();
  EXPECT_FLOAT_EQ(fresh.GetGravity(), -9.8f);
}

TEST_F(PhysicsTest, EachCollisionTypeShapesTheItemsOwnRecordUnderItsScale) {
  struct Case {
    std::uint8_t type;
    TVector3 scale;
    TVantor3D_BodySizes sizes;
    PhysicsCollisionKind kind;
    TVector3 halfExtent;  // of the shape's box at the identity
  };
  // Sphere and box take the scale per axis: radius 3 under {2, 1, 1} gives 6, 3, 3. Round shapes
  // take the mean of the x and z scales for the radius: the capsule has 1 * (2 + 4) / 2 = 3, and
  // half its height is 10 * 5 / 2 = 25.
  const Case cases[] = {
      {ctSphere, {2, 1, 1}, {3, 3, 3, 0, 0}, PhysicsCollisionKind::Sphere, {6, 3, 3}},
      {ctBox, {1, 2, 3}, {4, 4, 4, 0, 0}, PhysicsCollisionKind::Box, {2, 4, 6}},
      {ctCapsule, {2, 5, 4}, {0, 0, 0, 1, 10}, PhysicsCollisionKind::Capsule, {3, 25, 3}},
      {ctCylinder, {1, 2, 1}, {0, 0, 0, 4, 6}, PhysicsCollisionKind::Cylinder, {4, 6, 4}},
      {ctCone, {1, 1, 1}, {0, 0, 0, 2, 8}, PhysicsCollisionKind::Cone, {2, 4, 2}},
      {ctChamferCylinder,
       {3, 1, 1},
       {0, 0, 0, 1, 2},
       PhysicsCollisionKind::ChamferCylinder,
       {2, 1, 2}},
  };
  for (const Case& c : cases) {
    TVantor3D_PhysicsItem itemRecord;
    itemRecord.ColType = c.type;
    itemRecord.Scale = c.scale;
    itemRecord.Collision = c.sizes;
    auto& item = Add(itemRecord);
    ASSERT_NE(item.Body, nullptr) << int(c.type);
    EXPECT_TRUE(item.HasCol);
    EXPECT_EQ(item.Body->Collision().Kind(), c.kind) << int(c.type);
    const Platform::PhysicsBox box = Box(item);
    const float tolerance = c.type == ctCone ? 0.1f : 0.01f;  // a cone's margin lies outside
    EXPECT_NEAR(box.maximum.x, c.halfExtent.x, tolerance) << int(c.type);
    // Compares the full height, so the check does not depend on where the shape is centred. Both
    // ends may be off, hence twice the tolerance.
    EXPECT_NEAR(box.maximum.y - box.minimum.y, 2 * c.halfExtent.y, 2 * tolerance) << int(c.type);
    EXPECT_NEAR(box.maximum.z, c.halfExtent.z, tolerance) << int(c.type);
    physics.DestroyBody(item);
  }
}

TEST_F(PhysicsTest, AHullTakesTheItemsPointsUnderItsScale) {
  HullItem itemRecord;
  itemRecord.ColType = ctConvexHull;
  itemRecord.Scale = {2, 1, 3};
  auto& item = Add(itemRecord);
  ASSERT_NE(item.Body, nullptr);
  EXPECT_EQ(item.Body->Collision().Kind(), PhysicsCollisionKind::ConvexHull);
  const Platform::PhysicsBox box = Box(item);
  // The furthest point is (1, 2, 3), which the scale {2, 1, 3} takes to (2, 2, 9).
  EXPECT_NEAR(box.maximum.x, 2, 0.1f);
  EXPECT_NEAR(box.maximum.y, 2, 0.1f);
  EXPECT_NEAR(box.maximum.z, 9, 0.1f);
}

TEST_F(PhysicsTest, NoShapeNamedGivesNoBody) {
  // The shapes are numbered 1 to 7, so 8 and 255 stand for values a damaged or newer map could
  // hold. They must be treated like no shape at all.
  for (std::uint8_t type : {std::uint8_t(ctNone), std::uint8_t(8), std::uint8_t(255)}) {
    TVantor3D_PhysicsItem itemRecord;
    itemRecord.ColType = type;
    auto& item = Add(itemRecord);
    EXPECT_EQ(item.Body, nullptr) << int(type);
    EXPECT_FALSE(item.HasCol);
  }
  EXPECT_EQ(physics.World().BodyCount(), 1);  // the static world alone
}

TEST_F(PhysicsTest, MassAndPlacementOfANewBody) {
  TVantor3D_PhysicsItem looseRecord = BoxItem({1, 2, 3}, 2);
  looseRecord.Mass = 0;
  looseRecord.Rotation = {0.5f, 0.25f, 0};
  looseRecord.Scale = {2, 2, 2};
  TVantor3D_PhysicsItem fixedRecord = BoxItem({0, 0, 0}, 2);
  fixedRecord.Mass = 7;
  fixedRecord.FixedPos = true;
  auto& loose = Add(looseRecord);
  auto& fixed = Add(fixedRecord);

  // A mass of zero on a movable item is replaced by 1, and the new value is written back to the
  // item.
  EXPECT_EQ(loose.Mass, 1);
  const Platform::PhysicsMassMatrix mass = loose.Body->MassMatrix();
  EXPECT_FLOAT_EQ(mass.mass, 1);
  EXPECT_FLOAT_EQ(mass.inertia.x, 40);
  EXPECT_FLOAT_EQ(mass.inertia.y, 40);
  EXPECT_FLOAT_EQ(mass.inertia.z, 40);
  // A fixed item becomes immovable through a body mass of zero, while its own record keeps the 7.
  EXPECT_EQ(fixed.Body->MassMatrix().mass, 0);
  EXPECT_EQ(fixed.Mass, 7);

  TMatrix expected;
  MakeWorldMatrix(loose.Position, loose.Rotation, loose.Scale, expected);
  const Platform::PhysicsMatrix placed = loose.Body->Matrix();
  // Rows 0 to 2 hold the axes and row 3 the position. Only the axes carry the scale, so the
  // position is compared undivided.
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_FLOAT_EQ(loose.Matrix.m[row][column], expected.m[row][column]);
      // The body moves rigidly: its matrix is the item's without the scale.
      const float unscaled = expected.m[row][column] / (row < 3 ? 2.0f : 1.0f);
      EXPECT_NEAR(placed.At(row, column), unscaled, 1e-5f);
    }
  }
  // This pointer is how a callback gets from the body to the item, so the item must not move in
  // memory while it has a body.
  EXPECT_EQ(loose.Body->UserData(), &loose);
  EXPECT_EQ(loose.Body->MaterialGroupID(), physics.Materials().GetMaterialID("Default"));
}

TEST_F(PhysicsTest, TheTransformCallbackWritesTheItemsPositionRotationAndScaledMatrix) {
  TVantor3D_PhysicsItem itemRecord = BoxItem({0, 0, 0}, 1);
  itemRecord.Scale = {1, 2, 3};
  auto& item = Add(itemRecord);
  Platform::PhysicsMatrix moved;
  moved.At(0, 0) = 0, moved.At(0, 2) = -1;  // a quarter turn about y
  moved.At(2, 0) = 1, moved.At(2, 2) = 0;
  moved.At(3, 0) = 4, moved.At(3, 1) = 5, moved.At(3, 2) = 6;
  // Called directly, without a step, so the result depends on this matrix alone.
  BodyTransformCallback(*item.Body, moved);

  EXPECT_FLOAT_EQ(item.Position.x, 4);
  EXPECT_FLOAT_EQ(item.Position.z, 6);
  const Platform::PhysicsVector angles = Platform::EulerAnglesFromMatrix(moved);
  EXPECT_FLOAT_EQ(item.Rotation.y, angles.y);
  // Each axis row of the turn is multiplied by its own scale: (0, 0, -1) by 1, (0, 1, 0) by 2 and
  // (1, 0, 0) by 3.
  const float expected[3][3] = {{0, 0, -1}, {0, 2, 0}, {3, 0, 0}};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_FLOAT_EQ(item.Matrix.m[row][column], expected[row][column]) << row << column;
    }
  }
  EXPECT_FLOAT_EQ(item.Matrix.m[3][1], 5);
}

// Counts the steps through the force callback of one body.
int stepsSeen = 0;
// The callback is a plain function that receives only the body, so the count is kept outside it
// and has to be zeroed before each case.
void CountSteps(Platform::PhysicsBody&) { ++stepsSeen; }

TEST_F(PhysicsTest, TheAccumulatorRunsWholeStepsAndKeepsTheRemainder) {
  struct Case {
    std::vector<float> frames;
    int steps;
    float remainder;
  };
  // A step is 1/60 s. One frame of just that length runs nothing and stays in the accumulator; the
  // second frame releases one step. The negative and NaN frames are ignored, so the last case adds
  // up to 0.02 s: one step, with about 0.0033 s left.
  const Case cases[] = {
      {{1.0f / 60.0f}, 0, 1.0f / 60.0f},
      {{1.0f / 60.0f, 1.0f / 60.0f}, 1, 1.0f / 60.0f},
      {{0.1f}, 6, 0},
      {{0.1f, 0.1f}, 12, 0},
      {{0.01f, -1.0f, NAN, 0.01f}, 1, 0.02f - 1.0f / 60.0f},
  };
  for (const Case& c : cases) {
    TVantor3D_PhysicsItem item = BoxItem({0, 0, 0}, 1);  // outlives the world
    TVantor3D_Physics world;
    world.ResetPhysics();
    world.CreateBody(item);
    // The body must stay awake, as the count relies on the callback running in every step.
    item.Body->SetAutoFreeze(false);
    item.Body->SetForceAndTorqueCallback(CountSteps);
    stepsSeen = 0;
    for (float frame : c.frames) world.StepPhysics(frame);
    EXPECT_EQ(stepsSeen, c.steps) << c.frames[0];
    EXPECT_NEAR(world.Accumulator(), c.remainder, 1e-6f) << c.frames[0];
    EXPECT_GE(world.Accumulator(), 0);
  }
}

TEST_F(PhysicsTest, ContactsRecordTheHighestNormalAndTangentSpeeds) {
  scene.AddFloor(500, 0);
  // The floor has to be in the scene before this call, which reads the triangles once into the
  // static body.
  physics.BuildStaticWorld();
  physics.SetGravity(-98);
  auto& crate = Add(BoxItem({0, 10, 0}, 4));
  // Both the crate and the floor are in the default group, so their contact is recorded in the
  // default pair's effect.
  TVantor3D_PhysicsEffectDefault& contact = physics.Materials().Pair(0);

  // Falling 8 units under 98 units/s^2 meets the floor at about 39.6 units/s.
  float fastestImpact = 0;
  // Forty frames cover the fall of about 0.4 s. The peak is read after every frame because a new
  // contact starts the record from zero, which could hide the impact.
  for (int frame = 0; frame < 40; ++frame) {
    RunFrames(1);
    fastestImpact = std::max(fastestImpact, contact.HighestNormalSpeed);
  }
  EXPECT_NEAR(fastestImpact, std::sqrt(2 * 98 * 8.0f), 4);
  // The library may report the two bodies in either order.
  EXPECT_TRUE(contact.Body0 == crate.Body || contact.Body1 == crate.Body);
  EXPECT_TRUE(contact.Body0 == physics.StaticBody() || contact.Body1 == physics.StaticBody());
  EXPECT_NEAR(contact.ContactPosition.y, 0, 0.5f);

  crate.Body->SetVelocity({30, 0, 0});
  RunFrames(1);
  // Friction slows the slide within the step, so the speed is bounded from both sides: well above
  // rest, and not above the 30 given to the crate plus a small margin.
  EXPECT_GT(contact.HighestTangentSpeed, 10);
  EXPECT_LE(contact.HighestTangentSpeed, 31);
}

TEST_F(PhysicsTest, AFrozenBodyStaysUntilTheBodiesAreUnfrozen) {
  physics.SetGravity(-98);
  TVantor3D_PhysicsItem crateRecord = BoxItem({0, 50, 0}, 2);
  crateRecord.Freeze = true;
  auto& crate = Add(crateRecord);
  EXPECT_TRUE(crate.Body->IsFrozen());
  RunFrames(30);
  EXPECT_FLOAT_EQ(crate.Position.y, 50);

  physics.UnfreezeBodies();
  EXPECT_FALSE(crate.Body->IsFrozen());
  RunFrames(30);
  // Half a second under 98 units/s^2 is a fall of about 49 * 0.25 = 12 units, from 50 to about 38.
  EXPECT_LT(crate.Position.y, 40);
}

TEST_F(PhysicsTest, BuildingTheStaticWorldWakesTheBodies) {
  TVantor3D_PhysicsItem crateRecord = BoxItem({0, 50, 0}, 2);
  crateRecord.Freeze = true;
  auto& crate = Add(crateRecord);
  // Bodies frozen against the old static world may have lost their support, so a rebuild must wake
  // them.
  physics.BuildStaticWorld();
  EXPECT_FALSE(crate.Body->IsFrozen());
}

TEST_F(PhysicsTest, StaticFacesAndTerrainFacesCarryTheDefaultGroupAndSizeTheWorld) {
  scene.triangles.push_back({{{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}});
  FakeTerrain terrain;
  // Initialised a second time to add the terrain, and before the build, which collects faces from
  // both sources.
  physics.InitPhysics(&scene, &terrain);
  physics.BuildStaticWorld();

  const Platform::PhysicsCollision& tree = physics.StaticBody()->Collision();
  ASSERT_EQ(tree.Kind(), PhysicsCollisionKind::Tree);
  // One triangle from the scene, and two for each of the 2 * 1 terrain cells.
  ASSERT_EQ(tree.TriangleCount(), 1 + 2 * 2 * 1);
  const int group = physics.Materials().GetMaterialID("Default");
  for (int triangle = 0; triangle < tree.TriangleCount(); ++triangle) {
    EXPECT_EQ(tree.FaceAttribute(triangle), group) << triangle;
  }
  // Terrain: x from 100 to 140, z from 200 to 230, heights 0 to 21 lifted by 5.
  const Platform::PhysicsBox world = physics.World().WorldSize();
  // The world is the box around the static faces plus 10000 on each side. The lower bounds come
  // from the scene triangle at 0, the upper ones from the terrain, whose top is 21 + 5 = 26.
  EXPECT_NEAR(world.minimum.x, 0 - 10000, 0.01f);
  EXPECT_NEAR(world.maximum.x, 140 + 10000, 0.01f);
  EXPECT_NEAR(world.minimum.y, 0 - 10000, 0.01f);
  EXPECT_NEAR(world.maximum.y, 26 + 10000, 0.01f);
  EXPECT_NEAR(world.maximum.z, 230 + 10000, 0.01f);
}

TEST_F(PhysicsTest, AnEmptyLevelStillGetsAStaticBodyAndAWorldSize) {
  ASSERT_NE(physics.StaticBody(), nullptr);
  EXPECT_EQ(physics.StaticBody()->Collision().TriangleCount(), 0);
  const Platform::PhysicsBox world = physics.World().WorldSize();
  // With no faces the box shrinks to the origin, and the margin alone sizes the world.
  EXPECT_FLOAT_EQ(world.minimum.x, -10000);
  EXPECT_FLOAT_EQ(world.maximum.y, 10000);
}

TEST_F(PhysicsTest, DestroyingABodyClearsTheItemsFlagAndHandle) {
  auto& crate = Add(BoxItem({0, 0, 0}, 2));
  physics.CreateBody(crate);  // a second body replaces the first
  // The static body and one crate: creating a body for an item that has one must remove the old
  // one, or the count would be 3.
  EXPECT_EQ(physics.World().BodyCount(), 2);
  physics.DestroyBody(crate);
  EXPECT_FALSE(crate.HasCol);
  EXPECT_EQ(crate.Body, nullptr);
  EXPECT_EQ(physics.World().BodyCount(), 1);
}

TEST(PhysicsInitTest, InitWritesTheLibraryVersion) {
  TVantor3DLogForm log;
  TVantor3DLogForm* previous = Vantor3DLogForm;
  Vantor3DLogForm = &log;
  TVantor3D_Physics physics;
  physics.InitPhysics(nullptr, nullptr);
  // The global pointer is put back before the first assertion, since a failed ASSERT returns at
  // once and would leave it aimed at a local object.
  Vantor3DLogForm = previous;
  const int version = Platform::PhysicsWorld::Version();
  ASSERT_EQ(log.LineCount(), 1u);
  // The version is one number with the minor part in the last two digits, so 312 would be written
  // as 3.12.
  EXPECT_EQ(log.LastLines(1)[0], "LOG> Initializing physics library " +
                                     std::to_string(version / 100) + "." +
                                     std::to_string(version % 100));
}

// The world on a level read from map sections: static objects and mesh items with bodies.
class PhysicsMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mesh list must know the world before any item is read, since reading an item with
    // collision creates its body.
    geometry.MeshList().SetPhysics(&physics);
    physics.InitPhysics(&geometry, nullptr);
    physics.ResetPhysics();
    // Set after the reset, which would otherwise put back the default gravity.
    physics.SetGravity(-98);
  }

  // A floor from -100 to 100 on x and z at height 0, as the map writes it.
  void LoadFloor() {
    // Map numbers are whole numbers in units of 1/100000, so 10000000 is 100. The two vertex lines
    // split the four corners into triangles 0-1-2 and 0-2-3.
    geometry.ReadMapSection(
        "{?OBJECT\r\nobject=Floor\r\n"
        "vector=(-10000000,0,-10000000);(10000000,0,-10000000);(10000000,0,10000000);"
        "(-10000000,0,10000000);\r\n"
        "vertex=V0(0,0);V1(0,0);V2(0,0);\r\nvertex=V0(0,0);V2(0,0);V3(0,0);\r\nEND}\r\n");
  }
  TVantor3D_MeshInfo& LoadItem(const std::string& line) {
    TVantor3D_MeshList& list = geometry.MeshList();
    list.ReadMapSection("{?MESHLIST\r\n" + line + "\r\nEND}\r\n");
    // A newly read item is appended, so the last entry is the one from this line.
    return *list.Items.back();
  }
  void RunFrames(int frames) {
    for (int frame = 0; frame < frames; ++frame) physics.StepPhysics(1.0f / 60.0f);
  }

  // Comes first because the geometry is constructed from its path.
  ZindarTest::TempFolder base;
  TVantor3D_Geometry geometry{base.BasePath()};  // before the world: its items outlive it
  TVantor3D_Physics physics;
};

// In map units this is a box with edges of 5 at height 40, under a scale of 2, so 10 units wide in
// the world, with a mass of 1.
const char* const kCrateLine =
    "Mesh=Crate;MeshFile=Crate.mesh;Texture=;Pos=(0,4000000,0);Rot=(0,0,0);"
    "Scale=(200000,200000,200000);Mass=100000;HasCol=True;FixedPos=False;"
    "PyXYZ=(500000,500000,500000);PyParam=(100000,0,0);ColType=2;Freeze=False;";

TEST_F(PhysicsMapTest, ACrateOfTheMapFallsOntoTheStaticObjectsAndIsDrawnWithItsScale) {
  LoadFloor();
  TVantor3D_MeshInfo& crate = LoadItem(kCrateLine);
  physics.BuildStaticWorld();
  ASSERT_TRUE(crate.HasCol);
  ASSERT_NE(crate.Body, nullptr);
  EXPECT_EQ(physics.StaticBody()->Collision().TriangleCount(), 2);

  RunFrames(15);  // 14 steps of the gravity callback: a fall of 98 / 2 * (14 / 60)^2 = 2.7
  EXPECT_NEAR(40 - crate.Position.y, 2.7f, 0.25f);
  // Four more seconds let the crate land and come to rest, with its centre half of its 10 units
  // above the floor.
  RunFrames(240);
  EXPECT_NEAR(crate.Position.y, 5, 0.3f);  // a box of 10 units on the floor
  EXPECT_NEAR(crate.Position.x, 0, 0.1f);
  for (float angle : {crate.Rotation.x, crate.Rotation.y, crate.Rotation.z}) {
    EXPECT_NEAR(angle, 0, 0.01f);
  }
  TMatrix drawn;
  // The drawn matrix must follow the body and still hold the scale of 2, which the body's own
  // rigid matrix does not have.
  crate.GetWorldMatrix(drawn);
  EXPECT_FLOAT_EQ(drawn.m[3][1], crate.Position.y);
  for (int row = 0; row < 3; ++row) EXPECT_NEAR(drawn.m[row][row], 2, 1e-3f) << row;
}

TEST_F(PhysicsMapTest, EachCollisionTypeComesFromTheItemsOwnRecordNotTheMeshFiles) {
  // The mesh file's own collision settings name a large sphere; no body takes them.
  base.WriteFile("Hull.mesh",
                 "distance=0\r\n{?MESH\r\nobject=Body\r\n"
                 "vector=(5000000,0,0);(-100000,-200000,-300000);(100000,200000,300000);"
                 "(100000,-200000,300000);(-100000,200000,-300000);\r\n"
                 "vertex=V1(0,0);V2(0,0);V3(0,0);\r\nEND}\r\n"
                 "{?MESH_INFO\r\ncollisiontype=Sphere\r\nphysicsradius=9900000\r\nEND_INFO}\r\n");
  struct Case {
    int type;
    PhysicsCollisionKind kind;
    float halfX;  // of the shape's box at the identity, under a scale of 2 on x and z
  };
  // PyXYZ gives sizes of 3, so the sphere reaches 3 * 2 = 6 and the box 3 * 2 / 2 = 3. PyParam
  // gives mass 5, radius 1 and height 4, so the round shapes reach 1 * 2 = 2. The hull's remaining
  // points reach 1 * 2 = 2.
  const Case cases[] = {
      {1, PhysicsCollisionKind::Sphere, 6},    {2, PhysicsCollisionKind::Box, 3},
      {3, PhysicsCollisionKind::Cone, 2},      {4, PhysicsCollisionKind::Capsule, 2},
      {5, PhysicsCollisionKind::Cylinder, 2},  {6, PhysicsCollisionKind::ChamferCylinder, 2},
      {7, PhysicsCollisionKind::ConvexHull, 2}};  // the first point left out
  for (const Case& c : cases) {
    TVantor3D_MeshInfo& item = LoadItem(
        "Mesh=Thing;MeshFile=Hull.mesh;Texture=;Pos=(0,0,0);Rot=(0,0,0);"
        "Scale=(200000,100000,200000);HasCol=True;PyXYZ=(300000,300000,300000);"
        "PyParam=(500000,100000,400000);ColType=" +
        std::to_string(c.type) + ";");
    ASSERT_NE(item.Body, nullptr) << c.type;
    // The line has no Mass entry; the 5 comes from the first PyParam number.
    EXPECT_EQ(item.Mass, 5);
    EXPECT_EQ(item.Body->Collision().Kind(), c.kind) << c.type;
    const Platform::PhysicsBox box = item.Body->Collision().CalculateAABB({});
    EXPECT_NEAR(box.maximum.x, c.halfX, 0.1f) << c.type;
  }
}

TEST_F(PhysicsMapTest, ReloadingTheMapLeavesNoBodyOfThePreviousOne) {
  const int firstGroup = physics.Materials().GetMaterialID("Default");
  for (int map = 0; map < 3; ++map) {
    LoadFloor();
    for (int crate = 0; crate < 4; ++crate) LoadItem(kCrateLine);
    physics.BuildStaticWorld();
    // Bodies and faces join the newest "Default" group, the one the pair is set on.
    const int group = physics.Materials().GetMaterialID("Default");
    // Each reset adds one default group, so the number goes up by one per map.
    EXPECT_EQ(group, firstGroup + map);
    EXPECT_EQ(physics.StaticBody()->Collision().FaceAttribute(0), group);
    EXPECT_EQ(geometry.MeshList().Items.back()->Body->MaterialGroupID(), group);
    RunFrames(20);
    // The static body and four crates; a body left over from an earlier round would raise the
    // count.
    EXPECT_EQ(physics.World().BodyCount(), 1 + 4);
    // The scene clear: geometry first, then the physics reset.
    geometry.ClearGeometry();
    physics.ResetPhysics();
    EXPECT_EQ(physics.World().BodyCount(), 1);
    EXPECT_EQ(physics.StaticBody()->Collision().TriangleCount(), 0);
    // The reset has put gravity back to its default, so the next round needs it set again.
    physics.SetGravity(-98);
  }
  const int group = physics.Materials().GetMaterialID("Default");
  EXPECT_EQ(group, firstGroup + 3);
  EXPECT_EQ(physics.Materials().PairCount(), 1);
  const Platform::PhysicsMaterialPair& pair = physics.World().Materials().Pair(group, group);
  // After three further resets the newest group's pair must point to the list's one current
  // record, not to one freed on the way.
  EXPECT_EQ(pair.userData, &physics.Materials().Pair(0));
}

}  // namespace
