#include "Engine/Vantor3DMeshInfo.h"

#include <algorithm>

#include "Engine/Vantor3DMesh.h"
#include "Platform/Physics/PhysicsBody.h"

TVantor3D_MeshInfo::TVantor3D_MeshInfo(const std::string& name, std::int32_t id) {
  Name = name;
  ID = id;
  MatrixIdentity(Matrix);
}

TVantor3D_MeshInfo::~TVantor3D_MeshInfo() = default;

void TVantor3D_MeshInfo::ApplyPair(std::string_view key, std::string_view value) {
  // Pairs shared with other kinds of item are taken by the base class; only what it declines is
  // compared here. A key unknown to both is ignored.
  if (ApplyCommonPair("mesh", key, value)) return;
  if (key == "meshfile") {
    MeshFileName = value;
  } else if (key == "texture") {
    TextureName = value;
  } else if (key == "mass") {
    Mass = StrToFixed(value);
  } else if (key == "hascol") {
    HasCol = StrToBool(value);
  } else if (key == "fixedpos") {
    FixedPos = StrToBool(value);
  } else if (key == "pyxyz") {
    StrToVec3(value, Collision.x, Collision.y, Collision.z);
  } else if (key == "pyparam") {
    // The first component is the mass, so this pair and "mass" write the same field and the later
    // one in the line wins.
    StrToVec3(value, Mass, Collision.radius, Collision.height);
  } else if (key == "coltype") {
    // Only the low byte is kept, to fit the field: -1 is stored as 255 and 257 as 1.
    ColType = static_cast<std::uint8_t>(StrToInt(value) & 0xFF);
  } else if (key == "freeze") {
    Freeze = StrToBool(value);
  }
}

void TVantor3D_MeshInfo::LoadFromString(std::string_view line) {
  ForEachMeshItemPair(
      line, [this](std::string_view key, std::string_view value) { ApplyPair(key, value); });
}

void TVantor3D_MeshInfo::SaveToString(std::string& line) const {
  line.clear();
  AppendItemPair(line, "Mesh", Name);
  AppendItemPair(line, "MeshFile", MeshFileName);
  AppendItemPair(line, "Texture", TextureName);
  AppendItemPair(line, "Pos", Vec3ToStr(Position));
  AppendItemPair(line, "Rot", Vec3ToStr(Rotation));
  AppendItemPair(line, "Scale", Vec3ToStr(Scale));
  AppendItemPair(line, "Mass", FixedToStr(Mass));
  AppendItemPair(line, "HasCol", BoolToStr(HasCol, true));
  AppendItemPair(line, "FixedPos", BoolToStr(FixedPos, true));
  AppendItemPair(line, "PyXYZ", Vec3ToStr(Collision.x, Collision.y, Collision.z));
  AppendItemPair(line, "PyParam", Vec3ToStr(Mass, Collision.radius, Collision.height));
  AppendItemPair(line, "ColType", std::to_string(ColType));
  AppendItemPair(line, "Freeze", BoolToStr(Freeze, true));
}

void TVantor3D_MeshInfo::BuildWorldMatrix(TMatrix& out) const {
  MakeWorldMatrix(Position, Rotation, Scale, out);
}

void TVantor3D_MeshInfo::GetWorldMatrix(TMatrix& out) const {
  if (HasCol || PlacedByOwner) {
    out = Matrix;
  } else {
    BuildWorldMatrix(out);
  }
}

void TVantor3D_MeshInfo::SetMeshItemPosRot(const TVector3& position, const TVector3& rotation) {
  Position = position;
  Rotation = rotation;
  // The stored matrix is rebuilt first because the body is given that same matrix; skipping the
  // body would leave it at the old place.
  BuildWorldMatrix(Matrix);
  if (HasCol && Body != nullptr) Body->SetMatrix(Matrix);
}

bool TVantor3D_MeshInfo::BindMeshItem(bool hasTexture, const TVantor3D_Mesh* mesh) {
  // The mesh is kept even when the texture is missing, so radii and hull points still work for an
  // item that is not bound.
  Mesh = mesh;
  Bound = hasTexture && mesh != nullptr;
  return Bound;
}

float TVantor3D_MeshInfo::MeshItemLodRadius(int level) const {
  if (Mesh == nullptr || level < 0 || level >= Mesh->LodCount()) return 0;
  // The largest scale component keeps the sphere around an unevenly scaled mesh: radius 2 with
  // scale (1, 3, 2) gives 6.
  return Mesh->Levels[level].Radius * std::max({Scale.x, Scale.y, Scale.z});
}

void TVantor3D_MeshInfo::CreateMeshItemBody() {
  // Any earlier body goes first, so that Body afterwards tells whether this call produced one.
  DestroyMeshItemBody();
  if (ColType != ctNone && Physics != nullptr) Physics->CreateBody(*this);
  // HasCol makes the stored matrix the drawn one; an item that got no body keeps being drawn
  // at its own position and rotation.
  HasCol = Body != nullptr;
}

void TVantor3D_MeshInfo::DestroyMeshItemBody() {
  if (Body == nullptr || Physics == nullptr) return;
  Physics->DestroyBody(*this);
  Body = nullptr;
}

std::vector<TVector3> TVantor3D_MeshInfo::HullPoints() const {
  if (Mesh == nullptr || Mesh->Levels.empty()) return {};
  const std::vector<TVector3>& positions = Mesh->Levels.front().Object->Positions;
  // The first position is left out of the hull, so five positions give four points, and a list of
  // one or none gives an empty result.
  if (positions.size() < 2) return {};
  return {positions.begin() + 1, positions.end()};
}
