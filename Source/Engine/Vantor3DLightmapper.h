// The lightmapper: after a map has loaded (engine option 12) it bakes the static lighting of the
// map's lights into one lightmap texture per static object, a square cell of lumels per
// triangle, with a linear falloff and shadow rays against all static triangles, then blurs the
// lightmap and rebuilds the object's vertex buffer with the new lightmap coordinates.
// Lumels are lit on worker threads; texels are written on the main thread in triangle order,
// between window messages, so a bake gives the same texels whatever the number of threads.
// Depends on the static geometry, the lights, the texture manager, the texel routines and the
// shadow rays.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Vantor3DShadowRays.h"
#include "Engine/Vantor3DUtils.h"

class TSarvoPrimitives;
class TSarvoScreen;
class TVantor3D_Geometry;
class TVantor3D_Lights;
class TVantor3D_PendingMessages;
class TVantor3D_Textures;
namespace Platform {
class Form;
class GfxTexture;
}  // namespace Platform

// One baked triangle: where it came from, its projection onto the plane of its dominant axis
// and its corners.
struct LightmapWorkTriangle {
  std::int32_t ObjectIndex = 0;
  std::int32_t TriangleIndex = 0;
  std::int32_t Axis = 3;  // 1 = x dominant (planar y, z), 2 = y (x, z), 3 = z (x, y)
  float UMinimum = 0, UMaximum = 0, VMinimum = 0, VMaximum = 0;
  std::array<float, 3> U{};  // each corner's planar u, normalized to 0..1 within the bounds
  std::array<float, 3> V{};
  std::array<TVector3, 3> Corners;
  TVector3 Normal;  // unit face normal
};

struct TVantor3D_LumelColor {
  float Red = 0, Green = 0, Blue = 0;
};

// What the lumels read of a light, taken when the bake starts.
struct TVantor3D_LumelLight {
  TVector3 Position;
  float Radius = 0;
  float Red = 0, Green = 0, Blue = 0;
  float Brightness = 0;
  bool CastShadows = false;
};

// The lit texels of one cell, red, green and blue, for s = 1 .. L - 1 (outer) and
// t = 1 .. L - 1 (inner).
using TVantor3D_LumelTexels = std::vector<std::array<std::uint8_t, 3>>;

class TVantor3D_Lightmapper {
 public:
  // The primitives component it makes belongs to the window; nothing draws with it.
  explicit TVantor3D_Lightmapper(Platform::Form* owner);
  ~TVantor3D_Lightmapper();
  TVantor3D_Lightmapper(const TVantor3D_Lightmapper&) = delete;
  TVantor3D_Lightmapper& operator=(const TVantor3D_Lightmapper&) = delete;

  void Init(TVantor3D_Lights* lights, TVantor3D_Geometry* geometry, TSarvoScreen* screen,
            TVantor3D_Textures* textures);
  // Bakes every static object in index order. Without lights there is nothing to bake from, and
  // every object keeps the lightmap it has.
  void Bake();

  // The grid of w x h cells (powers of two) for the triangles at lumel size L; false when the
  // object does not fit into about 1024 texels a side.
  static bool FitLightmap(int triangleCount, int lumelSize, int& width, int& height);
  static void ProjectTriangle(LightmapWorkTriangle& record);
  // The lights within reach of an object whose first position and radius are given.
  static std::vector<TVantor3D_LumelLight> CollectLights(
      const std::vector<TVantor3D_LumelLight>& lights, const TVector3& firstPosition, float radius);
  // The texels of the triangle's cell; shadows may be null when no light casts them.
  void LightTriangle(const LightmapWorkTriangle& record, int lumelSize,
                     const std::vector<TVantor3D_LumelLight>& nearLights,
                     const TVantor3D_ShadowSearch* shadows, TVantor3D_LumelTexels& texels) const;

  const std::vector<LightmapWorkTriangle>& WorkTriangles() const { return workTriangles_; }

  // The settings; nothing in the game changes them.
  TVantor3D_LumelColor MinimumColor;  // start and floor of every lumel
  bool ShadowsOn = true;
  std::int32_t FixedLumelSize = 16;
  bool UseFixedLumelSize = false;
  bool BlurOn = true;
  std::int32_t BlurCount = 1;  // the blur runs BlurCount + 1 times
  // How the shadow rays are answered, and the worker threads (0: one per core).
  TVantor3D_ShadowStructure ShadowStructure = TVantor3D_ShadowStructure::Embree;
  int WorkerThreads = 0;

 private:
  void BakeObject(int index, int& lightmapNumber, const std::vector<TVantor3D_LumelLight>& lights,
                  const TVantor3D_ShadowSearch* shadows, TVantor3D_PendingMessages& messages);
  // The handle of the lightmap slot of that name, emptied for a new texture; -1 when there is
  // none to be had.
  std::int32_t LightmapSlot(const std::string& name);
  LightmapWorkTriangle& AddWorkTriangle(int object, int triangle,
                                        const std::array<TVector3, 3>& corners);
  std::vector<TVantor3D_LumelLight> SnapshotLights() const;

  TVantor3D_Geometry* geometry_ = nullptr;
  TVantor3D_Lights* lights_ = nullptr;
  TVantor3D_Textures* textures_ = nullptr;
  TSarvoScreen* screen_ = nullptr;
  std::unique_ptr<TSarvoPrimitives> primitives_;
  std::vector<LightmapWorkTriangle> workTriangles_;
};

// Writes a cell's lit texels at (cx + s, cy + t), then copies its border texels outwards, each
// copy opaque; copies landing outside the texture are skipped. Nothing without a texture.
void WriteLightmapCell(Platform::GfxTexture* texture, int cx, int cy, int lumelSize,
                       const TVantor3D_LumelTexels& texels);
