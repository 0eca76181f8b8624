// Every loaded mesh file (each loaded once, shared by the items that name it) and every mesh
// item, with the "{?MESHLIST" map section reader.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Vantor3DMesh.h"
#include "Engine/Vantor3DMeshInfo.h"
#include "Engine/Vantor3DUniqueIds.h"

class TSarvoScreen;
class TVantor3D_Physics;

// The texture manager's index for a file name, loading the file when it is new; -1 for an empty
// name or a file that cannot be loaded.
using TVantor3D_TextureIndexOf = std::function<std::int32_t(const std::string& name)>;

class TVantor3D_MeshList {
 public:
  explicit TVantor3D_MeshList(std::string basePath, std::int32_t meshIdLimit = kVantor3D_IdLimit,
                              std::int32_t itemIdLimit = kVantor3D_MeshItemIdLimit);
  ~TVantor3D_MeshList();
  TVantor3D_MeshList(const TVantor3D_MeshList&) = delete;
  TVantor3D_MeshList& operator=(const TVantor3D_MeshList&) = delete;

  void InitMeshList(TSarvoScreen* screen, TVantor3D_TextureIndexOf textureIndexOf);
  // Items with collision get their bodies from this world; without one they get none.
  void SetPhysics(TVantor3D_Physics* physics) { Physics = physics; }

  // The new mesh's ID; -1 (logged) when no ID is free.
  std::int32_t AddMesh(const std::string& fileName);
  int IndexOfMeshId(std::int32_t id) const;
  int IndexOfMesh(const std::string& fileName) const;
  int LoadMesh(const std::string& fileName);
  int GetMesh(const std::string& fileName);
  int MeshCount() const { return static_cast<int>(Meshes.size()); }
  // The mesh at an index; null (logged unless it is -1) for an index outside the list.
  TVantor3D_Mesh* MeshAt(int index) const;

  // Both adds give the new item's index; -1 (logged, no item added) when no ID is free.
  int AddMeshItem(const std::string& name, const std::string& textureName,
                  const std::string& meshFileName);
  int AddMeshItemFromString(const std::string& line);
  void ReadMapSection(std::string_view sectionText);

  int MeshItemCount() const { return static_cast<int>(Items.size()); }
  int IndexOfMeshItemId(std::int32_t id) const { return IndexOfActorId(Items, id); }
  int IndexOfMeshItem(const std::string& name) const { return IndexOfActorName(Items, name); }
  // The item at an index; null (logged) for an index outside the list.
  TVantor3D_MeshInfo* MeshItemAt(int index) const;
  void DeleteMeshItem(int index);
  void ClearMeshList();

  // Looks every item's texture index up again (Bound stays as it is).
  void ResolveItemTextures();

  TSarvoScreen* Screen = nullptr;
  TVantor3D_TextureIndexOf TextureIndexOf;
  TVantor3D_Physics* Physics = nullptr;
  std::string BasePath;
  std::vector<std::unique_ptr<TVantor3D_Mesh>> Meshes;
  std::vector<std::unique_ptr<TVantor3D_MeshInfo>> Items;

 private:
  std::int32_t TextureIndex(const std::string& name) const;
  void BindItem(TVantor3D_MeshInfo& item) const;
  // Gives the new last item its ID, drawn while it stands in the list with the one it was made
  // with; without a free ID the item leaves the list again.
  bool DrawIdOfNewItem();

  TVantor3D_UniqueIds meshIds_;
  TVantor3D_UniqueIds itemIds_;
};
