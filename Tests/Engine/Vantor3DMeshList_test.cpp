/*
 * Drives a mesh list through item lines and direct calls, with mesh files in a temporary folder, a
 * counting texture lookup and a physics world. Adding an item looks up its texture, finds or loads
 * its mesh file and, if the item asks for a collision shape, makes a body; the item refers to its
 * mesh by index, so several items can share one. The tests read the items and meshes directly and
 * check the log for what was refused.
 */
#include "Engine/Vantor3DMeshList.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Engine/Vantor3DPhysics.h"
#include "ScreenLogFixture.h"
#include "Support/TestEnvironment.h"

namespace {

// Numbers in the text are hundred-thousandths: 1000000 reads as 10.0 and distance=50000000 as 500.
// The second level has one position and no vertex entries, so it forms no triangle.
constexpr const char* kCrateMesh =
    "distance=0\r\n{?MESH\r\nobject=Crate\r\nvector=(0,0,0);(1000000,0,0);(0,100000,0);\r\n"
    "vertex=V0(0,0);V1(100000,0);V2(0,100000);\r\nEND}\r\n"
    "distance=50000000\r\n{?MESH\r\nvector=(0,0,0);\r\nEND}\r\n";

// Ends in a semicolon so that tests can append keys directly. A key given again later in the line
// wins, which is how a test moves the crate with a second Pos.
constexpr const char* kCrateLine =
    "Mesh=Crate;MeshFile=Meshes\\Crate.mesh;Texture=Textures\\Crate.jpg;Pos=(0,0,0);"
    "Rot=(0,0,0);Scale=(100000,100000,100000);";

}  // namespace

class MeshListTest : public ScreenLogFixture {
 protected:
  void SetUp() override {
    ScreenLogFixture::SetUp();
    folder.WriteFile("Meshes/Crate.mesh", kCrateMesh);
    // The first distance reads, the second is no number, so loading this file fails after its
    // first level.
    folder.WriteFile("Meshes/Broken.mesh", "distance=0\r\ndistance=near\r\n");
    // Stands in for the texture list: -1 for an empty name or one holding "Missing", otherwise
    // index 3. Each call is counted by name, so a test can tell a repeated lookup from a kept
    // result.
    list.InitMeshList(&screen, [this](const std::string& name) -> std::int32_t {
      ++lookups[name];
      return name.empty() || name.find("Missing") != std::string::npos ? -1 : 3;
    });
    list.SetPhysics(&physics);
  }
  void TearDown() override {
    // Items and meshes go first, while the base fixture and the physics world are still standing.
    list.ClearMeshList();
    ScreenLogFixture::TearDown();
  }

  // The order of these members matters: the list is built from the folder's path, and it is
  // destroyed before the physics world and the folder it was given.
  ZindarTest::TempFolder folder;
  TVantor3D_Physics physics;
  TVantor3D_MeshList list{folder.BasePath()};
  std::map<std::string, int> lookups;
};

TEST_F(MeshListTest, ItemLineMakesADrawnItemWithBuiltLevels) {
  const int index = list.AddMeshItemFromString(kCrateLine);
  ASSERT_EQ(index, 0);
  const TVantor3D_MeshInfo& item = *list.Items[0];
  EXPECT_EQ(item.Name, "Crate");
  EXPECT_TRUE(item.IsMeshItemRenderable());
  EXPECT_EQ(item.TextureIndex, 3);
  EXPECT_EQ(item.Body, nullptr);
  EXPECT_FALSE(item.HasCol);
  ASSERT_EQ(item.MeshIndex, 0);
  const TVantor3D_Mesh& mesh = *list.Meshes[0];
  EXPECT_EQ(mesh.GetFileName(), "Meshes\\Crate.mesh");
  EXPECT_TRUE(mesh.Levels[0].Object->IsObjectRenderable());
  // The farthest position of the first level is (10,0,0), hence a radius of 10.
  EXPECT_FLOAT_EQ(mesh.Levels[0].Radius, 10.0f);
  // The second level holds no triangle: it has no buffer, which the log says.
  EXPECT_FALSE(mesh.Levels[1].Object->Built);
  EXPECT_EQ(mesh.LevelToDraw(0), mesh.Levels[0].Object.get());
  // At 600 the second level is chosen, as its distance is 500. It has no buffer, and the list does
  // not fall back to the first level: nothing is drawn.
  EXPECT_EQ(mesh.LevelToDraw(600), nullptr);
  EXPECT_TRUE(Logged("Meshes\\Crate.mesh: level 1 has no vertex buffer"));
}

