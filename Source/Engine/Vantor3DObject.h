// One unit of triangle geometry: positions, triangles whose corners name positions and carry
// texture and lightmap coordinates, render settings, and the vertex buffer built from them.
// Static objects come from a map's "{?OBJECT" sections (world coordinates, lightmap vertices);
// mesh levels from a mesh file's "{?MESH" sections (own coordinates, vertices with normals).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Vantor3DUtils.h"

class TSarvoScreen;
namespace Platform {
class GfxVertexBuffer;
}

struct TVantor3D_Corner {
  std::int32_t PositionIndex = 0;
  float u = 0;
  float v = 0;
  float lu = 0;
  float lv = 0;
};

struct TVantor3D_Triangle {
  std::array<TVantor3D_Corner, 3> Corners;
};

// Corner text such as V12(100000,50000): the position index after "V", then two numbers read into
// first and second (u, v or lu, lv). An index or number the text lacks keeps its value.
// Throws EVantor3DConvertError for a "V" without digits or bad number text.
void StrToCorner(std::string_view text, std::int32_t& index, float& first, float& second);

class TVantor3D_Object {
 public:
  static constexpr std::uint32_t kLightmappedVertexSize = 32;
  static constexpr std::uint32_t kNormalVertexSize = 36;

  TVantor3D_Object(std::int32_t id, bool lightmapped);
  ~TVantor3D_Object();
  TVantor3D_Object(const TVantor3D_Object&) = delete;
  TVantor3D_Object& operator=(const TVantor3D_Object&) = delete;

  // Render settings back to their defaults; geometry, names and buffer stay.
  void ResetObject();
  void ClearObject();

  std::int32_t GetID() const { return ID; }
  void SetID(std::int32_t id) { ID = id; }
  std::int32_t ObjectTriangleCount() const { return TriangleCount; }
  bool IsObjectRenderable() const { return Renderable && Built; }

  void AddPosition(float x, float y, float z);
  void AddTriangle(const TVantor3D_Corner& c0, const TVantor3D_Corner& c1,
                   const TVantor3D_Corner& c2);
  // Radius about the origin, and the bounding sphere that culling tests use (the tighter of the
  // spheres about the positions' box center and about the origin), since a sphere about the
  // first position need not hold the object.
  void ComputeRadius();

  // Reads an object section (marker line to "END}") into the object without clearing it. A
  // conversion error passes through with what was read so far kept.
  bool LoadObjectSection(std::string_view sectionText, std::string_view marker);
  // Normals, then a new vertex buffer of three vertices per triangle. Triangles with a corner
  // outside the positions are left out (and logged); with none left the build fails.
  bool BuildObjectBuffer(TSarvoScreen* screen);

  // Each position's sum of the (unnormalized) face normals of the triangles that use it.
  std::vector<TVector3> AccumulatedNormals() const;
  // Whether every corner of the triangle names a position.
  bool TriangleIsValid(const TVantor3D_Triangle& triangle) const;
  std::uint32_t VertexSize() const {
    return Lightmapped ? kLightmappedVertexSize : kNormalVertexSize;
  }

  std::int32_t ID;
  bool Built = false;
  std::int32_t TriangleCount = 0;  // triangles in the buffer at the last build
  bool Lightmapped;
  std::string Name;
  bool Renderable = true;
  bool Collidable = true;
  std::int32_t Cull = 2;  // device cull mode: 1 none, 2 clockwise, 3 counter-clockwise
  std::int32_t TextureIndex = -1;
  std::string TextureName;
  std::int32_t LightmapIndex = -1;
  std::string LightmapName;
  std::int32_t LumelSize = 16;
  bool DarkEdges = false;
  std::uint32_t Color = 0xFFFFFFFF;
  std::vector<TVector3> Positions;
  std::vector<TVantor3D_Triangle> Triangles;
  std::unique_ptr<Platform::GfxVertexBuffer> VertexBuffer;
  float Radius = 0;
  TVector3 BoundingCenter;
  float BoundingRadius = 0;

 private:
  void WriteVertices(void* data, const std::vector<TVector3>& normals) const;
};
