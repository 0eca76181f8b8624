/*
 * Exercises one placed mesh item: reading it from a line of keys, writing it back, placing it in
 * the world and deciding whether it can be drawn. LoadFromString fills the fields, GetWorldMatrix
 * turns them into a matrix, and the level radius and hull points also need a mesh given through
 * BindMeshItem. Positions, scales, angles, masses and collision sizes stand in the line as
 * integers, 100000 to the unit.
 */
#include "Engine/Vantor3DMeshInfo.h"

#include <gtest/gtest.h>

#include <numbers>

#include "Engine/Vantor3DMesh.h"

namespace {

void ExpectVec(const TVector3& actual, float x, float y, float z) {
  EXPECT_NEAR(actual.x, x, 1e-5f);
  EXPECT_NEAR(actual.y, y, 1e-5f);
  EXPECT_NEAR(actual.z, z, 1e-5f);
}

// Sends a point through the item's world matrix, so that the tests compare where a point lands
// instead of matrix cells.
TVector3 Transform(const TVantor3D_MeshInfo& item, const TVector3& point) {
  TMatrix world;
  item.GetWorldMatrix(world);
  TVector3 out;
  Vec3TransformCoord(out, point, world);
  return out;
}

}  // namespace

TEST(MeshInfoTest, CreationTakesTheDefaults) {
  const TVantor3D_MeshInfo item("Crate", 5);
  EXPECT_EQ(item.Name, "Crate");
  EXPECT_EQ(item.ID, 5);
  ExpectVec(item.Scale, 1, 1, 1);
  EXPECT_FALSE(item.Bound);
  EXPECT_TRUE(item.Enabled);
  EXPECT_EQ(item.MeshIndex, 0);
  EXPECT_EQ(item.TextureIndex, 0);
  EXPECT_EQ(item.ColType, 0);
  EXPECT_EQ(item.Body, nullptr);
  ExpectVec(Transform(item, {1, 2, 3}), 1, 2, 3);
}

TEST(MeshInfoTest, LineSetsNameFilesTransformAndPhysics) {
  TVantor3D_MeshInfo item("$Temp1", 0);
  item.LoadFromString(
      "Mesh=Crate;MeshFile=Meshes\\Crate.mesh;Texture=Textures\\Crate.jpg;Pos=(100000,0,0);"
      "Rot=(0,0,0);Scale=(200000,200000,200000);HasCol=True;FixedPos=true;"
      "PyXYZ=(100000,200000,300000);PyParam=(0,400000,500000);ColType=257;Freeze=True;");
  EXPECT_EQ(item.Name, "Crate");
  EXPECT_EQ(item.MeshFileName, "Meshes\\Crate.mesh");
  EXPECT_EQ(item.TextureName, "Textures\\Crate.jpg");
  ExpectVec(item.Position, 1, 0, 0);
  ExpectVec(item.Scale, 2, 2, 2);
  EXPECT_TRUE(item.HasCol);
  EXPECT_TRUE(item.FixedPos);
  EXPECT_TRUE(item.Freeze);
  // PyXYZ fills x, y and z, while PyParam holds mass, radius and height in that order, so
  // (0,400000,500000) gives radius 4 and height 5.
  EXPECT_FLOAT_EQ(item.Collision.x, 1);
  EXPECT_FLOAT_EQ(item.Collision.z, 3);
  EXPECT_FLOAT_EQ(item.Collision.radius, 4);
  EXPECT_FLOAT_EQ(item.Collision.height, 5);
  EXPECT_EQ(item.ColType, 1);  // the low 8 bits
}

TEST(MeshInfoTest, LaterOfMassAndPyParamWins) {
  struct Case {
    const char* line;
    float mass;
  };
  // The first number of PyParam is a mass too, and keys take effect in the order of the line. In
  // the first case 5 is set and then replaced by 2.
  const Case cases[] = {{"Mass=500000;PyParam=(200000,100000,100000);", 2.0f},
                        {"PyParam=(200000,100000,100000);Mass=500000;", 5.0f}};
  for (const Case& c : cases) {
    TVantor3D_MeshInfo item("x", 0);
    item.LoadFromString(c.line);
    EXPECT_FLOAT_EQ(item.Mass, c.mass) << c.line;
  }
}

TEST(MeshInfoTest, BadValuesRaiseTheConversionError) {
  // An empty number is an error like a wrong word: neither the missing first component of Pos nor
  // the empty Mass falls back to zero.
  const char* lines[] = {"HasCol=maybe;", "ColType=x;", "Pos=(,0,0);", "Mass=;"};
  for (const char* line : lines) {
    TVantor3D_MeshInfo item("x", 0);
    EXPECT_THROW(item.LoadFromString(line), EVantor3DConvertError) << line;
  }
}

