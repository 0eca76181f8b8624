// The engine's one physics world: the level's static triangles as one body, rigid bodies for the
// items that ask for collision, the gravity value, and fixed steps of 1/60 s driven by the
// engine's frame time. Depends on the physics layer (Platform/Physics) and on two small views of
// the scene it is handed: the static geometry with its body items, and the terrain.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Vantor3DDefaultActor.h"
#include "Engine/Vantor3DPhysicsEffect.h"
#include "Engine/Vantor3DUtils.h"
#include "Platform/Physics/PhysicsTypes.h"

namespace Platform {
class PhysicsBody;
class PhysicsCollision;
class PhysicsWorld;
}  // namespace Platform

// Body shapes of an item's "ColType".
enum TVantor3D_CollisionType : std::uint8_t {
  ctNone = 0,
  ctSphere = 1,
  ctBox = 2,
  ctCone = 3,
  ctCapsule = 4,
  ctCylinder = 5,
  ctChamferCylinder = 6,
  ctConvexHull = 7,
};

// Shape sizes of a body: "PyXYZ" gives x, y, z, "PyParam" the radius and height.
struct TVantor3D_BodySizes {
  float x = 0;
  float y = 0;
  float z = 0;
  float radius = 0;
  float height = 0;
};

// An item that may carry a rigid body (a mesh item): its transform, its body settings and, while
// HasCol is set, its body, whose steps write Matrix, Position and Rotation back.
class TVantor3D_PhysicsItem : public TVantor3D_DefaultActor {
 public:
  TVantor3D_PhysicsItem() { Scale = {1, 1, 1}; }

  // The points of a convex-hull body in the item's own unscaled coordinates (a mesh item: its
  // first level's positions after the first).
  virtual std::vector<TVector3> HullPoints() const { return {}; }

  std::uint8_t ColType = ctNone;
  TVantor3D_BodySizes Collision;
  float Mass = 0;
  bool FixedPos = false;  // a static body
  bool Freeze = false;    // frozen when created
  bool HasCol = false;    // true while the item has a body
  Platform::PhysicsBody* Body = nullptr;
  TMatrix Matrix;  // the drawn world matrix while the item has a body
};

// The static scene as the physics world reads it.
class TVantor3D_PhysicsGeometry {
 public:
  using TriangleSink = std::function<void(const TVector3& corner0, const TVector3& corner1,
                                          const TVector3& corner2)>;

  virtual ~TVantor3D_PhysicsGeometry() = default;
  // Every triangle of every collidable static object, corners in world coordinates and in the
  // object's order.
  virtual void ForEachCollidableTriangle(const TriangleSink& add) const = 0;
  // The items that may have bodies (the mesh items), in list order.
  virtual std::vector<TVantor3D_PhysicsItem*> BodyItems() const = 0;
};

// One terrain patch: a grid of CellsX by CellsZ cells over Width by Length from Location.
struct TVantor3D_TerrainGrid {
  int CellsX = 0;
  int CellsZ = 0;
  TVector3 Location;
  float Width = 0;
  float Length = 0;
};

// The terrain as the physics world reads it; the terrain engine answers for its patches.
class TVantor3D_PhysicsTerrain {
 public:
  virtual ~TVantor3D_PhysicsTerrain() = default;
  virtual int PatchCount() const = 0;
  virtual TVantor3D_TerrainGrid PatchGrid(int patch) const = 0;
  // The stored height of grid point (i, j), 0 <= i <= CellsX, 0 <= j <= CellsZ.
  virtual float PatchHeight(int patch, int i, int j) const = 0;
};

class TVantor3D_Physics {
 public:
  static constexpr float kFixedStep = 1.0f / 60.0f;
  static constexpr float kResetGravity = -9.8f;
  static constexpr float kWorldMargin = 10000;

  TVantor3D_Physics();
  ~TVantor3D_Physics();
  TVantor3D_Physics(const TVantor3D_Physics&) = delete;
  TVantor3D_Physics& operator=(const TVantor3D_Physics&) = delete;

  // Either may be null: no static objects, items or terrain then.
  void InitPhysics(TVantor3D_PhysicsGeometry* geometry, TVantor3D_PhysicsTerrain* terrain);
  // Replaces the static body by one of the current static triangles and terrain.
  void BuildStaticWorld();
  // Gives the item a body of its ColType (none for 0 or an unknown type), replacing any it has.
  void CreateBody(TVantor3D_PhysicsItem& item);
  void DestroyBody(TVantor3D_PhysicsItem& item);
  void UnfreezeBodies();
  // Destroys every body, resets the materials and gravity and builds the static world anew.
  void ResetPhysics();
  // Runs as many fixed steps as the accumulated time holds; a remainder up to one step waits.
  void StepPhysics(float frameTime);

  float GetGravity() const { return gravity_; }
  void SetGravity(float gravity) { gravity_ = gravity; }
  float Accumulator() const { return accumulator_; }
  Platform::PhysicsBody* StaticBody() const { return staticBody_; }
  Platform::PhysicsWorld& World() { return *world_; }
  TVantor3D_PhysicsEffectList& Materials() { return *materials_; }

  // The physics object of a world, for callbacks that have only the body.
  static TVantor3D_Physics* OfWorld(const Platform::PhysicsWorld& world);

 private:
  void AddTerrainFaces(Platform::PhysicsCollision& tree, int group) const;
  int DefaultGroup() const;

  TVantor3D_PhysicsGeometry* geometry_ = nullptr;
  TVantor3D_PhysicsTerrain* terrain_ = nullptr;
  Platform::PhysicsBody* staticBody_ = nullptr;
  float accumulator_ = 0;
  float fixedStep_ = kFixedStep;
  std::unique_ptr<Platform::PhysicsWorld> world_;
  float gravity_ = 0;
  std::unique_ptr<TVantor3D_PhysicsEffectList> materials_;  // after the world: it unhooks from it
};

// The callbacks of item bodies; the body's user data is the item.
void ApplyGravityCallback(Platform::PhysicsBody& body);
void BodyTransformCallback(Platform::PhysicsBody& body, const Platform::PhysicsMatrix& matrix);
void BodyDestructorCallback(Platform::PhysicsBody& body);
