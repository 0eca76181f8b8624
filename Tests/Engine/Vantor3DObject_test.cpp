#include "Engine/Vantor3DObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DModels.h"
#include "Engine/Vantor3DVertexDefs.h"
#include "Platform/Gfx/GfxVertexBuffer.h"
#include "ScreenLogFixture.h"

namespace {

// The body must end with its own line break, or END} would be joined to its last line.
std::string Section(const std::string& body) { return "{?OBJECT\r\n" + body + "END}\r\n"; }

TVector3 Vec(float x, float y, float z) { return {x, y, z}; }

void ExpectVec(const TVector3& actual, const TVector3& expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.z, expected.z);
}

}  // namespace

TEST(ObjectTest, CreationTakesTheDefaults) {
  const TVantor3D_Object object(7, true);
  EXPECT_EQ(object.GetID(), 7);
  EXPECT_FALSE(object.Built);
  EXPECT_TRUE(object.Renderable);
  EXPECT_TRUE(object.Collidable);
  EXPECT_EQ(object.Cull, 2);
  EXPECT_EQ(object.TextureIndex, -1);
  EXPECT_EQ(object.LightmapIndex, -1);
  EXPECT_EQ(object.LumelSize, 16);
  EXPECT_EQ(object.Color, 0xFFFFFFFFu);
  EXPECT_EQ(object.VertexSize(), 32u);
  EXPECT_EQ(TVantor3D_Object(1, false).VertexSize(), 36u);
}

TEST(ObjectTest, SectionKeysSetTheFields) {
  struct Case {
    const char* line;
    bool renderable;
    int cull;
    bool darkEdges;
  };
  const Case cases[] = {
      {"renderable=2", false, 2, false}, {"renderable=1", true, 2, false},
      {"CULL=3", true, 3, false},        {"darkedges=1", true, 2, true},
      {"unknown=5", true, 2, false},
  };
  for (const Case& c : cases) {
    TVantor3D_Object object(1, true);
    EXPECT_TRUE(object.LoadObjectSection(Section(std::string(c.line) + "\r\n"), "{?OBJECT"))
        << c.line;
    EXPECT_EQ(object.Renderable, c.renderable) << c.line;
    EXPECT_EQ(object.Cull, c.cull) << c.line;
    EXPECT_EQ(object.DarkEdges, c.darkEdges) << c.line;
  }
}

TEST(ObjectTest, NamesKeepTheirCaseAndValuesMayHoldEquals) {
  TVantor3D_Object object(1, true);
  object.LoadObjectSection(
      Section("TEXTURE=Textures\\Wall.jpg\r\nobject=A=B\r\nLightmap=Maps\\L0.png\r\n"), "{?OBJECT");
  EXPECT_EQ(object.TextureName, "Textures\\Wall.jpg");
  EXPECT_EQ(object.Name, "A=B");
  EXPECT_EQ(object.LightmapName, "Maps\\L0.png");
}

TEST(ObjectTest, VectorEntriesNeedTheirSemicolonAndBorrowMissingComponents) {
  TVantor3D_Object object(1, true);
  // In the first line the second group has no semicolon after it and is dropped. In the second
  // line (400000) gives only x, so y and z are taken from the group before it, which makes (4, 2,
  // 3).
  object.LoadObjectSection(
      Section("vector=(0,0,0);(100000,0,0)\r\nvector=(100000,200000,300000);(400000);\r\n"),
      "{?OBJECT");
  ASSERT_EQ(object.Positions.size(), 3u);
  ExpectVec(object.Positions[0], Vec(0, 0, 0));
  ExpectVec(object.Positions[1], Vec(1, 2, 3));
  ExpectVec(object.Positions[2], Vec(4, 2, 3));
}

