/*
 * Owns the loaded meshes and the items placed in the world, and ties them together by index.
 * Adding an item finds or loads its mesh, looks up its texture, draws an ID and binds the two; an
 * item read from text may also get a physics body. Items hold plain pointers to meshes owned here,
 * so items must go before meshes. The screen, texture lookup and physics world have to be set
 * before items are added, since they are used during the add.
 */
#include "Engine/Vantor3DMeshList.h"

#include "Engine/Vantor3DDefaultActor.h"
#include "Engine/Vantor3DLog.h"
#include "Platform/Files/PathResolver.h"
#include "Platform/Files/TextLines.h"

namespace {

constexpr std::int32_t kTempNameLimit = 9999;

}  // namespace

TVantor3D_MeshList::TVantor3D_MeshList(std::string basePath, std::int32_t meshIdLimit,
                                       std::int32_t itemIdLimit)
    : BasePath(std::move(basePath)),
      meshIds_("Mesh", meshIdLimit),
      itemIds_("Mesh item", itemIdLimit) {}

TVantor3D_MeshList::~TVantor3D_MeshList() { ClearMeshList(); }

void TVantor3D_MeshList::InitMeshList(TSarvoScreen* screen,
                                      TVantor3D_TextureIndexOf textureIndexOf) {
  Screen = screen;
  TextureIndexOf = std::move(textureIndexOf);
}

std::int32_t TVantor3D_MeshList::AddMesh(const std::string& fileName) {
  const std::optional<std::int32_t> id = meshIds_.Draw();
  if (!id) return -1;
  // The mesh is listed under its file name before anything is read from the file; the caller does
  // the loading.
  Meshes.push_back(std::make_unique<TVantor3D_Mesh>(*id));
  Meshes.back()->SetFileName(fileName);
  return *id;
}

int TVantor3D_MeshList::IndexOfMeshId(std::int32_t id) const {
  for (int index = MeshCount() - 1; index >= 0; --index) {
    if (Meshes[index]->ID == id) return index;
  }
  return -1;
}

int TVantor3D_MeshList::IndexOfMesh(const std::string& fileName) const {
  for (int index = MeshCount() - 1; index >= 0; --index) {
    if (Meshes[index]->FileName == fileName) return index;
  }
  return -1;
}

int TVantor3D_MeshList::LoadMesh(const std::string& fileName) {
  // Checked before a mesh is added, so a missing file uses up no ID and leaves no entry.
  if (!Platform::ResolveExistingPath(BasePath, fileName)) return -1;
  const std::int32_t id = AddMesh(fileName);
  if (id < 0) return -1;
  // An ID is not a position in the list, so it is turned into an index before the mesh is used.
  const int index = IndexOfMeshId(id);
  try {
    if (Meshes[index]->LoadMeshFile(BasePath, fileName)) return index;
  } catch (const EVantor3DConvertError& error) {
    WriteLog("Mesh " + fileName + " could not be read: " + error.what());
  }
  return -1;
}

int TVantor3D_MeshList::GetMesh(const std::string& fileName) {
  // The name is compared exactly, case included. A mesh already listed is returned as it is, so
  // vertex buffers are built only after a fresh load.
  const int known = IndexOfMesh(fileName);
  if (known >= 0) return known;
  const int index = LoadMesh(fileName);
  if (index < 0) return -1;
  TVantor3D_Mesh& mesh = *Meshes[index];
  for (int level = 0; level < mesh.LodCount(); ++level) {
    // A level without a buffer is only logged. The mesh stays usable, and its other levels can
    // still be drawn.
    if (!mesh.Levels[level].Object->BuildObjectBuffer(Screen)) {
      WriteLog("Mesh " + fileName + ": level " + std::to_string(level) +
               " has no vertex buffer and is not drawn");
    }
  }
  return index;
}

TVantor3D_Mesh* TVantor3D_MeshList::MeshAt(int index) const {
  if (index >= 0 && index < MeshCount()) return Meshes[index].get();
  // An index of -1 is what a failed mesh lookup gives and was dealt with there, so it passes
  // without a second message.
  if (index != -1) WriteLog("Mesh index " + std::to_string(index) + " is outside the mesh list");
  return nullptr;
}

TVantor3D_MeshInfo* TVantor3D_MeshList::MeshItemAt(int index) const {
  if (index >= 0 && index < MeshItemCount()) return Items[index].get();
  WriteLog("Mesh item index " + std::to_string(index) + " is outside the mesh item list");
  return nullptr;
}

