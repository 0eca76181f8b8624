// The physics world of the engine on the physics layer.
#include "Engine/Vantor3DPhysics.h"

#include <cmath>
#include <string>

#include "Engine/Vantor3DLog.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCollision.h"
#include "Platform/Physics/PhysicsRotation.h"
#include "Platform/Physics/PhysicsWorld.h"

namespace {

using WorldOwner = std::pair<const Platform::PhysicsWorld*, TVantor3D_Physics*>;

// The gravity callback has only the body; its world leads to the gravity. The engine keeps one
// world, tests make several.
std::vector<WorldOwner>& WorldOwners() {
  // Being local to the function, the list is built on first use, before the first physics object
  // registers in it.
  static std::vector<WorldOwner> owners;
  return owners;
}

TVantor3D_PhysicsItem* ItemOf(const Platform::PhysicsBody& body) {
  return static_cast<TVantor3D_PhysicsItem*>(body.UserData());
}

std::shared_ptr<Platform::PhysicsCollision> CreateItemShape(const TVantor3D_PhysicsItem& item) {
  using Platform::PhysicsCollision;
  const TVantor3D_BodySizes& size = item.Collision;
  const TVector3& scale = item.Scale;
  // The round shapes have one radius, so the x and z scales are averaged: radius 5 with scale (2,
  // 1, 4) gives 15. Height follows the y scale alone.
  const float radius = (scale.x + scale.z) / 2 * size.radius;
  const float height = size.height * scale.y;
  const Platform::PhysicsVector sizes = Scaled({size.x, size.y, size.z}, scale);
  switch (item.ColType) {
    case ctSphere: return PhysicsCollision::CreateSphere(sizes.x, sizes.y, sizes.z);
    case ctBox: return PhysicsCollision::CreateBox(sizes.x, sizes.y, sizes.z);
    case ctCone: return PhysicsCollision::CreateCone(radius, height);
    case ctCapsule: return PhysicsCollision::CreateCapsule(radius, height);
    case ctCylinder: return PhysicsCollision::CreateCylinder(radius, height);
    case ctChamferCylinder: return PhysicsCollision::CreateChamferCylinder(radius, height);
    case ctConvexHull: {
      // The body is placed without scale, so the hull carries it, as the other shapes do.
      std::vector<Platform::PhysicsVector> points;
      for (const TVector3& point : item.HullPoints()) points.push_back(Scaled(point, scale));
      return PhysicsCollision::CreateConvexHull(points);
    }
    default: return nullptr;
  }
}

}  // namespace

TVantor3D_Physics::TVantor3D_Physics()
    : world_(std::make_unique<Platform::PhysicsWorld>()),
      materials_(std::make_unique<TVantor3D_PhysicsEffectList>()) {
  WorldOwners().emplace_back(world_.get(), this);
  materials_->SetWorld(world_.get());
}

TVantor3D_Physics::~TVantor3D_Physics() {
  // This runs before the members are destroyed, so world_ still gives the registered address, and
  // OfWorld can no longer return this object while its world is being torn down.
  std::erase(WorldOwners(), WorldOwner(world_.get(), this));
}

TVantor3D_Physics* TVantor3D_Physics::OfWorld(const Platform::PhysicsWorld& world) {
  for (const auto& [owned, physics] : WorldOwners()) {
    if (owned == &world) return physics;
  }
  return nullptr;
}

void TVantor3D_Physics::InitPhysics(TVantor3D_PhysicsGeometry* geometry,
                                    TVantor3D_PhysicsTerrain* terrain) {
  geometry_ = geometry;
  terrain_ = terrain;
  const int version = Platform::PhysicsWorld::Version();
  WriteLog("Initializing physics library " + std::to_string(version / 100) + "." +
           std::to_string(version % 100));
}

// Terrain and static triangles take the group of the default material; if no material has that
// name, the layer's own default group stands in, so callers get a usable group either way.
int TVantor3D_Physics::DefaultGroup() const {
  const std::int32_t group =
      materials_->GetMaterialID(TVantor3D_PhysicsEffectList::kDefaultMaterial);
  return group >= 0 ? group : Platform::PhysicsMaterials::kDefaultGroupID;
}

