// The content of one ".mesh" file: levels of detail, each an object with the viewing distance
// from which it is used and a bounding radius, and the collision settings of the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Vantor3DObject.h"
#include "Engine/Vantor3DPhysics.h"

// The body sizes, and the convex hull a mesh file names.
struct TVantor3D_CollisionParameters : TVantor3D_BodySizes {
  std::string ConvexHullName;
};

struct TVantor3D_MeshLevel {
  std::unique_ptr<TVantor3D_Object> Object;
  float Distance = 0;  // world units
  float Radius = 0;
};

class TVantor3D_Mesh {
 public:
  explicit TVantor3D_Mesh(std::int32_t id) : ID(id) {}

  std::int32_t GetID() const { return ID; }
  const std::string& GetFileName() const { return FileName; }
  void SetFileName(const std::string& name) { FileName = name; }

  int AddLod(float distance);
  int LodCount() const { return static_cast<int>(Levels.size()); }

  // Reads base folder + file name (joined as they are). False for a missing file.
  bool LoadMeshFile(const std::string& baseFolder, const std::string& fileName);
  // The reading itself, from the file's text. A conversion error passes through.
  void ReadMeshText(std::string_view text);
  void ComputeLodRadii();
  // The highest level whose Distance is at most d (level 0 as fallback); -1 without levels.
  int SelectLod(float distance) const;
  // The object of the level chosen for the distance, or null when there is no level or its
  // buffer was never built: such a level is not drawn.
  const TVantor3D_Object* LevelToDraw(float distance) const;

  std::string FileName;
  std::int32_t ID;
  std::vector<TVantor3D_MeshLevel> Levels;
  std::int32_t CollisionType = 0;  // -1 none, 0 sphere, 1 box, 2 cone, 3 capsule, 4 cylinder,
                                   // 5 chamfer cylinder, 6 mesh
  float CollisionMass = 0;
  TVantor3D_CollisionParameters Collision;

 private:
  void ApplyCollisionKey(const std::string& key, const std::string& value);
};
