#include "Engine/Vantor3DObject.h"

#include <algorithm>
#include <cstring>

#include "Base/TextRules.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DVertexDefs.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Files/TextLines.h"
#include "Platform/Gfx/GfxDevice.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Calls visit for every ";"-ended entry of the value; text after the last ";" is not an entry.
template <class Visit>
void ForEachEntry(std::string_view value, Visit visit) {
  std::size_t start = 0;
  for (std::size_t end = value.find(';'); end != std::string_view::npos;
       end = value.find(';', start)) {
    visit(value.substr(start, end - start));
    start = end + 1;
  }
}

// What one section carries from line to line: the corner slots of "vertex" and "lmcoor" lines
// and the last position read, which fills components an entry leaves out.
struct SectionState {
  std::array<TVantor3D_Corner, 3> corners{};
  std::array<TVantor3D_Corner, 3> lightmapCorners{};
  TVector3 lastPosition;
};

// The first three corner texts of a value fill the slots: index with u, v or with lu, lv.
void FillCornerSlots(std::string_view value, bool lightmap,
                     std::array<TVantor3D_Corner, 3>& slots) {
  // A line with fewer than three entries leaves the remaining slots as earlier lines set them;
  // entries after the third are ignored.
  std::size_t slot = 0;
  ForEachEntry(value, [&](std::string_view entry) {
    if (slot >= slots.size()) return;
    TVantor3D_Corner& corner = slots[slot++];
    StrToCorner(entry, corner.PositionIndex, lightmap ? corner.lu : corner.u,
                lightmap ? corner.lv : corner.v);
  });
}

void CopyLightmapCoordinates(const std::array<TVantor3D_Corner, 3>& from,
                             std::array<TVantor3D_Corner, 3>& to) {
  for (std::size_t i = 0; i < from.size(); ++i) {
    to[i].lu = from[i].lu;
    to[i].lv = from[i].lv;
  }
}

void ApplyObjectKey(TVantor3D_Object& object, SectionState& state, const std::string& key,
                    const std::string& value) {
  if (key == "object") {
    object.Name = value;
  } else if (key == "texture") {
    object.TextureName = value;
  } else if (key == "renderable") {
    object.Renderable = StrToInt(value) == 1;
  } else if (key == "cull") {
    object.Cull = StrToInt(value);
  } else if (key == "darkedges") {
    object.DarkEdges = StrToInt(value) == 1;
  } else if (key == "lightmap") {
    object.LightmapName = value;
  } else if (key == "vector") {
    ForEachEntry(value, [&](std::string_view entry) {
      StrToVec3(entry, state.lastPosition);
      object.AddPosition(state.lastPosition.x, state.lastPosition.y, state.lastPosition.z);
    });
  } else if (key == "vertex") {
    FillCornerSlots(value, false, state.corners);
    // Works on a copy so that the slots of "vertex" lines keep their own values. The lightmap
    // coordinates come from the latest "lmcoor" line and are used again for each triangle until
    // another one is read.
    std::array<TVantor3D_Corner, 3> corners = state.corners;
    CopyLightmapCoordinates(state.lightmapCorners, corners);
    object.AddTriangle(corners[0], corners[1], corners[2]);
  } else if (key == "lmcoor") {
    FillCornerSlots(value, true, state.lightmapCorners);
    // An "lmcoor" line after its "vertex" line has to change the triangle already stored; without
    // a triangle it just fills the slots for the next one.
    if (!object.Triangles.empty()) {
      CopyLightmapCoordinates(state.lightmapCorners, object.Triangles.back().Corners);
    }
  }
}

}  // namespace

// The digits after the first "V" are the position index: "V12" gives 12. Without a "V" the index
// keeps its value, which is how a slot carries it over. The whole text then goes to StrToVec3 for
// the two coordinates, and its third result is dropped.
void StrToCorner(std::string_view text, std::int32_t& index, float& first, float& second) {
  const std::size_t marker = text.find('V');
  if (marker != std::string_view::npos) {
    std::size_t end = marker + 1;
    while (end < text.size() && IsDigit(text[end])) ++end;
    if (end == marker + 1) {
      throw EVantor3DConvertError("'" + std::string(text) + "' is not a valid corner");
    }
    index = StrToInt(text.substr(marker + 1, end - marker - 1));
  }
  float unused = 0;
  StrToVec3(text, first, second, unused);
}

