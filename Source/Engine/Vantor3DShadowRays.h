// The lightmapper's shadow rays: the static triangles as the rays see them, the test of one ray
// against one object and one triangle, and the search over the whole scene in object and
// triangle order. Search structures answer exactly what that search answers, only faster.
// Depends on the static geometry (read once, when the scene is made) and the utility routines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Vantor3DUtils.h"

class TVantor3D_Geometry;

// A static object's sphere that a ray must pass through before its triangles are tested: the
// object's first position and its Radius (about the origin, so the sphere need not hold it).
struct TVantor3D_ShadowObject {
  TVector3 FirstPosition;
  float Radius = 0;
  std::size_t FirstTriangle = 0;  // the object's triangles in the scene's list
  std::size_t TriangleCount = 0;
};

struct TVantor3D_ShadowTriangle {
  std::array<TVector3, 3> Corners;
  TPolygonPlane Plane;  // of the corners, as the crossing test computes it
  std::int32_t Object = 0;
  std::int32_t Triangle = 0;  // index in the object's triangle list
};

// Every static triangle in object order, then triangle order. Triangles with a corner outside
// their object's positions are left out, as the object's vertex buffer leaves them out.
class TVantor3D_ShadowScene {
 public:
  static TVantor3D_ShadowScene FromGeometry(const TVantor3D_Geometry& geometry);

  // Appends an object, then its triangles one by one (each to the object added last); the object
  // index is its place in the list.
  int AddObject(const TVector3& firstPosition, float radius);
  void AddTriangle(int triangle, const std::array<TVector3, 3>& corners);

  // Whether the line from the light through the lumel passes the object's sphere.
  bool RayReachesObject(int object, const TVector3& light, const TVector3& lumel) const;
  // Whether the segment from the light to the lumel crosses the triangle's plane inside it.
  bool TriangleBlocks(int triangle, const TVector3& light, const TVector3& lumel) const;

  const std::vector<TVantor3D_ShadowObject>& Objects() const { return objects_; }
  const std::vector<TVantor3D_ShadowTriangle>& Triangles() const { return triangles_; }

 private:
  std::vector<TVantor3D_ShadowObject> objects_;
  std::vector<TVantor3D_ShadowTriangle> triangles_;
};

// Answers whether a lumel of one triangle lies in the shadow of another triangle for a light.
// Safe to call from several threads at once.
class TVantor3D_ShadowSearch {
 public:
  virtual ~TVantor3D_ShadowSearch() = default;
  virtual bool InShadow(const TVector3& light, const TVector3& lumel, int litObject,
                        int litTriangle) const = 0;
};

// Every triangle of every object whose sphere the line passes, in order, up to the first that
// blocks the segment; the lit triangle itself never counts.
class TVantor3D_PlainShadowSearch : public TVantor3D_ShadowSearch {
 public:
  explicit TVantor3D_PlainShadowSearch(const TVantor3D_ShadowScene& scene) : scene_(scene) {}
  bool InShadow(const TVector3& light, const TVector3& lumel, int litObject,
                int litTriangle) const override;

 private:
  const TVantor3D_ShadowScene& scene_;
};

// The structures a bake can answer its shadow rays with.
enum class TVantor3D_ShadowStructure { Plain, Embree };

std::unique_ptr<TVantor3D_ShadowSearch> MakeShadowSearch(TVantor3D_ShadowStructure structure,
                                                         const TVantor3D_ShadowScene& scene);
