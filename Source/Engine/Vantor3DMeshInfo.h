// A mesh item: a placed, named instance of a mesh with a texture, a transform and optional
// physics. Items are read from and written to item lines such as
//   Mesh=Crate;MeshFile=Meshes\Crate.mesh;Texture=Textures\Crate.jpg;Pos=(0,0,0);...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Vantor3DPhysics.h"

class TVantor3D_Mesh;

class TVantor3D_MeshInfo : public TVantor3D_PhysicsItem {
 public:
  TVantor3D_MeshInfo(const std::string& name, std::int32_t id);
  ~TVantor3D_MeshInfo() override;

  // The pairs of the line; a conversion error passes through with the pairs before it applied.
  void LoadFromString(std::string_view line) override;
  void SaveToString(std::string& line) const override;

  // Scale, then rotation (yaw x, pitch y, roll z), then position.
  void BuildWorldMatrix(TMatrix& out) const;
  // The stored Matrix while a body or the owner places the item, else the transform's.
  void GetWorldMatrix(TMatrix& out) const;
  void SetMeshItemPosRot(const TVector3& position, const TVector3& rotation);
  bool IsMeshItemRenderable() const { return Bound && Enabled; }
  void SetMeshItemVisible(bool visible) { Visible = visible; }
  // Bound when both the mesh and the texture exist; the mesh is kept for radii and hull points.
  bool BindMeshItem(bool hasTexture, const TVantor3D_Mesh* mesh);
  // The level's radius scaled by the largest scale component; 0 without a mesh or level.
  float MeshItemLodRadius(int level) const;
  // Without a physics world, or with a collision type that gives no body, the item ends up
  // without one and HasCol is cleared. Destroying does nothing without a physics world.
  void CreateMeshItemBody();
  void DestroyMeshItemBody();

  std::vector<TVector3> HullPoints() const override;

  bool Bound = false;
  std::string MeshFileName;
  std::int32_t MeshIndex = 0;
  std::int32_t TextureIndex = 0;
  std::string TextureName;
  bool Enabled = true;
  bool PlacedByOwner = false;
  bool Visible = true;  // kept for emitters; drawing depends on Enabled alone
  const TVantor3D_Mesh* Mesh = nullptr;
  TVantor3D_Physics* Physics = nullptr;

 private:
  void ApplyPair(std::string_view key, std::string_view value);
};