// Needs a terrain; BuildStaticWorld checks that before the call. Each cell becomes two triangles
// in world coordinates, added to the tree the caller has opened with BeginBuild.
void TVantor3D_Physics::AddTerrainFaces(Platform::PhysicsCollision& tree, int group) const {
  for (int patch = 0; patch < terrain_->PatchCount(); ++patch) {
    const TVantor3D_TerrainGrid grid = terrain_->PatchGrid(patch);
    // An empty patch has no faces, and its cell size would be a division by zero.
    if (grid.CellsX <= 0 || grid.CellsZ <= 0) continue;
    // A patch has one more grid point than cells on each side: width 100 with 4 cells gives steps
    // of 25, and point 4 lies on the far edge at Location.x + 100.
    const float cellX = grid.Width / float(grid.CellsX), cellZ = grid.Length / float(grid.CellsZ);
    const auto point = [&](int i, int j) {
      return Platform::PhysicsVector{grid.Location.x + float(i) * cellX,
                                     terrain_->PatchHeight(patch, i, j) + grid.Location.y,
                                     grid.Location.z + float(j) * cellZ};
    };
    for (int i = 0; i < grid.CellsX; ++i) {
      for (int j = 0; j < grid.CellsZ; ++j) {
        // The two triangles share the diagonal from (i, j + 1) to (i + 1, j). Both list their
        // corners in the same turning sense, so that on flat ground the cross product of their
        // edges points up; changing the order of one would turn its face over.
        const Platform::PhysicsVector first[3] = {point(i, j + 1), point(i + 1, j), point(i, j)};
        const Platform::PhysicsVector second[3] = {point(i, j + 1), point(i + 1, j + 1),
                                                   point(i + 1, j)};
        tree.AddFace(first, group);
        tree.AddFace(second, group);
      }
    }
  }
}

void TVantor3D_Physics::BuildStaticWorld() {
  // One static body at a time: a map load builds again after the scene clear's reset, and the
  // previous level's triangles must not stay in the world.
  if (staticBody_) world_->DestroyBody(staticBody_);
  staticBody_ = nullptr;
  const auto tree = Platform::PhysicsCollision::CreateTree();
  tree->BeginBuild();
  const int group = DefaultGroup();
  if (geometry_) {
    geometry_->ForEachCollidableTriangle(
        [&](const TVector3& corner0, const TVector3& corner1, const TVector3& corner2) {
          // The corners go in reversed, which turns the winding of the scene's triangles around
          // for the collision tree.
          const Platform::PhysicsVector face[3] = {corner2, corner1, corner0};
          tree->AddFace(face, group);
        });
  }
  if (terrain_) AddTerrainFaces(*tree, group);
  tree->EndBuild();
  staticBody_ = world_->CreateBody(tree);
  staticBody_->SetMatrix({});
  // The world's limits follow the level plus the margin on every side: a level from -500 to 500 on
  // an axis gets -10500 to 10500. They are set anew with each build because the level may have
  // grown.
  const Platform::PhysicsBox box = tree->CalculateAABB({});
  world_->SetWorldSize(
      {box.minimum.x - kWorldMargin, box.minimum.y - kWorldMargin, box.minimum.z - kWorldMargin},
      {box.maximum.x + kWorldMargin, box.maximum.y + kWorldMargin, box.maximum.z + kWorldMargin});
  // Bodies at rest must react to the ground that has just been exchanged. This also wakes those
  // that CreateBody froze for their Freeze setting.
  UnfreezeBodies();
}