TEST(ObjectTest, VertexAndLmcoorLinesMakeTriangles) {
  TVantor3D_Object object(1, true);
  object.LoadObjectSection(Section("vector=(0,0,0);(100000,0,0);(0,100000,0);(100000,100000,0);\r\n"
                                   "vertex=V0(0,0);V1(100000,0);V2(0,100000);V3(50000,50000);\r\n"
                                   "lmcoor=V0(10000,20000);V1(30000,40000);V2(50000,60000);\r\n"
                                   "vertex=V3(100000,100000);\r\n"),
                           "{?OBJECT");
  ASSERT_EQ(object.Triangles.size(), 2u);
  const TVantor3D_Triangle& first = object.Triangles[0];
  EXPECT_EQ(first.Corners[2].PositionIndex, 2);  // the fourth corner is not used
  EXPECT_FLOAT_EQ(first.Corners[1].u, 1.0f);
  EXPECT_FLOAT_EQ(first.Corners[2].v, 1.0f);
  EXPECT_FLOAT_EQ(first.Corners[0].lu, 0.1f);
  EXPECT_FLOAT_EQ(first.Corners[2].lv, 0.6f);
  // A short line keeps the slots the line before left, lightmap coordinates included.
  const TVantor3D_Triangle& second = object.Triangles[1];
  EXPECT_EQ(second.Corners[0].PositionIndex, 3);
  EXPECT_EQ(second.Corners[1].PositionIndex, 1);
  EXPECT_EQ(second.Corners[2].PositionIndex, 2);
  EXPECT_FLOAT_EQ(second.Corners[1].lu, 0.3f);
}

TEST(ObjectTest, LineWithoutEqualsStopsTheReading) {
  TVantor3D_Object object(1, true);
  EXPECT_FALSE(object.LoadObjectSection(Section("cull=1\r\nbroken\r\ncull=3\r\n"), "{?OBJECT"));
  // Values read before the broken line stay set, and cull=3 after it is never reached.
  EXPECT_EQ(object.Cull, 1);
  // Text without the section's header fails as well and changes nothing.
  EXPECT_FALSE(object.LoadObjectSection("cull=3\r\n", "{?OBJECT"));
  EXPECT_EQ(object.Cull, 1);
}

TEST(ObjectTest, BadNumbersRaiseTheConversionError) {
  // An empty number counts as a bad one. In a vector, a component left blank before a comma raises
  // the error, whereas components missing at the end are borrowed.
  const char* lines[] = {"cull=x", "vector=(,0,0);", "vertex=Vx(0,0);", "renderable="};
  for (const char* line : lines) {
    TVantor3D_Object object(1, true);
    EXPECT_THROW(object.LoadObjectSection(Section(std::string(line) + "\r\n"), "{?OBJECT"),
                 EVantor3DConvertError)
        << line;
  }
}

TEST(ObjectTest, CornerTextGivesIndexAndTwoNumbers) {
  std::int32_t index = -1;
  float u = 0;
  float v = 0;
  StrToCorner("V12(100000,50000)", index, u, v);
  EXPECT_EQ(index, 12);
  EXPECT_FLOAT_EQ(u, 1.0f);
  EXPECT_FLOAT_EQ(v, 0.5f);
}

// Face normals are cross products and are added without being scaled to length 1, so a larger
// triangle weighs more. Positions 1 and 2 belong to both triangles and get 1 + 1 = 2 in z.
TEST(ObjectTest, NormalsSumTheFaceNormalsOfSharedPositions) {
  TVantor3D_Object object(1, false);
  object.AddPosition(0, 0, 0);
  object.AddPosition(1, 0, 0);
  object.AddPosition(0, 1, 0);
  object.AddPosition(1, 1, 0);
  object.AddTriangle({0}, {1}, {2});
  std::vector<TVector3> normals = object.AccumulatedNormals();
  for (const TVector3& n : normals) {
    // Position 3 is in no triangle yet, so its normal is not checked.
    if (&n != &normals[3]) ExpectVec(n, Vec(0, 0, 1));
  }
  object.AddTriangle({1}, {3}, {2});
  normals = object.AccumulatedNormals();
  ExpectVec(normals[0], Vec(0, 0, 1));
  ExpectVec(normals[1], Vec(0, 0, 2));
  ExpectVec(normals[2], Vec(0, 0, 2));
  ExpectVec(normals[3], Vec(0, 0, 1));
}

