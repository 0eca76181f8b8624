/*
 * Feeds map section text to the geometry list and checks the objects, ids, texture indices and
 * physics triangles that come out. A recording callback stands in for the texture list: it numbers
 * the names in the order they are asked for, so a test can read that order from the indices.
 * Reading a section adds an object, and texture indices are settled by a separate resolving step
 * afterwards.
 */
#include "Engine/Vantor3DGeometry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ScreenLogFixture.h"
#include "Support/TestEnvironment.h"

namespace {

// Makes one triangle object. File coordinates count 100000 to the unit, so the corners lie at 0
// and 1. Lines in extra come after the standard ones, and a second vertex line adds a face instead
// of replacing the first.
std::string ObjectSection(const std::string& name, const std::string& extra) {
  return "{?OBJECT\r\nobject=" + name +
         "\r\ntexture=Textures\\Wall.jpg\r\nlightmap=Maps\\L0.png\r\n"
         "vector=(0,0,0);(100000,0,0);(0,100000,0);\r\n"
         "vertex=V0(0,0);V1(0,0);V2(0,0);\r\nlmcoor=V0(0,0);V1(0,0);V2(0,0);\r\n" +
         extra + "END}\r\n";
}

}  // namespace

class GeometryTest : public ScreenLogFixture {
 protected:
  void SetUp() override {
    ScreenLogFixture::SetUp();
    geometry.InitGeometry(&screen, [this](const std::string& name) -> std::int32_t {
      asked.push_back(name);
      // The index is the count of names asked so far, starting at 1. An empty name gives -1 but is
      // still recorded and uses up a number.
      return name.empty() ? -1 : static_cast<std::int32_t>(asked.size());
    });
  }
  void TearDown() override {
    // The objects go before the base fixture takes down what they were built with.
    geometry.ClearGeometry();
    ScreenLogFixture::TearDown();
  }

  // Must stay above geometry, whose initialiser reads the folder's path; members are initialised
  // in the order of declaration.
  ZindarTest::TempFolder folder;
  TVantor3D_Geometry geometry{folder.BasePath()};
  std::vector<std::string> asked;
};

TEST_F(GeometryTest, EachSectionMakesOneBuiltStaticObject) {
  geometry.ReadMapSection(ObjectSection("Floor", ""));
  geometry.ReadMapSection(ObjectSection("Wall", "renderable=0\r\n"));
  ASSERT_EQ(geometry.ObjectCount(), 2);
  const TVantor3D_Object& floor = *geometry.Objects[0];
  EXPECT_EQ(floor.Name, "Floor");
  EXPECT_TRUE(floor.Lightmapped);
  EXPECT_TRUE(floor.IsObjectRenderable());
  // Three vertices of 32 bytes each.
  EXPECT_EQ(floor.VertexBuffer->Length(), 96u);
  EXPECT_FALSE(geometry.Objects[1]->IsObjectRenderable());
  EXPECT_EQ(geometry.IndexOfObjectId(geometry.Objects[1]->GetID()), 1);
}

// The object joins the list before its lines are read, so a bad value leaves it there with Built
// false. Whoever catches the error has to allow for that entry.
TEST_F(GeometryTest, ConversionErrorPassesToTheMapReaderKeepingTheObject) {
  EXPECT_THROW(geometry.ReadMapSection("{?OBJECT\r\ncull=wide\r\nEND}\r\n"), EVantor3DConvertError);
  EXPECT_EQ(geometry.ObjectCount(), 1);
  EXPECT_FALSE(geometry.Objects[0]->Built);
}

TEST_F(GeometryTest, ObjectIdsAreUnique) {
  std::set<std::int32_t> ids;
  for (int i = 0; i < 300; ++i) ids.insert(geometry.AddObject("o"));
  EXPECT_EQ(ids.size(), 300u);
  EXPECT_EQ(geometry.IndexOfObjectId(-5), -1);
  // With 300 objects the last index is 299, so this is the first one outside. It gives null and a
  // log line, not an exception.
  EXPECT_EQ(geometry.ObjectAt(300), nullptr);
  EXPECT_TRUE(Logged("Object index 300 is outside the object list"));
}

TEST_F(GeometryTest, ResolvingTexturesCoversObjectsThenItems) {
  geometry.ReadMapSection(ObjectSection("Floor", ""));
  geometry.MeshList().AddMeshItem("a", "Textures\\Item.png", "Meshes\\None.mesh");
  // Drops any names asked for while reading, so that the numbering starts again at 1 for the
  // resolving step.
  asked.clear();
  geometry.ResolveTextures();
  const std::vector<std::string> expected = {"Textures\\Wall.jpg", "Maps\\L0.png",
                                             "Textures\\Item.png"};
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(geometry.Objects[0]->TextureIndex, 1);
  EXPECT_EQ(geometry.Objects[0]->LightmapIndex, 2);
  EXPECT_EQ(geometry.MeshList().Items[0]->TextureIndex, 3);
}

TEST_F(GeometryTest, PhysicsSeesCollidableValidTrianglesAndTheItems) {
  // The extra face names V7, but the object has three vertices, so that face is skipped. Ghost's
  // triangle drops out because it is not collidable, which leaves one of three.
  geometry.ReadMapSection(ObjectSection("Floor", "vertex=V0(0,0);V7(0,0);V2(0,0);\r\n"));
  geometry.ReadMapSection(ObjectSection("Ghost", ""));
  geometry.Objects[1]->Collidable = false;
  geometry.MeshList().AddMeshItem("a", "", "");
  int triangles = 0;
  geometry.ForEachCollidableTriangle([&](const TVector3& a, const TVector3& b, const TVector3&) {
    ++triangles;
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(b.x, 1.0f);
  });
  EXPECT_EQ(triangles, 1);
  EXPECT_EQ(geometry.BodyItems().size(), 1u);
}

TEST_F(GeometryTest, ClearingDropsObjectsAndItems) {
  geometry.ReadMapSection(ObjectSection("Floor", ""));
  geometry.MeshList().AddMeshItem("a", "", "");
  geometry.ClearGeometry();
  EXPECT_EQ(geometry.ObjectCount(), 0);
  EXPECT_EQ(geometry.MeshList().MeshItemCount(), 0);
}
