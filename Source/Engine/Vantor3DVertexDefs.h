// The three vertex layouts the engine draws from, the builders that fill single vertices of each,
// and the face normal of a triangle. Layouts are packed exactly as the device reads them.
#pragma once

#include <cstdint>

#include "Engine/Vantor3DUtils.h"

class TVantor3D_Model;
class TVantor3D_Object;

// Format codes as the device numbers them.
constexpr std::uint32_t kNormalVertexFormat = 0x152;    // position, normal, diffuse, 1 set
constexpr std::uint32_t kLightmapVertexFormat = 0x242;  // position, diffuse, 2 sets
constexpr std::uint32_t kScreenVertexFormat = 0x144;    // position with rhw, diffuse, 1 set

struct TNormalVertex {
  float x, y, z;
  float nx, ny, nz;
  std::uint32_t color;
  float u, v;
};

struct TLightmapVertex {
  float x, y, z;
  std::uint32_t color;
  float u, v;
  float lu, lv;
};

struct TScreenVertex {
  float x, y, z, rhw;
  std::uint32_t color;
  float u, v;
};

static_assert(sizeof(TNormalVertex) == 36);
static_assert(sizeof(TLightmapVertex) == 32);
static_assert(sizeof(TScreenVertex) == 28);

// One entry of the program-wide table of formats; a stride of 0 means none is recorded.
struct TVertexFormatEntry {
  std::uint32_t code;
  std::uint32_t stride;
};

// Fills the table once; later calls change nothing.
void InitVertexFormats();
// The table's stride for a code, 0 for a code without one or not in the table.
std::uint32_t VertexFormatStride(std::uint32_t code);

// Writes position, color and u, v; the normal stays as it was.
void MakeNormalVertex(std::uint32_t color, TNormalVertex& out, float x, float y, float z, float u,
                      float v);
void MakeLightmapVertex(std::uint32_t color, TLightmapVertex& out, float x, float y, float z,
                        float u, float v, float lu, float lv);
// Screen quads always sit at depth 1 with rhw 1, whatever z the caller passes.
void MakeScreenVertex(std::uint32_t color, TScreenVertex& out, float x, float y, float z, float u,
                      float v);

// (C - A) x (B - A), not normalized: its length is twice the triangle's area.
void FaceNormal(const TVector3& a, const TVector3& b, const TVector3& c, TVector3& out);

// Rewrites a built object's vertex buffer from its positions turned by the model's bones, each
// triangle with its own face normal. Only objects with normal vertices can be posed; bone entries
// naming no position are passed over. False when nothing was written.
bool PoseObject(TVantor3D_Object& object, const TVantor3D_Model& model);