TEST(ObjectTest, RadiusHoldsEveryPosition) {
  TVantor3D_Object object(1, true);
  object.AddPosition(1, 0, 0);
  object.AddPosition(0, 5, 0);
  object.AddPosition(3, 0, 0);
  object.ComputeRadius();
  // Radius is the distance from the origin to the farthest position, here (0, 5, 0), and does not
  // depend on the order of the list.
  EXPECT_FLOAT_EQ(object.Radius, 5.0f);
}

// The culling sphere holds every position, wherever the first one lies.
TEST(ObjectTest, BoundingSphereEnclosesEveryPosition) {
  const std::vector<std::vector<TVector3>> cases = {
      {{100, 0, 0}, {104, 0, 0}, {100, 3, 0}},
      {{-5, -5, -5}, {5, 5, 5}, {0, 0, 0}, {5, -5, 0}},
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{1, 0, 0}, {-0.5f, 0.866f, 0}, {-0.5f, -0.866f, 0}},  // the origin sphere is tighter
  };
  for (const std::vector<TVector3>& positions : cases) {
    TVantor3D_Object object(1, true);
    object.Positions = positions;
    object.ComputeRadius();
    for (const TVector3& p : positions) {
      // The small factor allows for float rounding on positions that lie right on the sphere.
      EXPECT_LE(VecDistance(p, object.BoundingCenter), object.BoundingRadius * 1.000001f);
    }
    // The sphere may have its own center but must never be larger than the one around the origin.
    // In the first row Radius is 104, although the positions lie within 5 of each other.
    EXPECT_LE(object.BoundingRadius, object.Radius);
  }
  TVantor3D_Object near(1, true);
  near.Positions = {{4, 0, 0}, {0, 3, 0}, {-2, 0, 0}};
  near.ComputeRadius();
  EXPECT_LE(near.Radius, 5.0f);
}

TEST(ObjectTest, ResetKeepsGeometryAndClearEmptiesIt) {
  TVantor3D_Object object(1, true);
  object.LoadObjectSection(Section("object=Box\r\ntexture=a.png\r\ncull=1\r\nlightmap=l.png\r\n"
                                   "vector=(0,0,0);\r\nvertex=V0(0,0);V0(0,0);V0(0,0);\r\n"),
                           "{?OBJECT");
  // The cull mode and the texture go back to their defaults, but the lightmap's name, the object's
  // name and the geometry stay.
  object.ResetObject();
  EXPECT_EQ(object.Cull, 2);
  EXPECT_TRUE(object.TextureName.empty());
  EXPECT_EQ(object.LightmapName, "l.png");
  EXPECT_EQ(object.Name, "Box");
  EXPECT_EQ(object.Positions.size(), 1u);
  object.ClearObject();
  EXPECT_TRUE(object.Positions.empty());
  EXPECT_TRUE(object.Triangles.empty());
}

class ObjectBufferTest : public ScreenLogFixture {
 protected:
  // The buffer's bytes as vertices of the layout.
  template <class Vertex>
  std::vector<Vertex> Vertices(TVantor3D_Object& object) {
    void* data = nullptr;
    EXPECT_EQ(object.VertexBuffer->Lock(0, 0, &data, Platform::kGfxLockReadOnly),
              Platform::GfxResult::Ok);
    // The vertices are copied out, so they can be used after Unlock, when the locked pointer may
    // no longer be read.
    std::vector<Vertex> vertices(object.VertexBuffer->Length() / sizeof(Vertex));
    std::memcpy(vertices.data(), data, vertices.size() * sizeof(Vertex));
    object.VertexBuffer->Unlock();
    return vertices;
  }