std::int32_t TVantor3D_MeshList::TextureIndex(const std::string& name) const {
  return TextureIndexOf ? TextureIndexOf(name) : -1;
}

bool TVantor3D_MeshList::DrawIdOfNewItem() {
  TVantor3D_MeshInfo& item = *Items.back();
  const std::optional<std::int32_t> id = itemIds_.Draw(item.ID);
  if (!id) {
    // This destroys the item, so a caller holding a reference to it must return at once when the
    // result is false.
    Items.pop_back();
    return false;
  }
  item.ID = *id;
  return true;
}

void TVantor3D_MeshList::BindItem(TVantor3D_MeshInfo& item) const {
  item.BindMeshItem(item.TextureIndex >= 0, MeshAt(item.MeshIndex));
}

int TVantor3D_MeshList::AddMeshItem(const std::string& name, const std::string& textureName,
                                    const std::string& meshFileName) {
  const int index = MeshItemCount();
  // The index serves as a provisional ID until the final one is drawn. The item lives on the heap,
  // so the reference below stays valid if the list grows.
  Items.push_back(std::make_unique<TVantor3D_MeshInfo>(name, index));
  TVantor3D_MeshInfo& item = *Items.back();
  item.Physics = Physics;
  item.MeshFileName = meshFileName;
  item.MeshIndex = GetMesh(meshFileName);
  item.TextureName = textureName;
  item.TextureIndex = TextureIndex(textureName);
  if (!DrawIdOfNewItem()) return -1;
  BindItem(item);
  return index;
}

int TVantor3D_MeshList::AddMeshItemFromString(const std::string& line) {
  const int index = MeshItemCount();
  const std::string name = "$Temp" + std::to_string(Random(kTempNameLimit));
  Items.push_back(std::make_unique<TVantor3D_MeshInfo>(name, 0));
  TVantor3D_MeshInfo& item = *Items.back();
  // Set before the line is read, because creating the body at the end needs the physics world.
  item.Physics = Physics;
  try {
    item.LoadFromString(line);
  } catch (...) {
    itemIds_.Hold(item.ID);  // the item stays in the list with the ID it was made with
    throw;
  }
  item.MeshIndex = GetMesh(item.MeshFileName);
  item.TextureIndex = TextureIndex(item.TextureName);
  // The ID is settled before the body is made, so an item that leaves the list for want of an ID
  // never had one.
  if (!DrawIdOfNewItem()) return -1;
  BindItem(item);
  // Here HasCol is the wish read from the line; creating the body replaces it with whether a body
  // exists.
  if (item.HasCol) item.CreateMeshItemBody();
  return index;
}

void TVantor3D_MeshList::ReadMapSection(std::string_view sectionText) {
  const std::vector<std::string> lines = Platform::SplitTextLines(sectionText);
  // The first and last lines are the section's markers and are passed over: of four lines, indexes
  // 1 and 2 are read. Writing i + 1 on the left avoids the wrap-around that size() - 1 would give
  // for an empty list.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    if (!lines[i].empty()) AddMeshItemFromString(lines[i]);
  }
}

void TVantor3D_MeshList::DeleteMeshItem(int index) {
  TVantor3D_MeshInfo* item = MeshItemAt(index);
  if (item == nullptr) return;
  // The body and the ID are given back while the item still exists, since both calls read it.
  // Erasing then moves later items down by one, so indexes kept for them no longer fit.
  item->DestroyMeshItemBody();
  itemIds_.Release(item->ID);
  Items.erase(Items.begin() + index);
}

// Items go first, from the end so that nothing has to shift, and each gives back its own body and
// ID. Only then can the meshes they point to be freed; the mesh IDs are cleared together at the
// end.
void TVantor3D_MeshList::ClearMeshList() {
  while (!Items.empty()) DeleteMeshItem(MeshItemCount() - 1);
  while (!Meshes.empty()) {
    for (TVantor3D_MeshLevel& level : Meshes.back()->Levels) level.Object->ClearObject();
    Meshes.pop_back();
  }
  meshIds_.Clear();
}

void TVantor3D_MeshList::ResolveItemTextures() {
  // Only the index changes; an item is not bound anew here.
  for (const auto& item : Items) item->TextureIndex = TextureIndex(item->TextureName);
}