TEST(MeshInfoTest, SavedLineReadsBackTheSame) {
  TVantor3D_MeshInfo item("Tower", 3);
  item.MeshFileName = "Meshes\\Tower.mesh";
  item.TextureName = "Textures\\Tower.png";
  item.Position = {1, 2, 3};
  item.Mass = 2.5f;
  item.HasCol = true;
  item.Collision = {1, 2, 3, 4, 5};
  item.ColType = 2;
  std::string line;
  item.SaveToString(line);
  // The mass is written twice, under Mass and as the first number of PyParam. Because the later
  // one wins on reading, both must carry the same 250000 for the line to read back unchanged.
  EXPECT_EQ(line,
            "Mesh=Tower;MeshFile=Meshes\\Tower.mesh;Texture=Textures\\Tower.png;"
            "Pos=(100000,200000,300000);Rot=(0,0,0);Scale=(100000,100000,100000);Mass=250000;"
            "HasCol=True;FixedPos=False;PyXYZ=(100000,200000,300000);"
            "PyParam=(250000,400000,500000);ColType=2;Freeze=False;");
  TVantor3D_MeshInfo copy("other", 0);
  copy.LoadFromString(line);
  std::string again;
  copy.SaveToString(again);
  EXPECT_EQ(again, line);
}

TEST(MeshInfoTest, WorldMatrixScalesTurnsThenMoves) {
  TVantor3D_MeshInfo item("x", 0);
  // The x component of Rotation is the yaw: a quarter turn takes (0,0,1) to (1,0,0).
  item.Rotation = {std::numbers::pi_v<float> / 2, 0, 0};
  ExpectVec(Transform(item, {0, 0, 1}), 1, 0, 0);  // yaw about y
  item.Scale = {2, 2, 2};
  item.Position = {10, 0, 0};
  // The point is doubled to (0,0,2), turned to (2,0,0) and then moved by 10 to x = 12. Moving
  // before scaling would double the 10 as well.
  ExpectVec(Transform(item, {0, 0, 1}), 12, 0, 0);
}

TEST(MeshInfoTest, StoredMatrixRulesWhileOwnedOrWithBody) {
  TVantor3D_MeshInfo item("x", 0);
  item.SetMeshItemPosRot({5, 0, 0}, {0, 0, 0});
  // Position now differs from the stored matrix, which still says x = 5, so the result shows which
  // of the two was used.
  item.Position = {0, 0, 0};
  ExpectVec(Transform(item, {0, 0, 0}), 0, 0, 0);
  item.PlacedByOwner = true;
  ExpectVec(Transform(item, {0, 0, 0}), 5, 0, 0);
  item.PlacedByOwner = false;
  // The flag alone switches to the stored matrix, even though no body was made here. An item left
  // with HasCol but no body would therefore ignore its own Position.
  item.HasCol = true;
  ExpectVec(Transform(item, {0, 0, 0}), 5, 0, 0);
}

TEST(MeshInfoTest, LodRadiusScalesByTheLargestComponent) {
  TVantor3D_Mesh mesh(1);
  mesh.AddLod(0);
  mesh.Levels[0].Radius = 10;
  TVantor3D_MeshInfo item("x", 0);
  EXPECT_EQ(item.MeshItemLodRadius(0), 0.0f);
  item.Scale = {1, 3, 2};
  // Without a texture the binding reports false, yet the mesh is kept: its radius of 10 times the
  // largest scale, 3, gives 30.
  EXPECT_FALSE(item.BindMeshItem(false, &mesh));
  EXPECT_FLOAT_EQ(item.MeshItemLodRadius(0), 30.0f);
  EXPECT_EQ(item.MeshItemLodRadius(1), 0.0f);
}

TEST(MeshInfoTest, RenderableNeedsMeshTextureAndEnabled) {
  TVantor3D_Mesh mesh(1);
  TVantor3D_MeshInfo item("x", 0);
  EXPECT_FALSE(item.BindMeshItem(true, nullptr));
  EXPECT_TRUE(item.BindMeshItem(true, &mesh));
  EXPECT_TRUE(item.IsMeshItemRenderable());
  item.SetMeshItemVisible(false);
  // Hiding an item leaves it renderable; Enabled is the flag that takes part in this answer.
  EXPECT_TRUE(item.IsMeshItemRenderable());
  item.Enabled = false;
  EXPECT_FALSE(item.IsMeshItemRenderable());
}

TEST(MeshInfoTest, HullPointsAreTheFirstLevelAfterItsFirstPosition) {
  TVantor3D_Mesh mesh(1);
  mesh.AddLod(0);
  mesh.Levels[0].Object->Positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  TVantor3D_MeshInfo item("x", 0);
  EXPECT_TRUE(item.HullPoints().empty());
  item.BindMeshItem(true, &mesh);
  const std::vector<TVector3> points = item.HullPoints();
  ASSERT_EQ(points.size(), 2u);
  ExpectVec(points[0], 1, 0, 0);
}