TVantor3D_Object::TVantor3D_Object(std::int32_t id, bool lightmapped)
    : ID(id), Lightmapped(lightmapped) {
  ResetObject();
}

TVantor3D_Object::~TVantor3D_Object() = default;

// Leaves Positions, Triangles and the vertex buffer alone; ClearObject drops those. TriangleCount
// is the number of valid triangles found by BuildObjectBuffer, not the size of Triangles.
void TVantor3D_Object::ResetObject() {
  Built = false;
  TriangleCount = 0;
  Cull = 2;
  TextureIndex = -1;
  TextureName.clear();
  Color = 0xFFFFFFFF;
}

void TVantor3D_Object::ClearObject() {
  Positions.clear();
  Triangles.clear();
  ResetObject();
  VertexBuffer.reset();
}

void TVantor3D_Object::AddPosition(float x, float y, float z) { Positions.push_back({x, y, z}); }

void TVantor3D_Object::AddTriangle(const TVantor3D_Corner& c0, const TVantor3D_Corner& c1,
                                   const TVantor3D_Corner& c2) {
  Triangles.push_back({{c0, c1, c2}});
}

namespace {

// The largest distance of any position from the point, 0 without positions.
float FarthestDistance(const std::vector<TVector3>& positions, const TVector3& point) {
  float farthest = 0;
  for (const TVector3& position : positions) {
    farthest = std::max(farthest, VecDistance(position, point));
  }
  return farthest;
}

// Half-way between the lowest and highest value on each axis, not the average: x values 0, 1 and
// 10 give 5.
TVector3 BoxCenter(const std::vector<TVector3>& positions) {
  if (positions.empty()) return {};
  TVector3 low = positions.front();
  TVector3 high = positions.front();
  for (const TVector3& p : positions) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  return {(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
}

}  // namespace

// Compares a sphere about the origin with one about the box centre and keeps the smaller for
// bounding. The box centre can lose: for (1, 0, 0), (-0.6, 0.8, 0) and (-0.6, -0.8, 0) it is (0.2,
// 0, 0) with a radius of about 1.13, while the origin gives 1. Positions that no triangle uses
// count too.
void TVantor3D_Object::ComputeRadius() {
  Radius = FarthestDistance(Positions, TVector3{});
  BoundingCenter = BoxCenter(Positions);
  BoundingRadius = FarthestDistance(Positions, BoundingCenter);
  if (Radius < BoundingRadius) {  // the sphere about the origin is the tighter one
    BoundingCenter = {};
    BoundingRadius = Radius;
  }
}

// Lines before the marker are passed over, and the marker is compared after the key step, so
// reading starts with the line behind it. The result turns true at the marker and needs no closing
// line; a line without "=" ends reading and makes it false, but what was already applied stays in
// the object.
bool TVantor3D_Object::LoadObjectSection(std::string_view sectionText, std::string_view marker) {
  SectionState state;
  bool reading = false;
  bool result = false;
  Platform::TextLineReader lines(sectionText);
  std::string_view line;
  while (lines.Next(line)) {
    // The closing line is the one line without "=" that does not spoil the section.
    if (reading && !line.empty() && line != "END}") {
      const std::size_t equals = line.find('=');
      if (equals == std::string_view::npos) {
        reading = false;
        result = false;
      } else {
        ApplyObjectKey(*this, state, Base::LowerCaseAscii(line.substr(0, equals)),
                       std::string(line.substr(equals + 1)));
      }
    }
    if (line == marker) {
      reading = true;
      result = true;
    } else if (line == "END}") {
      reading = false;
    }
  }
  return result;
}

// Indices run from 0 to one less than the number of positions. They are checked at build time, not
// while reading, so "vertex" lines may come before the "vector" lines they refer to.
bool TVantor3D_Object::TriangleIsValid(const TVantor3D_Triangle& triangle) const {
  const auto count = static_cast<std::int32_t>(Positions.size());
  for (const TVantor3D_Corner& corner : triangle.Corners) {
    if (corner.PositionIndex < 0 || corner.PositionIndex >= count) return false;
  }
  return true;
}

std::vector<TVector3> TVantor3D_Object::AccumulatedNormals() const {
  std::vector<TVector3> normals(Positions.size());
  for (const TVantor3D_Triangle& triangle : Triangles) {
    if (!TriangleIsValid(triangle)) continue;
    TVector3 normal;
    const auto& [c0, c1, c2] = triangle.Corners;
    FaceNormal(Positions[c2.PositionIndex], Positions[c1.PositionIndex],
               Positions[c0.PositionIndex], normal);
    for (const TVantor3D_Corner& corner : triangle.Corners) {
      normals[corner.PositionIndex] += normal;
    }
  }
  return normals;
}

void TVantor3D_Object::WriteVertices(void* data, const std::vector<TVector3>& normals) const {
  auto* bytes = static_cast<std::uint8_t*>(data);
  for (const TVantor3D_Triangle& triangle : Triangles) {
    if (!TriangleIsValid(triangle)) continue;
    for (const TVantor3D_Corner& corner : triangle.Corners) {
      const TVector3& p = Positions[corner.PositionIndex];
      if (Lightmapped) {
        TLightmapVertex vertex;
        MakeLightmapVertex(Color, vertex, p.x, p.y, p.z, corner.u, corner.v, corner.lu, corner.lv);
        std::memcpy(bytes, &vertex, sizeof vertex);
      } else {
        const TVector3& n = normals[corner.PositionIndex];
        TNormalVertex vertex{0, 0, 0, n.x, n.y, n.z, 0, 0, 0};
        MakeNormalVertex(Color, vertex, p.x, p.y, p.z, corner.u, corner.v);
        std::memcpy(bytes, &vertex, sizeof vertex);
      }
      bytes += VertexSize();
    }
  }
}

bool TVantor3D_Object::BuildObjectBuffer(TSarvoScreen* screen) {
  // The old buffer goes first, so each failure below leaves the object unbuilt and without a
  // buffer, not with one that no longer fits its triangles.
  Built = false;
  VertexBuffer.reset();
  TriangleCount = 0;
  for (const TVantor3D_Triangle& triangle : Triangles) {
    if (TriangleIsValid(triangle)) ++TriangleCount;
  }
  const std::size_t skipped = Triangles.size() - static_cast<std::size_t>(TriangleCount);
  if (skipped > 0) {
    WriteLog("Object '" + Name + "': " + std::to_string(skipped) +
             " triangle(s) with corners outside the position list left out");
  }
  if (TriangleCount == 0 || screen == nullptr || screen->Device() == nullptr) return false;

  const std::vector<TVector3> normals = AccumulatedNormals();
  const std::uint32_t length = static_cast<std::uint32_t>(TriangleCount) * 3 * VertexSize();
  Platform::GfxResult result = Platform::GfxResult::Ok;
  std::unique_ptr<Platform::GfxVertexBuffer> buffer = screen->Device()->CreateVertexBuffer(
      length, Platform::kGfxUsageWriteOnly,
      Lightmapped ? kLightmapVertexFormat : kNormalVertexFormat, Platform::GfxPool::Managed,
      result);
  if (!buffer || !Platform::GfxSucceeded(result)) return false;
  void* data = nullptr;
  if (!Platform::GfxSucceeded(buffer->Lock(0, 0, &data, 0)) || data == nullptr) return false;
  WriteVertices(data, normals);
  buffer->Unlock();
  // Kept only once filled; when the lock fails, the local pointer frees the buffer.
  VertexBuffer = std::move(buffer);
  ComputeRadius();
  Built = true;
  return true;
}
