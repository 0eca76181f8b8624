/*
 * Checks how a mesh turns file text into levels of detail and collision data, how it picks a level
 * by viewing distance, and how it measures the sphere around each level. Most tests feed text
 * straight to ReadMeshText; the file tests go through LoadMeshFile, which also leaves the radii
 * computed. A number that cannot be read raises an error, while a missing file is reported by the
 * return value.
 */
#include "Engine/Vantor3DMesh.h"

#include <gtest/gtest.h>

#include <string>

#include "Engine/Vantor3DLog.h"
#include "Support/TestEnvironment.h"

namespace {

// One level as file text, with both arguments in hundred-thousandths. The three vertex entries
// refer to V0, V1 and V2, so the vectors passed must hold three positions to make the one
// triangle.
std::string Level(const std::string& distance, const std::string& vectors) {
  return "distance=" + distance + "\r\n{?MESH\r\nobject=Body\r\nvector=" + vectors +
         "\r\nvertex=V0(0,0);V1(0,0);V2(0,0);\r\nEND}\r\n";
}

TVantor3D_Mesh MeshWithDistances(std::initializer_list<float> distances) {
  TVantor3D_Mesh mesh(1);
  for (float distance : distances) mesh.AddLod(distance);
  return mesh;
}

}  // namespace

TEST(MeshTest, LevelIsChosenByDistance) {
  struct Case {
    std::initializer_list<float> distances;
    float viewing;
    int expected;
  };
  // The last level whose distance is not above the viewing distance is chosen: with 0, 100 and
  // 500, a view from 200 gives level 1, and exactly 500 already belongs to the level at 500.
  // Nearer than the first distance still gives level 0; -1 comes back only for a mesh without
  // levels.
  const Case cases[] = {
      {{0, 500}, 499.9f, 0}, {{0, 500}, 500, 1},   {{0, 500}, 10000, 1},
      {{100, 500}, 50, 0},   {{100, 500}, 100, 0}, {{0, 100, 500}, 200, 1},
      {{0}, 0, 0},           {{0}, 1e9f, 0},       {{}, 10, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MeshWithDistances(c.distances).SelectLod(c.viewing), c.expected) << c.viewing;
  }
}

TEST(MeshTest, FileTextMakesLevelsAndCollision) {
  TVantor3D_Mesh mesh(42);
  mesh.ReadMeshText(Level("0", "(0,0,0);(100000,0,0);(0,100000,0);") +
                    Level("50000000", "(0,0,0);(300000,400000,0);(0,0,0);") +
                    "{?MESH_INFO\r\ncollisiontype=Box\r\nphysicsx=100000\r\nphysicsy=200000\r\n"
                    "physicsz=300000\r\nphysicsradius=50000\r\nphysicsheight=150000\r\n"
                    "physicsmass=1000000\r\nPhysicsConvexHull=Hull1\r\nEND_INFO}\r\n");
  ASSERT_EQ(mesh.LodCount(), 2);
  EXPECT_FLOAT_EQ(mesh.Levels[1].Distance, 500.0f);
  EXPECT_EQ(mesh.Levels[0].Object->Name, "Body");
  // The level's object takes over the ID the mesh was made with.
  EXPECT_EQ(mesh.Levels[0].Object->GetID(), 42);
  EXPECT_FALSE(mesh.Levels[0].Object->Lightmapped);
  EXPECT_EQ(mesh.Levels[1].Object->Triangles.size(), 1u);
  EXPECT_EQ(mesh.CollisionType, 1);
  EXPECT_FLOAT_EQ(mesh.Collision.x, 1.0f);
  EXPECT_FLOAT_EQ(mesh.Collision.y, 2.0f);
  EXPECT_FLOAT_EQ(mesh.Collision.z, 3.0f);
  EXPECT_FLOAT_EQ(mesh.Collision.radius, 0.5f);
  EXPECT_FLOAT_EQ(mesh.Collision.height, 1.5f);
  EXPECT_FLOAT_EQ(mesh.CollisionMass, 10.0f);
  EXPECT_EQ(mesh.Collision.ConvexHullName, "Hull1");
  // Reading text does not stand in for this call here: the radius is checked after it. The
  // farthest position of level 1 is (3,4,0), whose length is 5.
  mesh.ComputeLodRadii();
  EXPECT_FLOAT_EQ(mesh.Levels[1].Radius, 5.0f);
}

TEST(MeshTest, CollisionTypeWords) {
  struct Case {
    const char* word;
    int expected;
  };
  // Words are matched without regard to case. An unknown word such as "wedge" gives 0, which
  // differs from the -1 of "none".
  const Case cases[] = {{"box", 1},     {"Box", 1},      {"wedge", 0},
                        {"NONE", -1},   {"Mesh", 6},     {"ChamfferCylinder", 5},
                        {"Capsule", 3}, {"cylinder", 4}, {"cone", 2}};
  for (const Case& c : cases) {
    TVantor3D_Mesh mesh(1);
    mesh.ReadMeshText(std::string("{?MESH_INFO\r\ncollisiontype=") + c.word + "\r\nEND_INFO}\r\n");
    EXPECT_EQ(mesh.CollisionType, c.expected) << c.word;
  }
}

