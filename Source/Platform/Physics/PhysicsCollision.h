// Collision shapes of the physics layer. A shape is shared: the caller that made it and every body
// made from it hold it, and it lives until the last of them lets go (dropping the caller's pointer
// after creating the body is the "release" of a shape).
//
// Sizes and axes: sphere radii along x, y, z (an ellipsoid when they differ); box full sizes
// along x, y, z; cone, capsule, cylinder and chamfer cylinder stand along the body's y axis (the
// engine scales their height with an item's y scale), centered on the body's origin, the cone's
// apex at +y. Capsule height is the whole length, caps included (never shorter than 2 radius);
// a chamfer cylinder is a disc of outer radius "radius" and thickness "height" whose rim is
// rounded with radius height / 2. Negative sizes count as their magnitude, and no radius or
// half size is below Bullet's collision margin of 0.04 units, so that no shape is without
// thickness. The margin lies inside spheres, boxes, capsules and cylinders; a cone's surface
// lies that far outside its size, and so does a hull's where it meets a round shape (against
// triangles, boxes and hulls a hull with volume touches with its own faces).
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "Platform/Physics/PhysicsTypes.h"

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace Platform {

enum class PhysicsCollisionKind {
  Sphere,
  Box,
  Cone,
  Capsule,
  Cylinder,
  ChamferCylinder,
  ConvexHull,
  Tree
};

class PhysicsCollision {
 public:
  static std::shared_ptr<PhysicsCollision> CreateSphere(float radiusX, float radiusY,
                                                        float radiusZ);
  static std::shared_ptr<PhysicsCollision> CreateBox(float sizeX, float sizeY, float sizeZ);
  static std::shared_ptr<PhysicsCollision> CreateCone(float radius, float height);
  static std::shared_ptr<PhysicsCollision> CreateCapsule(float radius, float height);
  static std::shared_ptr<PhysicsCollision> CreateCylinder(float radius, float height);
  static std::shared_ptr<PhysicsCollision> CreateChamferCylinder(float radius, float height);
  // No points at all gives the hull of the single point (0, 0, 0).
  static std::shared_ptr<PhysicsCollision> CreateConvexHull(std::span<const PhysicsVector> points);
  // Static triangles, filled between BeginBuild and EndBuild; see AddFace.
  static std::shared_ptr<PhysicsCollision> CreateTree();

  ~PhysicsCollision();
  PhysicsCollision(const PhysicsCollision&) = delete;
  PhysicsCollision& operator=(const PhysicsCollision&) = delete;

  PhysicsCollisionKind Kind() const { return kind_; }

  // Tree building. A face is a convex polygon of three or more corners (split into a fan of
  // triangles); its attribute is the material group of contacts on it. A tree is built once:
  // faces added after EndBuild are ignored, and a body made from a tree whose build has not
  // ended ends it. Triangles collide from both sides, whichever way their corners run; a
  // contact on a triangle takes the triangle's own normal (see PhysicsWorld.h).
  void BeginBuild();
  void AddFace(std::span<const PhysicsVector> corners, int faceAttribute);
  void EndBuild();
  int TriangleCount() const { return int(faceAttributes_.size()); }
  // The attribute of a triangle (in the order AddFace made them); 0 for a number out of range.
  int FaceAttribute(int triangle) const;
  // The unit normal of a triangle, either way up ((0, 0, 0) out of range or without area).
  PhysicsVector FaceNormal(int triangle) const;

  // The world-axis box of the shape's surface (outer margins included) placed by the matrix; a
  // tree without faces gives the empty box at the matrix's translation.
  PhysicsBox CalculateAABB(const PhysicsMatrix& matrix) const;

  // Layer-internal: the Bullet shape, which stays the same for the collision's whole life once a
  // body uses it.
  btCollisionShape& BulletShape();

 private:
  PhysicsCollision(PhysicsCollisionKind kind, std::unique_ptr<btCollisionShape> shape);

  PhysicsCollisionKind kind_;
  bool built_ = false;
  std::vector<PhysicsVector> treeVertices_;  // three per triangle, read in place by Bullet
  std::vector<int> treeIndices_;
  std::vector<int> faceAttributes_;  // one per triangle
  std::unique_ptr<btTriangleIndexVertexArray> treeMesh_;
  std::unique_ptr<btCollisionShape> shape_;  // declared last: it refers to the members above
};

}  // namespace Platform