void TVantor3D_Physics::CreateBody(TVantor3D_PhysicsItem& item) {
  // The old body goes first, even if the new type yields no shape, so an item never owns two
  // bodies and ctNone serves to remove one.
  DestroyBody(item);
  auto shape = CreateItemShape(item);
  if (!shape) {
    if (item.ColType != ctNone) {
      WriteLog("Mesh item " + item.Name + " has the unknown collision type " +
               std::to_string(item.ColType) + "; it gets no body");
    }
    return;
  }
  Platform::PhysicsBody* body = world_->CreateBody(std::move(shape));
  item.Body = body;
  item.HasCol = true;
  if (item.FixedPos) {
    body->SetMassMatrix(0, 0, 0, 0);
  } else {
    // A mass of zero is what marks a fixed body above, so a moving item without a mass gets 1. The
    // value is written to the item and stays there.
    if (item.Mass == 0) item.Mass = 1;
    // The inertia is the same about all three axes and ignores shape and size: mass 2 gives 2 *
    // 0.4 * 100 = 80.
    const float inertia = item.Mass * 0.4f * 10.0f * 10.0f;
    body->SetMassMatrix(item.Mass, inertia, inertia, inertia);
  }
  MakeWorldMatrix(item.Position, item.Rotation, item.Scale, item.Matrix);
  body->SetMatrix(item.Matrix);
  const std::int32_t group =
      materials_->GetMaterialID(TVantor3D_PhysicsEffectList::kDefaultMaterial);
  if (group >= 0) body->SetMaterialGroupID(group);
  if (item.Freeze) body->Freeze();
  body->SetTransformCallback(BodyTransformCallback);
  body->SetForceAndTorqueCallback(ApplyGravityCallback);
  body->SetDestructorCallback(BodyDestructorCallback);
  // The callbacks reach the item through this raw pointer, so the item must keep its address and
  // outlive the body, or DestroyBody must come first.
  body->SetUserData(&item);
}

void TVantor3D_Physics::DestroyBody(TVantor3D_PhysicsItem& item) {
  if (item.Body) world_->DestroyBody(item.Body);
  item.Body = nullptr;
}

void TVantor3D_Physics::UnfreezeBodies() {
  if (!geometry_) return;
  for (TVantor3D_PhysicsItem* item : geometry_->BodyItems()) {
    if (item->HasCol && item->Body) item->Body->Unfreeze();
  }
}

void TVantor3D_Physics::ResetPhysics() {
  // The order matters: the materials come back first because BuildStaticWorld asks for the default
  // group. Gravity is 0 in a new object, and takes its usual value here or through SetGravity.
  materials_->ResetMaterials();
  gravity_ = kResetGravity;
  world_->DestroyAllBodies();
  // DestroyAllBodies has already taken the static body; with the old pointer left in place,
  // BuildStaticWorld would destroy it a second time.
  staticBody_ = nullptr;
  BuildStaticWorld();
}

void TVantor3D_Physics::StepPhysics(float frameTime) {
  // A broken frame time would poison the accumulator for good.
  if (!std::isfinite(frameTime) || frameTime < 0) return;
  accumulator_ += frameTime;
  // A frame of 0.04 s runs two steps of 1/60 s and leaves about 0.0067 s for the next call. The
  // comparison is strict, so exactly one step's worth of time waits. A long frame is caught up in
  // full within this call.
  while (accumulator_ > fixedStep_) {
    accumulator_ -= fixedStep_;
    world_->Update(fixedStep_);
  }
}

void ApplyGravityCallback(Platform::PhysicsBody& body) {
  const TVantor3D_Physics* physics = TVantor3D_Physics::OfWorld(body.World());
  const float gravity = physics ? physics->GetGravity() : 0;
  // Force is mass times gravity, so bodies of any mass fall alike: mass 2 at -9.8 gives -19.6 on
  // y. A body whose world is not registered gets no pull.
  body.AddForce({0, body.MassMatrix().mass * gravity, 0});
  body.AddTorque({0, 0, 0});
}

void BodyTransformCallback(Platform::PhysicsBody& body, const Platform::PhysicsMatrix& matrix) {
  TVantor3D_PhysicsItem* item = ItemOf(body);
  if (!item) return;
  // The body moves without scale; what is drawn keeps the item's.
  item->Matrix = matrix;
  const float scale[3] = {item->Scale.x, item->Scale.y, item->Scale.z};
  // Row by row, each of the first three rows takes the scale of its axis; the fourth is left
  // alone, so the scale does not shift the item.
  for (int row = 0; row < 3; ++row) {
    for (float& value : item->Matrix.m[row]) value *= scale[row];
  }
  // The angles come from the body's own matrix, not from item->Matrix, whose rows now carry the
  // scale.
  item->Rotation = Platform::EulerAnglesFromMatrix(matrix);
  item->Position = matrix.Translation();
}

void BodyDestructorCallback(Platform::PhysicsBody& body) {
  TVantor3D_PhysicsItem* item = ItemOf(body);
  if (!item) return;
  item->HasCol = false;
  item->Body = nullptr;  // a stale handle could later name a new body at the same address
}