TEST_F(MeshListTest, ItemsNamingOneFileShareOneMesh) {
  list.AddMeshItem("a", "Textures\\A.png", "Meshes\\Crate.mesh");
  list.AddMeshItem("b", "Textures\\B.png", "Meshes\\Crate.mesh");
  list.AddMeshItemFromString(kCrateLine);
  EXPECT_EQ(list.MeshCount(), 1);
  for (const auto& item : list.Items) EXPECT_EQ(item->MeshIndex, 0);
  EXPECT_EQ(list.IndexOfMesh("Meshes\\Crate.mesh"), 0);
  EXPECT_EQ(list.IndexOfMeshId(list.Meshes[0]->GetID()), 0);
}

TEST_F(MeshListTest, MissingMeshOrTextureLeavesTheItemUnbound) {
  struct Case {
    const char* texture;
    const char* mesh;
    int meshIndex;
    int meshCount;
  };
  const Case cases[] = {
      {"Textures\\A.png", "Meshes\\Gone.mesh", -1, 0},
      {"Textures\\Missing.png", "Meshes\\Crate.mesh", 0, 1},
      {"Textures\\A.png", "Meshes\\Broken.mesh", -1, 2},
  };
  // The cases share one list, so the mesh counts add up: the missing file adds none, the crate
  // makes one, and the broken file makes two although its item gets index -1.
  for (const Case& c : cases) {
    const int index = list.AddMeshItem("x", c.texture, c.mesh);
    EXPECT_EQ(list.Items[index]->MeshIndex, c.meshIndex) << c.mesh;
    EXPECT_FALSE(list.Items[index]->IsMeshItemRenderable()) << c.mesh;
    EXPECT_EQ(list.MeshCount(), c.meshCount) << c.mesh;
  }
  EXPECT_TRUE(Logged("Meshes\\Broken.mesh could not be read"));
  // The broken file stays in the list under its name and is not read again.
  EXPECT_EQ(list.GetMesh("Meshes\\Broken.mesh"), 1);
}

TEST_F(MeshListTest, CollisionAsksForABodyOnlyWithAShape) {
  const std::string crate = kCrateLine;
  const int without = list.AddMeshItemFromString(crate + "HasCol=True;ColType=0;");
  EXPECT_EQ(list.Items[without]->Body, nullptr);
  const int with =
      list.AddMeshItemFromString(crate + "HasCol=True;ColType=2;PyXYZ=(100000,100000,100000);");
  EXPECT_NE(list.Items[with]->Body, nullptr);
  EXPECT_TRUE(list.Items[with]->HasCol);
  list.DeleteMeshItem(with);
  EXPECT_EQ(list.MeshItemCount(), 1);
}

