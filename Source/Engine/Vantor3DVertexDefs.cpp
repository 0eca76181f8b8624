/*
 * Fills single vertices, looks up strides by format code and poses built objects on the CPU.
 * PoseObject ties the parts together: it turns a copy of the object's positions by the model's
 * bones, then writes vertices carrying FaceNormal results into the locked buffer through
 * MakeNormalVertex. The stride table is shared program-wide, and lookups answer 0 until
 * InitVertexFormats has run.
 */
#include "Engine/Vantor3DVertexDefs.h"

#include <array>
#include <cstring>
#include <vector>

#include "Engine/Vantor3DModels.h"
#include "Engine/Vantor3DObject.h"
#include "Platform/Gfx/GfxVertexBuffer.h"

namespace {

std::array<TVertexFormatEntry, 4> formatTable{};
bool formatTableFilled = false;

}  // namespace

void InitVertexFormats() {
  if (formatTableFilled) return;
  formatTable = {{{kNormalVertexFormat, 36}, {kLightmapVertexFormat, 32}, {0x342, 40}, {0x302, 0}}};
  formatTableFilled = true;
}

std::uint32_t VertexFormatStride(std::uint32_t code) {
  for (const TVertexFormatEntry& entry : formatTable) {
    if (formatTableFilled && entry.code == code) return entry.stride;
  }
  return 0;
}

void MakeNormalVertex(std::uint32_t color, TNormalVertex& out, float x, float y, float z, float u,
                      float v) {
  out.x = x;
  out.y = y;
  out.z = z;
  out.color = color;
  out.u = u;
  out.v = v;
}

void MakeLightmapVertex(std::uint32_t color, TLightmapVertex& out, float x, float y, float z,
                        float u, float v, float lu, float lv) {
  out = {x, y, z, color, u, v, lu, lv};
}

void MakeScreenVertex(std::uint32_t color, TScreenVertex& out, float x, float y, float /*z*/,
                      float u, float v) {
  out = {x, y, 1.0f, 1.0f, color, u, v};
}

void FaceNormal(const TVector3& a, const TVector3& b, const TVector3& c, TVector3& out) {
  out = Cross(c - a, b - a);
}

bool PoseObject(TVantor3D_Object& object, const TVantor3D_Model& model) {
  if (!object.Built || object.Lightmapped || !object.VertexBuffer) return false;
  // Turning a copy leaves object.Positions unposed, so poses do not add up from call to call.
  // Within one call, a position listed by several bones is turned by each in model order, starting
  // from the previous result.
  std::vector<TVector3> posed = object.Positions;
  const auto count = static_cast<std::int32_t>(posed.size());
  for (const auto& bone : model.Bones) {
    for (const TVantor3D_Bone::VertexEntry& entry : bone->Vertices) {
      if (entry.PositionIndex < 0 || entry.PositionIndex >= count) continue;
      TVector3& position = posed[entry.PositionIndex];
      RotatePointAround(bone->Position, position, bone->Rotation, position);
    }
  }
  void* data = nullptr;
  if (object.VertexBuffer->Lock(0, 0, &data, 0) != Platform::GfxResult::Ok) return false;
  auto* bytes = static_cast<std::uint8_t*>(data);
  for (const TVantor3D_Triangle& triangle : object.Triangles) {
    if (!object.TriangleIsValid(triangle)) continue;
    const auto& [c0, c1, c2] = triangle.Corners;
    TVector3 normal;
    // Passing the corners last to first sets the normal's sign: (0,0,0), (1,0,0), (0,1,0) give
    // (0,0,1), where first to last would give (0,0,-1).
    FaceNormal(posed[c2.PositionIndex], posed[c1.PositionIndex], posed[c0.PositionIndex], normal);
    for (const TVantor3D_Corner& corner : triangle.Corners) {
      const TVector3& p = posed[corner.PositionIndex];
      TNormalVertex vertex{0, 0, 0, normal.x, normal.y, normal.z, 0, 0, 0};
      MakeNormalVertex(object.Color, vertex, p.x, p.y, p.z, corner.u, corner.v);
      std::memcpy(bytes, &vertex, sizeof vertex);
      // Moves on only after a write, so skipped triangles leave no gap; each valid one fills 3 *
      // 36 = 108 bytes.
      bytes += sizeof vertex;
    }
  }
  object.VertexBuffer->Unlock();
  return true;
}