  // A square of side 2 in the x-y plane, split along the edge from position 1 to position 2. Both
  // triangles wind the same way, so each face normal is (0, 0, 4), twice the area of 2. A corner
  // lists its position index, u, v and then the lightmap coordinates.
  static void AddSquare(TVantor3D_Object& object) {
    object.AddPosition(0, 0, 0);
    object.AddPosition(2, 0, 0);
    object.AddPosition(0, 2, 0);
    object.AddPosition(2, 2, 0);
    object.AddTriangle({0, 0, 0, 0.1f, 0.2f}, {1, 1, 0, 0.3f, 0.4f}, {2, 0, 1, 0.5f, 0.6f});
    object.AddTriangle({1, 1, 0}, {3, 1, 1}, {2, 0, 1});
  }
};

TEST_F(ObjectBufferTest, LightmappedObjectsGetLightmapVertices) {
  TVantor3D_Object object(1, true);
  AddSquare(object);
  object.Color = 0xFF336699;
  ASSERT_TRUE(object.BuildObjectBuffer(&screen));
  EXPECT_TRUE(object.IsObjectRenderable());
  EXPECT_EQ(object.ObjectTriangleCount(), 2);
  // Three vertices of 32 bytes make 96 bytes for each triangle.
  EXPECT_EQ(object.VertexBuffer->Length(), 2u * 96u);
  EXPECT_EQ(object.VertexBuffer->VertexFormat(), kLightmapVertexFormat);
  EXPECT_EQ(object.VertexBuffer->Pool(), Platform::GfxPool::Managed);
  const std::vector<TLightmapVertex> vertices = Vertices<TLightmapVertex>(object);
  ASSERT_EQ(vertices.size(), 6u);
  EXPECT_EQ(vertices[1].x, 2.0f);
  EXPECT_EQ(vertices[1].u, 1.0f);
  EXPECT_EQ(vertices[1].lu, 0.3f);
  EXPECT_EQ(vertices[2].lv, 0.6f);
  // Vertex 4 is the second corner of the second triangle, position 3 at (2, 2, 0).
  EXPECT_EQ(vertices[4].y, 2.0f);
  EXPECT_EQ(vertices[4].color, 0xFF336699u);
  EXPECT_FLOAT_EQ(object.Radius, std::sqrt(8.0f));
}

TEST_F(ObjectBufferTest, MeshLevelsGetAccumulatedNormals) {
  TVantor3D_Object object(1, false);
  AddSquare(object);
  ASSERT_TRUE(object.BuildObjectBuffer(&screen));
  // Three vertices of 36 bytes make 108 bytes for each triangle.
  EXPECT_EQ(object.VertexBuffer->Length(), 2u * 108u);
  EXPECT_EQ(object.VertexBuffer->VertexFormat(), kNormalVertexFormat);
  const std::vector<TNormalVertex> vertices = Vertices<TNormalVertex>(object);
  ASSERT_EQ(vertices.size(), 6u);
  EXPECT_FLOAT_EQ(vertices[0].nz, 4.0f);  // position 0: one triangle of area 2
  EXPECT_FLOAT_EQ(vertices[1].nz, 8.0f);  // position 1: shared by both
  EXPECT_FLOAT_EQ(vertices[4].nz, 4.0f);
  EXPECT_EQ(vertices[4].u, 1.0f);
  EXPECT_EQ(vertices[4].color, 0xFFFFFFFFu);
}

TEST_F(ObjectBufferTest, NoTrianglesBuildsNothing) {
  TVantor3D_Object object(1, true);
  object.LoadObjectSection(Section("vector=(500000,0,0);(0,0,0);\r\n"), "{?OBJECT");
  EXPECT_FALSE(object.BuildObjectBuffer(&screen));
  EXPECT_FALSE(object.Built);
  EXPECT_FALSE(object.IsObjectRenderable());
  EXPECT_EQ(object.TriangleCount, 0);
  // The position at x = 5 would give a radius of 5; the build gives up before computing it.
  EXPECT_EQ(object.Radius, 0.0f);
  EXPECT_EQ(object.VertexBuffer, nullptr);
}