TEST_F(MeshListTest, AnItemWithoutABodyIsDrawnAtItsOwnPlace) {
  const std::string placed =
      std::string(kCrateLine) + "Pos=(300000,-200000,700000);" + "Rot=(157080,0,0);HasCol=True;";
  const struct {
    const char* keys;
    bool withWorld;
    bool getsBody;
  } cases[] = {
      {"ColType=0;", true, false},
      {"ColType=9;", true, false},  // a type that names no shape
      {"ColType=2;PyXYZ=(100000,100000,100000);", false, false},
      {"ColType=2;PyXYZ=(100000,100000,100000);", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    list.SetPhysics(c.withWorld ? &physics : nullptr);
    TVantor3D_MeshInfo& item = *list.Items[list.AddMeshItemFromString(placed + c.keys)];
    EXPECT_EQ(item.Body != nullptr, c.getsBody);
    // Asking for collision is not enough: HasCol is false again on an item for which no body could
    // be made, whether for want of a shape or of a physics world.
    EXPECT_EQ(item.HasCol, c.getsBody);
    TMatrix drawn, own;
    item.GetWorldMatrix(drawn);
    // The expected matrix uses the appended keys in plain units: Pos 300000 is 3, Rot 157080 is
    // 1.5708, about a quarter turn. The item with a body must match it too.
    MakeWorldMatrix({3, -2, 7}, {1.5708f, 0, 0}, {1, 1, 1}, own);
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        EXPECT_NEAR(drawn.m[row][column], own.m[row][column], 1e-5f) << row << "," << column;
      }
    }
  }
}

TEST_F(MeshListTest, IdsAreUniqueAndSurviveDeletion) {
  for (int i = 0; i < 3; ++i) list.AddMeshItem("item" + std::to_string(i), "", "");
  const std::int32_t lastId = list.Items[2]->ID;
  list.DeleteMeshItem(0);
  // With the first of three items gone, the last moves from index 2 to 1; its ID stays, so an ID
  // outlives a deletion where an index does not.
  EXPECT_EQ(list.IndexOfMeshItemId(lastId), 1);
  EXPECT_EQ(list.IndexOfMeshItem("item2"), 1);
  EXPECT_EQ(list.IndexOfMeshItem("item0"), -1);
  for (int i = 0; i < 200; ++i) list.AddMeshItem("many", "", "");
  std::set<std::int32_t> ids;
  for (const auto& item : list.Items) ids.insert(item->ID);
  EXPECT_EQ(ids.size(), list.Items.size());
}

TEST_F(MeshListTest, SectionSkipsItsFirstAndLastLines) {
  // The first and last lines are dropped by position, not by content: "Mesh=Skipped;" stands where
  // the closing line would be and makes no item. The empty line between makes none either.
  list.ReadMapSection(std::string("{?MESHLIST\r\n") + kCrateLine + "\r\n\r\n" +
                      "Mesh=Second;MeshFile=Meshes\\Crate.mesh;\r\nMesh=Skipped;\r\n");
  ASSERT_EQ(list.MeshItemCount(), 2);
  EXPECT_EQ(list.Items[0]->Name, "Crate");
  EXPECT_EQ(list.Items[1]->Name, "Second");
}

TEST_F(MeshListTest, IndicesOutsideTheListsAreRefusedAndLogged) {
  list.AddMeshItem("a", "", "");
  EXPECT_EQ(list.MeshAt(5), nullptr);
  EXPECT_TRUE(Logged("Mesh index 5 is outside the mesh list"));
  EXPECT_EQ(list.MeshItemAt(-2), nullptr);
  list.DeleteMeshItem(7);
  EXPECT_TRUE(Logged("Mesh item index 7 is outside the mesh item list"));
  EXPECT_EQ(list.MeshItemCount(), 1);
}

TEST_F(MeshListTest, ResolvingTexturesLooksEveryItemUpAgain) {
  list.AddMeshItem("a", "Textures\\A.png", "Meshes\\Crate.mesh");
  // A wrong index is planted so that the test sees it replaced. The count of 2 below is one lookup
  // on adding and one on resolving.
  list.Items[0]->TextureIndex = 99;
  list.ResolveItemTextures();
  EXPECT_EQ(list.Items[0]->TextureIndex, 3);
  EXPECT_EQ(lookups["Textures\\A.png"], 2);
  EXPECT_TRUE(list.Items[0]->Bound);
}

TEST_F(MeshListTest, ClearingEmptiesBothLists) {
  list.AddMeshItemFromString(std::string(kCrateLine) + "HasCol=True;ColType=1;");
  list.ClearMeshList();
  EXPECT_EQ(list.MeshItemCount(), 0);
  EXPECT_EQ(list.MeshCount(), 0);
}