TEST(MeshTest, CapitalDistanceStartsALevel) {
  TVantor3D_Mesh mesh(1);
  mesh.ReadMeshText("Distance=100000\r\n");
  ASSERT_EQ(mesh.LodCount(), 1);
  EXPECT_FLOAT_EQ(mesh.Levels[0].Distance, 1.0f);
}

TEST(MeshTest, SectionsOutsideALevelOrUnclosedAreEmpty) {
  TVantor3D_Mesh mesh(1);
  // The first section comes before any distance line and so has no level to belong to. The second
  // has a level but no END}, so its position is not taken over.
  mesh.ReadMeshText(
      "{?MESH\r\nvector=(0,0,0);\r\nEND}\r\ndistance=0\r\n{?MESH\r\n"
      "vector=(0,0,0);\r\n");
  ASSERT_EQ(mesh.LodCount(), 1);
  EXPECT_TRUE(mesh.Levels[0].Object->Positions.empty());
}

TEST(MeshTest, BadNumbersRaiseTheConversionErrorKeepingEarlierLevels) {
  TVantor3D_Mesh mesh(1);
  // The level for "far" is not added, since its distance fails to convert; the level read before
  // it stays in the mesh.
  EXPECT_THROW(mesh.ReadMeshText("distance=0\r\ndistance=far\r\n"), EVantor3DConvertError);
  EXPECT_EQ(mesh.LodCount(), 1);
  EXPECT_THROW(mesh.ReadMeshText("{?MESH_INFO\r\nphysicsx=1.5.2\r\n"), EVantor3DConvertError);
}

// Every position counts, so the sphere of a level encloses all of it.
TEST(MeshTest, LevelRadiiEncloseEveryPositionAndAreAtLeastOne) {
  struct Case {
    std::vector<TVector3> positions;
    float expected;
  };
  // The third case has its farthest position first, so a radius that left out the first position
  // would give 1 instead of 10. In the last case the farthest is 0.2, which is raised to the
  // minimum of 1.
  const Case cases[] = {
      {{{0, 0, 0}}, 1.0f},
      {{{0, 0, 0}, {3, 4, 0}}, 5.0f},
      {{{10, 0, 0}, {1, 0, 0}}, 10.0f},
      {{{0.1f, 0, 0}, {0, 0.2f, 0}}, 1.0f},
  };
  for (const Case& c : cases) {
    TVantor3D_Mesh mesh(1);
    mesh.AddLod(0);
    mesh.Levels[0].Object->Positions = c.positions;
    mesh.ComputeLodRadii();
    EXPECT_FLOAT_EQ(mesh.Levels[0].Radius, c.expected);
  }
}

class MeshFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global log pointer is lent to this fixture's own log and put back in TearDown; left in
    // place, it would point at a destroyed object after the test.
    previousLog_ = Vantor3DLogForm;
    Vantor3DLogForm = &log;
  }
  void TearDown() override { Vantor3DLogForm = previousLog_; }

  ZindarTest::TempFolder folder;
  TVantor3DLogForm log;
  TVantor3DLogForm* previousLog_ = nullptr;
};

TEST_F(MeshFileTest, LoadsThroughTheBaseFolder) {
  folder.WriteFile("Meshes/Crate.mesh", Level("0", "(0,0,0);(200000,0,0);(0,100000,0);"));
  TVantor3D_Mesh mesh(1);
  // The file was written with a forward slash and is asked for with a backslash, as mesh names are
  // spelled in item lines; the name is kept as it was asked for.
  ASSERT_TRUE(mesh.LoadMeshFile(folder.BasePath(), "Meshes\\Crate.mesh"));
  EXPECT_EQ(mesh.GetFileName(), "Meshes\\Crate.mesh");
  ASSERT_EQ(mesh.LodCount(), 1);
  EXPECT_FLOAT_EQ(mesh.Levels[0].Radius, 2.0f);
}

TEST_F(MeshFileTest, MissingFileLoadsNothing) {
  TVantor3D_Mesh mesh(1);
  EXPECT_FALSE(mesh.LoadMeshFile(folder.BasePath(), "Meshes\\Gone.mesh"));
  EXPECT_EQ(mesh.LodCount(), 0);
  EXPECT_TRUE(mesh.GetFileName().empty());
}

TEST_F(MeshFileTest, FileWithoutLevelsIsLogged) {
  folder.WriteFile("Empty.mesh", "{?MESH_INFO\r\ncollisiontype=box\r\nEND_INFO}\r\n");
  TVantor3D_Mesh mesh(1);
  const std::size_t before = log.LineCount();
  // A file without levels still counts as loaded; only the single log line and the -1 from
  // SelectLod show that there is nothing to draw.
  EXPECT_TRUE(mesh.LoadMeshFile(folder.BasePath(), "Empty.mesh"));
  EXPECT_EQ(mesh.SelectLod(0), -1);
  const std::vector<std::string> lines = log.LastLines(log.LineCount() - before);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Empty.mesh has no level of detail"), std::string::npos);
}
