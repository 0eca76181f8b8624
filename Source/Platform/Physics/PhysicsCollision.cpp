// Collision shapes on Bullet's convex shapes, a custom ellipsoid and a BVH triangle mesh.
#include "Platform/Physics/PhysicsCollision.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Platform/Physics/PhysicsBullet.h"
#include "Platform/Physics/PhysicsEllipsoidShape.h"

namespace Platform {

namespace {

// Makes collision shapes from sizes or points, raising sizes that are too thin. Convex kinds are
// complete once created, while a tree is built in stages: BeginBuild clears it, AddFace gathers
// triangles and EndBuild makes the Bullet mesh and locks the data. Triangle t has its corners at
// 3t to 3t + 2 in treeVertices_ and its attribute at t in faceAttributes_. The mesh reads those
// arrays in place, so they must not change once built.
constexpr int kChamferRimSpheres = 24;  // spheres around the rim; the rim sags under 1 %

// No size is thinner than Bullet's margin, which boxes, cylinders and spheres keep inside their
// size: a thinner one would turn inside out or have no thickness to collide with.
btScalar Thick(float size) { return std::max(btScalar(CONVEX_DISTANCE_MARGIN), std::fabs(size)); }

// Whether the points span space: face clipping needs a solid with faces, while a flat or
// thinner set collides through its margin alone.
bool HasVolume(std::span<const PhysicsVector> points) {
  auto farthest = [&points](auto distance) {
    return *std::max_element(points.begin(), points.end(), [&](const auto& a, const auto& b) {
      return distance(ToBullet(a)) < distance(ToBullet(b));
    });
  };
  // Grows a tetrahedron greedily: b lies farthest from a, c farthest from the line ab, d farthest
  // from the plane abc. The set must not be empty.
  const btVector3 a = ToBullet(points.front());
  const btVector3 b = ToBullet(farthest([&](const btVector3& p) { return p.distance2(a); }));
  const btVector3 ab = b - a;
  // The cross product's length is the distance from the line times the length of ab, a constant
  // factor that does not affect which point wins.
  const btVector3 c =
      ToBullet(farthest([&](const btVector3& p) { return ab.cross(p - a).length2(); }));
  const btVector3 normal = ab.cross(c - a);
  const btVector3 d =
      ToBullet(farthest([&](const btVector3& p) { return std::fabs(normal.dot(p - a)); }));
  const btScalar size = ab.length();
  // Compares six times the tetrahedron's volume with the cube of its longest reach, so the test
  // does not depend on scale. The origin and the three unit points give 1 against 0.000001 and
  // pass; flat sets give about 0, and identical points give 0 > 0, which fails.
  return std::fabs(normal.dot(d - a)) > btScalar(1e-6) * size * size * size;
}

std::unique_ptr<btCollisionShape> ChamferCylinderShape(float radius, float height) {
  const btScalar rimRadius = Thick(height / 2);
  // The shape is the hull of spheres set on a ring about the y axis. Radius 5 and height 2 give
  // spheres of radius 1 on a ring of radius 4, reaching out to 5. With radius 1 and height 4 the
  // ring shrinks to 0 and a single sphere of radius 2 remains, wider than the radius given.
  const btScalar ringRadius = std::max(btScalar(0), Thick(radius) - rimRadius);
  const int count = ringRadius > 0 ? kChamferRimSpheres : 1;
  std::vector<btVector3> centers;
  std::vector<btScalar> radii(count, rimRadius);
  for (int i = 0; i < count; ++i) {
    const double angle = 2 * std::numbers::pi * i / count;
    centers.emplace_back(ringRadius * btScalar(std::cos(angle)), 0,
                         ringRadius * btScalar(std::sin(angle)));
  }
  return std::make_unique<btMultiSphereShape>(centers.data(), radii.data(), count);
}

}  // namespace

PhysicsCollision::PhysicsCollision(PhysicsCollisionKind kind,
                                   std::unique_ptr<btCollisionShape> shape)
    : kind_(kind), shape_(std::move(shape)) {}

PhysicsCollision::~PhysicsCollision() = default;

std::shared_ptr<PhysicsCollision> PhysicsCollision::CreateSphere(float radiusX, float radiusY,
                                                                 float radiusZ) {
  const btVector3 radii(Thick(radiusX), Thick(radiusY), Thick(radiusZ));
  std::unique_ptr<btCollisionShape> shape;
  // Compared after Thick, so signs do not matter and radii below the margin count as equal: 0.5,
  // -0.5, 0.5 is a true sphere.
  if (radii.x() == radii.y() && radii.y() == radii.z()) {
    shape = std::make_unique<btSphereShape>(radii.x());
  } else {
    shape = std::make_unique<PhysicsEllipsoidShape>(radii);
  }
  return std::shared_ptr<PhysicsCollision>(
      new PhysicsCollision(PhysicsCollisionKind::Sphere, std::move(shape)));
}

std::shared_ptr<PhysicsCollision> PhysicsCollision::CreateBox(float sizeX, float sizeY,
                                                              float sizeZ) {
  auto shape =
      std::make_unique<btBoxShape>(btVector3(Thick(sizeX / 2), Thick(sizeY / 2), Thick(sizeZ / 2)));
  shape->initializePolyhedralFeatures();
  return std::shared_ptr<PhysicsCollision>(
      new PhysicsCollision(PhysicsCollisionKind::Box, std::move(shape)));
}

std::shared_ptr<PhysicsCollision> PhysicsCollision::CreateCone(float radius, float height) {
  return std::shared_ptr<PhysicsCollision>(new PhysicsCollision(
      PhysicsCollisionKind::Cone, std::make_unique<btConeShape>(Thick(radius), Thick(height))));
}

std::shared_ptr<PhysicsCollision> PhysicsCollision::CreateCapsule(float radius, float height) {
  const btScalar capRadius = Thick(radius);
  // The height includes both caps, while Bullet wants the distance between the cap centres: radius
  // 0.5 and height 2 leave 1. A height under twice the radius leaves 0, which is a sphere.
  const btScalar core = std::max(btScalar(0), std::fabs(height) - 2 * capRadius);
  return std::shared_ptr<PhysicsCollision>(new PhysicsCollision(
      PhysicsCollisionKind::Capsule, std::make_unique<btCapsuleShape>(capRadius, core)));
}

std::shared_ptr<PhysicsCollision> PhysicsCollision::CreateCylinder(float radius, float height) {
  const btVector3 halfExtents(Thick(radius), Thick(height / 2), Thick(radius));
  return std::shared_ptr<PhysicsCollision>(new PhysicsCollision(
      PhysicsCollisionKind::Cylinder, std::make_unique<btCylinderShape>(halfExtents)));
}

std::shared_ptr<PhysicsCollision> PhysicsCollision::CreateChamferCylinder(float radius,
                                                                          float height) {
  return std::shared_ptr<PhysicsCollision>(new PhysicsCollision(
      PhysicsCollisionKind::ChamferCylinder, ChamferCylinderShape(radius, height)));
}

std::shared_ptr<PhysicsCollision> PhysicsCollision::CreateConvexHull(
    std::span<const PhysicsVector> points) {
  static const PhysicsVector kOrigin;
  // An empty set becomes a hull of one point, so that front() below has something to refer to.
  const std::span<const PhysicsVector> used = points.empty() ? std::span(&kOrigin, 1) : points;
  static_assert(sizeof(PhysicsVector) == 3 * sizeof(btScalar), "points are read as float triples");
  // Bullet copies the points, stepping by the size of PhysicsVector, so the caller's span need not
  // outlive this call.
  auto shape = std::make_unique<btConvexHullShape>(&used.front().x, int(used.size()),
                                                   int(sizeof(PhysicsVector)));
  if (HasVolume(used)) shape->initializePolyhedralFeatures();
  return std::shared_ptr<PhysicsCollision>(
      new PhysicsCollision(PhysicsCollisionKind::ConvexHull, std::move(shape)));
}

// The shape stays null until EndBuild, and BulletShape takes that null as a tree still to be
// finished.
std::shared_ptr<PhysicsCollision> PhysicsCollision::CreateTree() {
  return std::shared_ptr<PhysicsCollision>(
      new PhysicsCollision(PhysicsCollisionKind::Tree, nullptr));
}

void PhysicsCollision::BeginBuild() {
  // A finished tree ignores a new build, because its Bullet mesh still points at these arrays.
  if (kind_ != PhysicsCollisionKind::Tree || built_) return;
  treeVertices_.clear();
  faceAttributes_.clear();
}

void PhysicsCollision::AddFace(std::span<const PhysicsVector> corners, int faceAttribute) {
  if (kind_ != PhysicsCollisionKind::Tree || built_) return;
  // Cuts the face into a fan from its first corner: corners 0, 1, 2, 3 give triangles 0 1 2 and 0
  // 2 3, both with the same attribute. This fits convex faces; fewer than three corners add
  // nothing.
  for (size_t i = 2; i < corners.size(); ++i) {
    treeVertices_.insert(treeVertices_.end(), {corners[0], corners[i - 1], corners[i]});
    faceAttributes_.push_back(faceAttribute);
  }
}

void PhysicsCollision::EndBuild() {
  if (kind_ != PhysicsCollisionKind::Tree || built_) return;
  built_ = true;
  if (faceAttributes_.empty()) {
    // Bullet cannot build a hierarchy over no triangles; an empty tree touches nothing.
    shape_ = std::make_unique<btEmptyShape>();
    return;
  }
  treeIndices_.resize(treeVertices_.size());
  // Corners are not shared, so each index is its own position and triangle numbers match the order
  // of faceAttributes_.
  for (size_t i = 0; i < treeIndices_.size(); ++i) treeIndices_[i] = int(i);
  treeMesh_ = std::make_unique<btTriangleIndexVertexArray>(
      int(faceAttributes_.size()), treeIndices_.data(), int(3 * sizeof(int)),
      int(treeVertices_.size()), &treeVertices_.front().x, int(sizeof(PhysicsVector)));
  // The first flag asks for a compressed hierarchy, the second for building it now. The shape
  // refers to treeMesh_, which must live as long as it does.
  shape_ = std::make_unique<btBvhTriangleMeshShape>(treeMesh_.get(), true, true);
}

int PhysicsCollision::FaceAttribute(int triangle) const {
  // Convex kinds have no triangles and end here too, as does a triangle number of -1.
  if (triangle < 0 || triangle >= int(faceAttributes_.size())) return 0;
  return faceAttributes_[triangle];
}

PhysicsVector PhysicsCollision::FaceNormal(int triangle) const {
  if (triangle < 0 || triangle >= int(faceAttributes_.size())) return {};
  const btVector3 first = ToBullet(treeVertices_[3 * triangle]);
  // The corner order sets the side: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and the reverse order
  // gives its opposite.
  const btVector3 normal = (ToBullet(treeVertices_[3 * triangle + 1]) - first)
                               .cross(ToBullet(treeVertices_[3 * triangle + 2]) - first);
  const btScalar length = normal.length();
  // A triangle without area has no direction and answers the default vector instead of dividing by
  // zero.
  return length > 0 ? FromBullet(normal / length) : PhysicsVector{};
}

PhysicsBox PhysicsCollision::CalculateAABB(const PhysicsMatrix& matrix) const {
  // Any scale in the matrix is lost here, as the rows are made orthonormal.
  const btTransform transform = TransformFromMatrix(matrix);
  if (kind_ != PhysicsCollisionKind::Tree) {
    // Bullet's own boxes are padded for its broadphase; the support points give the surface.
    const auto& convex = static_cast<const btConvexShape&>(*shape_);
    const btMatrix3x3& basis = transform.getBasis();
    btVector3 minimum, maximum;
    for (int axis = 0; axis < 3; ++axis) {
      const btVector3 bodyAxis = basis[axis];  // the world axis seen from the body
      // The support point is the farthest one along the given direction, so only its coordinate on
      // this axis is used. A sphere of radius 1 at x = 3 gives 4 here and 2 below.
      maximum[axis] = (transform * convex.localGetSupportingVertex(bodyAxis))[axis];
      minimum[axis] = (transform * convex.localGetSupportingVertex(-bodyAxis))[axis];
    }
    return {FromBullet(minimum), FromBullet(maximum)};
  }
  // A tree is measured from its vertices, not from shape_, so this also works before EndBuild.
  // Without vertices the box is the bare position.
  if (treeVertices_.empty()) return {matrix.Translation(), matrix.Translation()};
  // Starts inside out, so that the first vertex sets both ends.
  btVector3 minimum(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  btVector3 maximum = -minimum;
  for (const PhysicsVector& vertex : treeVertices_) {
    const btVector3 placed = transform * ToBullet(vertex);
    minimum.setMin(placed);
    maximum.setMax(placed);
  }
  return {FromBullet(minimum), FromBullet(maximum)};
}

btCollisionShape& PhysicsCollision::BulletShape() {
  // A tree used before EndBuild is finished with the faces it has so far, and AddFace then has no
  // further effect. The reference is thus never to a null shape.
  if (!shape_) EndBuild();
  return *shape_;
}

}  // namespace Platform
