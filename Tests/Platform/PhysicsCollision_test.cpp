/*
 * Checks collision shapes by the kind and the axis-aligned box they report, first under the
 * identity matrix and then turned and moved. One table of shapes feeds both checks, so a row added
 * there is tested in both poses, and ExpectBox compares the six sides of a box given as center,
 * half sizes and margin. Triangle trees are tested apart, because they take their faces between
 * BeginBuild and EndBuild and also answer for triangle counts and face attributes.
 */
#include "Platform/Physics/PhysicsCollision.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Physics/PhysicsRotation.h"

namespace {

using Platform::PhysicsBox;
using Platform::PhysicsCollision;
using Platform::PhysicsCollisionKind;
using Platform::PhysicsMatrix;
using Platform::PhysicsVector;

constexpr float kMargin = 0.04f;  // Bullet's margin, which some shapes add outside

// The ninth point lies inside the cube, so the hull's box must stay at half extents 1 as if it
// were not there.
const std::vector<PhysicsVector> kCubeCorners = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1},
                                                 {1, 1, -1},   {-1, -1, 1}, {1, -1, 1},
                                                 {-1, 1, 1},   {1, 1, 1},   {0.5f, 0, 0}};

struct ShapeCase {
  std::string name;
  std::shared_ptr<PhysicsCollision> collision;
  PhysicsCollisionKind kind;
  PhysicsVector halfExtents;  // of the box under the identity matrix, centered on the origin
  float outerMargin;          // Bullet's margin where it lies outside the given size
};

// Spheres take radii, the box full edges, and the round shapes a radius and a full height, so the
// box (2, 4, 6) has half extents (1, 2, 3). The odd rows pin edge cases: radius -3 counts as 3, a
// zero edge comes out 0.04 thick on either side, and a capsule of height 2 with radius 3 shrinks
// to a sphere of radius 3.
std::vector<ShapeCase> ShapeCases() {
  return {
      {"sphere",
       PhysicsCollision::CreateSphere(2, 2, 2),
       PhysicsCollisionKind::Sphere,
       {2, 2, 2},
       0},
      {"ellipsoid",
       PhysicsCollision::CreateSphere(6, 3, -3),
       PhysicsCollisionKind::Sphere,
       {6, 3, 3},
       0},
      {"box", PhysicsCollision::CreateBox(2, 4, 6), PhysicsCollisionKind::Box, {1, 2, 3}, 0},
      {"flat box",
       PhysicsCollision::CreateBox(2, 0, 6),
       PhysicsCollisionKind::Box,
       {1, 0.04f, 3},
       0},
      {"cone", PhysicsCollision::CreateCone(1, 4), PhysicsCollisionKind::Cone, {1, 2, 1}, kMargin},
      {"capsule",
       PhysicsCollision::CreateCapsule(3, 50),
       PhysicsCollisionKind::Capsule,
       {3, 25, 3},
       0},
      {"short capsule",
       PhysicsCollision::CreateCapsule(3, 2),
       PhysicsCollisionKind::Capsule,
       {3, 3, 3},
       0},
      {"cylinder",
       PhysicsCollision::CreateCylinder(2, 6),
       PhysicsCollisionKind::Cylinder,
       {2, 3, 2},
       0},
      {"chamfer cylinder",
       PhysicsCollision::CreateChamferCylinder(5, 2),
       PhysicsCollisionKind::ChamferCylinder,
       {5, 1, 5},
       0},
      {"convex hull",
       PhysicsCollision::CreateConvexHull(kCubeCorners),
       PhysicsCollisionKind::ConvexHull,
       {1, 1, 1},
       kMargin},
      {"empty hull",
       PhysicsCollision::CreateConvexHull({}),
       PhysicsCollisionKind::ConvexHull,
       {0, 0, 0},
       kMargin},
  };
}

