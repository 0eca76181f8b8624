/*
 * Keeps a map's static objects next to its mesh list, and supplies collision triangles and physics
 * items from them. InitGeometry comes first, because ReadMapSection builds buffers with Screen;
 * ResolveTextures follows once the objects are read. An object's id is not its position in
 * Objects, so IndexOfObjectId translates between them.
 */
#include "Engine/Vantor3DGeometry.h"

#include "Engine/Vantor3DDefaultActor.h"
#include "Engine/Vantor3DLog.h"

TVantor3D_Geometry::TVantor3D_Geometry(const std::string& basePath, std::int32_t objectIdLimit)
    : meshList_(std::make_unique<TVantor3D_MeshList>(basePath)),
      objectIds_("Static object", objectIdLimit) {}

TVantor3D_Geometry::~TVantor3D_Geometry() = default;

void TVantor3D_Geometry::InitGeometry(TSarvoScreen* screen,
                                      TVantor3D_TextureIndexOf textureIndexOf) {
  Screen = screen;
  // Copied here before the parameter is moved into the mesh list on the next step.
  TextureIndexOf = textureIndexOf;
  meshList_->InitMeshList(screen, std::move(textureIndexOf));
}

std::int32_t TVantor3D_Geometry::AddObject(const std::string& name) {
  const std::optional<std::int32_t> id = objectIds_.Draw();
  // When no id can be drawn, nothing is added and the caller gets -1.
  if (!id) return -1;
  Objects.push_back(std::make_unique<TVantor3D_Object>(*id, true));
  Objects.back()->Name = name;
  return *id;
}

int TVantor3D_Geometry::IndexOfObjectId(std::int32_t id) const {
  // Searching from the end finds a newly added object at the first comparison.
  for (int index = ObjectCount() - 1; index >= 0; --index) {
    if (Objects[index]->ID == id) return index;
  }
  return -1;
}

TVantor3D_Object* TVantor3D_Geometry::ObjectAt(int index) const {
  if (index >= 0 && index < ObjectCount()) return Objects[index].get();
  WriteLog("Object index " + std::to_string(index) + " is outside the object list");
  return nullptr;
}

void TVantor3D_Geometry::ReadMapSection(std::string_view sectionText) {
  const std::int32_t id = AddObject("");
  if (id < 0) return;
  // The lookup can't fail here, since AddObject has just appended this id.
  TVantor3D_Object& object = *Objects[IndexOfObjectId(id)];
  object.LoadObjectSection(sectionText, "{?OBJECT");
  object.BuildObjectBuffer(Screen);
}

std::int32_t TVantor3D_Geometry::TextureIndex(const std::string& name) const {
  // Without a lookup function, names resolve to -1.
  return TextureIndexOf ? TextureIndexOf(name) : -1;
}

void TVantor3D_Geometry::ResolveTextures() {
  for (const auto& object : Objects) {
    object->TextureIndex = TextureIndex(object->TextureName);
    object->LightmapIndex = TextureIndex(object->LightmapName);
  }
  meshList_->ResolveItemTextures();
}

void TVantor3D_Geometry::ClearGeometry() {
  while (!Objects.empty()) {
    Objects.back()->ClearObject();
    Objects.pop_back();
  }
  // The ids are cleared only after the objects that carry them are gone.
  objectIds_.Clear();
  meshList_->ClearMeshList();
}

void TVantor3D_Geometry::ForEachCollidableTriangle(const TriangleSink& add) const {
  for (const auto& object : Objects) {
    if (!object->Collidable) continue;
    for (const TVantor3D_Triangle& triangle : object->Triangles) {
      // Checked before the corners are used as indices into Positions.
      if (!object->TriangleIsValid(triangle)) continue;
      const auto& [c0, c1, c2] = triangle.Corners;
      add(object->Positions[c0.PositionIndex], object->Positions[c1.PositionIndex],
          object->Positions[c2.PositionIndex]);
    }
  }
}

// The pointers are borrowed: the mesh list still owns the items, so the result must not outlive
// them.
std::vector<TVantor3D_PhysicsItem*> TVantor3D_Geometry::BodyItems() const {
  std::vector<TVantor3D_PhysicsItem*> items;
  for (const auto& item : meshList_->Items) items.push_back(item.get());
  return items;
}