TEST_F(ObjectBufferTest, CornersOutsideThePositionsAreLeftOutAndLogged) {
  TVantor3D_Object object(1, false);
  object.Name = "Crate";
  AddSquare(object);
  // The square has positions 0 to 3, so 9 and -1 are both out of range. One bad corner drops its
  // whole triangle, which leaves two of the four.
  object.AddTriangle({0}, {9}, {1});
  object.AddTriangle({-1}, {1}, {2});
  ASSERT_TRUE(object.BuildObjectBuffer(&screen));
  EXPECT_EQ(object.TriangleCount, 2);
  EXPECT_EQ(object.VertexBuffer->Length(), 2u * 108u);
  EXPECT_TRUE(Logged("Crate"));
  EXPECT_TRUE(Logged("outside the position list"));

  TVantor3D_Object broken(2, true);
  broken.AddPosition(0, 0, 0);
  broken.AddTriangle({0}, {1}, {2});
  // The only triangle needs positions 1 and 2, which do not exist. With nothing left, the build
  // fails as it does for an object without triangles.
  EXPECT_FALSE(broken.BuildObjectBuffer(&screen));
  EXPECT_FALSE(broken.Built);
}

TEST_F(ObjectBufferTest, RebuildReplacesTheBuffer) {
  TVantor3D_Object object(1, true);
  AddSquare(object);
  ASSERT_TRUE(object.BuildObjectBuffer(&screen));
  object.Triangles.pop_back();
  ASSERT_TRUE(object.BuildObjectBuffer(&screen));
  // The new buffer is sized for the one triangle that is left, not for the two built before.
  EXPECT_EQ(object.VertexBuffer->Length(), 96u);
  object.ClearObject();
  EXPECT_EQ(object.VertexBuffer, nullptr);
  EXPECT_FALSE(object.Built);
}

TEST_F(ObjectBufferTest, PosingTurnsBonePositionsAndGivesFaceNormals) {
  TVantor3D_Object object(1, false);
  AddSquare(object);
  TVantor3D_Model model;
  // Posing writes into the vertex buffer, so it is refused until the object has been built.
  ASSERT_FALSE(PoseObject(object, model));  // not built yet
  ASSERT_TRUE(object.BuildObjectBuffer(&screen));
  auto bone = std::make_unique<TVantor3D_Bone>();
  bone->Position = {2, 0, 0};
  bone->Rotation = {0, 0, std::acos(-1.0f)};  // half a turn in the x-y plane about (2, 0, 0)
  // Position 3 is turned by the bone. The square has no position 99, and that entry must not
  // disturb the posing.
  bone->Vertices = {{3, 0}, {99, 0}};
  model.Bones.push_back(std::move(bone));
  ASSERT_TRUE(PoseObject(object, model));
  const std::vector<TNormalVertex> vertices = Vertices<TNormalVertex>(object);
  ASSERT_EQ(vertices.size(), 6u);
  // Seen from the bone, position 3 lies at (0, 2); half a turn makes that (0, -2), and adding the
  // bone's position gives (2, -2).
  EXPECT_NEAR(vertices[4].x, 2.0f, 1e-5f);  // position 3 (2, 2) turned to (2, -2)
  EXPECT_NEAR(vertices[4].y, -2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(vertices[0].nz, 4.0f);
  EXPECT_FLOAT_EQ(vertices[1].nz, 4.0f);  // each triangle its own normal, not the sum
  // The turned corner flips the second triangle over: its edges are now (0, -2) and (-2, 2), whose
  // cross product has z = -4.
  EXPECT_NEAR(vertices[3].nz, -4.0f, 1e-4f);

  TVantor3D_Object lightmapped(2, true);
  AddSquare(lightmapped);
  ASSERT_TRUE(lightmapped.BuildObjectBuffer(&screen));
  // A lightmap vertex has no normal for the pose to fill, so such an object is refused even when
  // built.
  EXPECT_FALSE(PoseObject(lightmapped, model));
}