void ExpectBox(const PhysicsBox& box, const PhysicsVector& center, const PhysicsVector& half,
               float outerMargin, const std::string& name) {
  // Leaves room for float rounding but stays far below the 0.04 margin, so a margin missing or
  // added twice still fails.
  constexpr float kSlack = 2e-4f;
  EXPECT_NEAR(box.minimum.x, center.x - half.x - outerMargin, kSlack) << name;
  EXPECT_NEAR(box.minimum.y, center.y - half.y - outerMargin, kSlack) << name;
  EXPECT_NEAR(box.minimum.z, center.z - half.z - outerMargin, kSlack) << name;
  EXPECT_NEAR(box.maximum.x, center.x + half.x + outerMargin, kSlack) << name;
  EXPECT_NEAR(box.maximum.y, center.y + half.y + outerMargin, kSlack) << name;
  EXPECT_NEAR(box.maximum.z, center.z + half.z + outerMargin, kSlack) << name;
}

TEST(PhysicsCollisionTest, ShapesTakeTheirSizesFromTheirParameters) {
  for (const ShapeCase& c : ShapeCases()) {
    EXPECT_EQ(c.collision->Kind(), c.kind) << c.name;
    ExpectBox(c.collision->CalculateAABB(PhysicsMatrix{}), {}, c.halfExtents, c.outerMargin,
              c.name);
  }
}

TEST(PhysicsCollisionTest, BoxFollowsTheMatrix) {
  // A quarter turn about z carries the body's x axis onto world y.
  const PhysicsMatrix turned = Platform::MatrixFromQuaternion(
      Platform::QuaternionFromEulerAngles({0, 0, 1.5707964f}), {10, 20, 30});
  for (const ShapeCase& c : ShapeCases()) {
    // The quarter turn trades the x and y half extents. The box with (1, 2, 3) must report (2, 1,
    // 3) about (10, 20, 30), which is x from 8 to 12.
    const PhysicsVector swapped{c.halfExtents.y, c.halfExtents.x, c.halfExtents.z};
    ExpectBox(c.collision->CalculateAABB(turned), {10, 20, 30}, swapped, c.outerMargin, c.name);
  }
}

TEST(PhysicsCollisionTest, TreeSplitsFacesIntoTrianglesWithTheirAttributes) {
  auto tree = PhysicsCollision::CreateTree();
  tree->BeginBuild();
  const PhysicsVector triangle[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const PhysicsVector quad[] = {{-5, 1, -5}, {5, 1, -5}, {5, 2, 5}, {-5, 2, 5}};
  const PhysicsVector line[] = {{0, 0, 0}, {100, 100, 100}};
  tree->AddFace(triangle, 7);
  tree->AddFace(quad, 9);
  tree->AddFace(line, 11);  // fewer than three corners make no triangle
  tree->EndBuild();
  tree->AddFace(triangle, 13);  // a built tree takes no more faces
  // The triangle gives one, the quad two and the line none. The quad's two triangles follow at
  // indices 1 and 2 and share its attribute 9.
  ASSERT_EQ(tree->TriangleCount(), 3);
  EXPECT_EQ(tree->FaceAttribute(0), 7);
  EXPECT_EQ(tree->FaceAttribute(1), 9);
  EXPECT_EQ(tree->FaceAttribute(2), 9);
  // An index past the end or below zero reads as attribute 0.
  EXPECT_EQ(tree->FaceAttribute(3), 0);
  EXPECT_EQ(tree->FaceAttribute(-1), 0);
  // The box also proves that the line was dropped, as its corner at 100 would stretch it. The quad
  // sets x and z to -5..5, while y runs from 0 at the triangle to 2 at the quad's far edge.
  ExpectBox(tree->CalculateAABB(PhysicsMatrix{}), {0, 1, 0}, {5, 1, 5}, 0, "tree");
}

TEST(PhysicsCollisionTest, EmptyTreeHasTheEmptyBoxAtItsPlace) {
  auto tree = PhysicsCollision::CreateTree();
  tree->BeginBuild();
  tree->EndBuild();
  PhysicsMatrix placed;
  // Row 3 of the matrix holds the translation, so the box shrinks to the single point (3, -4, 0).
  placed.At(3, 0) = 3;
  placed.At(3, 1) = -4;
  EXPECT_EQ(tree->TriangleCount(), 0);
  ExpectBox(tree->CalculateAABB(placed), {3, -4, 0}, {0, 0, 0}, 0, "empty tree");
}

}  // namespace
