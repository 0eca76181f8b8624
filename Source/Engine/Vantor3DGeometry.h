// The level's static geometry: the objects of the map's "{?OBJECT" sections and the mesh list,
// and the step that turns their texture names into texture indices once a map is read. It is
// also the physics world's view of the static scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Vantor3DMeshList.h"
#include "Engine/Vantor3DObject.h"
#include "Engine/Vantor3DPhysics.h"
#include "Engine/Vantor3DUniqueIds.h"

class TSarvoScreen;

class TVantor3D_Geometry : public TVantor3D_PhysicsGeometry {
 public:
  explicit TVantor3D_Geometry(const std::string& basePath,
                              std::int32_t objectIdLimit = kVantor3D_IdLimit);
  ~TVantor3D_Geometry() override;
  TVantor3D_Geometry(const TVantor3D_Geometry&) = delete;
  TVantor3D_Geometry& operator=(const TVantor3D_Geometry&) = delete;

  void InitGeometry(TSarvoScreen* screen, TVantor3D_TextureIndexOf textureIndexOf);

  // A new lightmapped object under a fresh ID; the result is the ID, -1 (logged) when no ID is
  // free.
  std::int32_t AddObject(const std::string& name);
  int IndexOfObjectId(std::int32_t id) const;
  int ObjectCount() const { return static_cast<int>(Objects.size()); }
  // The object at an index; null (logged) for an index outside the list.
  TVantor3D_Object* ObjectAt(int index) const;

  // The "{?OBJECT" reader: one object per section, built at once. A conversion error passes
  // through to the map reader with the object kept as far as it was read.
  void ReadMapSection(std::string_view sectionText);
  void ResolveTextures();
  void ClearGeometry();

  TVantor3D_MeshList& MeshList() { return *meshList_; }

  void ForEachCollidableTriangle(const TriangleSink& add) const override;
  std::vector<TVantor3D_PhysicsItem*> BodyItems() const override;

  TSarvoScreen* Screen = nullptr;
  TVantor3D_TextureIndexOf TextureIndexOf;
  std::vector<std::unique_ptr<TVantor3D_Object>> Objects;

 private:
  std::int32_t TextureIndex(const std::string& name) const;

  std::unique_ptr<TVantor3D_MeshList> meshList_;
  TVantor3D_UniqueIds objectIds_;
};
