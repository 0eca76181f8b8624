/*
 * Checks the vertex helpers against values worked out by hand: the face normal, the functions that
 * fill a normal, lightmap or screen vertex, and the table of strides per vertex format. The tests
 * share no fixture or state of their own. Only the stride test needs a set-up call,
 * InitVertexFormats, made before the first look-up.
 */
#include "Engine/Vantor3DVertexDefs.h"

#include <gtest/gtest.h>

#include <cstring>

// The expected values equal (c - a) x (b - a), not normalised. The third case gives (2,0,0) x
// (0,0,2) = (0,-4,0), length 4 for a triangle of area 2. The first two cases swap a and b, which
// turns the sign.
TEST(VertexDefsTest, FaceNormalIsTwiceTheAreaAlongTheWinding) {
  struct Case {
    TVector3 a, b, c, expected;
  };
  const Case cases[] = {
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, -1}},
      {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, -4, 0}},
  };
  for (const Case& c : cases) {
    TVector3 n;
    FaceNormal(c.a, c.b, c.c, n);
    EXPECT_FLOAT_EQ(n.x, c.expected.x);
    EXPECT_FLOAT_EQ(n.y, c.expected.y);
    EXPECT_FLOAT_EQ(n.z, c.expected.z);
  }
}

TEST(VertexDefsTest, NormalVertexKeepsItsNormal) {
  TNormalVertex vertex{0, 0, 0, 0.25f, 0.5f, 0.75f, 0, 0, 0};
  MakeNormalVertex(0xFF102030, vertex, 1, 2, 3, 0.1f, 0.9f);
  EXPECT_EQ(vertex.x, 1);
  EXPECT_EQ(vertex.y, 2);
  EXPECT_EQ(vertex.z, 3);
  EXPECT_EQ(vertex.nx, 0.25f);
  EXPECT_EQ(vertex.ny, 0.5f);
  EXPECT_EQ(vertex.nz, 0.75f);
  EXPECT_EQ(vertex.color, 0xFF102030u);
  EXPECT_EQ(vertex.u, 0.1f);
  EXPECT_EQ(vertex.v, 0.9f);
}

TEST(VertexDefsTest, LightmapVertexHoldsBothCoordinateSets) {
  TLightmapVertex vertex;
  MakeLightmapVertex(0x80FFFFFF, vertex, 4, 5, 6, 0.1f, 0.2f, 0.3f, 0.4f);
  const float expected[] = {4, 5, 6};
  // Compares raw bytes, so the position has to be the first 12 bytes of the vertex.
  EXPECT_EQ(0, std::memcmp(&vertex, expected, sizeof expected));
  EXPECT_EQ(vertex.color, 0x80FFFFFFu);
  EXPECT_EQ(vertex.lu, 0.3f);
  EXPECT_EQ(vertex.lv, 0.4f);
}

TEST(VertexDefsTest, ScreenVertexSitsAtDepthOneWithRhwOne) {
  TScreenVertex vertex;
  MakeScreenVertex(0xFFFFFFFF, vertex, 10, 20, 0.5f, 0, 1);
  EXPECT_EQ(vertex.x, 10);
  EXPECT_EQ(vertex.y, 20);
  EXPECT_EQ(vertex.z, 1.0f);
  EXPECT_EQ(vertex.rhw, 1.0f);
  EXPECT_EQ(vertex.v, 1.0f);
}

TEST(VertexDefsTest, FormatTableRecordsTheStrides) {
  InitVertexFormats();
  EXPECT_EQ(VertexFormatStride(kNormalVertexFormat), 36u);
  EXPECT_EQ(VertexFormatStride(kLightmapVertexFormat), 32u);
  EXPECT_EQ(VertexFormatStride(0x342), 40u);
  EXPECT_EQ(VertexFormatStride(0x302), 0u);
  // A format without an entry answers 0, and the screen format is one of these.
  EXPECT_EQ(VertexFormatStride(kScreenVertexFormat), 0u);
}
