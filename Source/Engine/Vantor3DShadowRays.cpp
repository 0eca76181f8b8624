/*
 * Flattens the static geometry into a list of objects and a list of triangles, then answers from
 * them whether anything blocks the way from a light to a lumel. Each object owns one unbroken run
 * of the triangle list, because a triangle always goes to the object added last. The plain search
 * uses the object's sphere to pass over whole runs before it tests single triangles. It keeps a
 * reference to the scene, so the scene must outlive it.
 */
#include "Engine/Vantor3DShadowRays.h"

#include "Engine/Vantor3DEmbreeShadows.h"
#include "Engine/Vantor3DGeometry.h"

TVantor3D_ShadowScene TVantor3D_ShadowScene::FromGeometry(const TVantor3D_Geometry& geometry) {
  TVantor3D_ShadowScene scene;
  for (const auto& object : geometry.Objects) {
    // An object without positions is still added, so that scene indices stay equal to the places
    // in geometry.Objects.
    scene.AddObject(object->Positions.empty() ? TVector3{} : object->Positions[0], object->Radius);
    for (std::size_t index = 0; index < object->Triangles.size(); ++index) {
      const TVantor3D_Triangle& triangle = object->Triangles[index];
      if (!object->TriangleIsValid(triangle)) continue;
      std::array<TVector3, 3> corners;
      for (int k = 0; k < 3; ++k) {
        corners[k] = object->Positions[static_cast<std::size_t>(triangle.Corners[k].PositionIndex)];
      }
      // Passes on the index in the object's own list, not a running count: if triangle 1 of three
      // is invalid, the scene holds 0 and 2, and a caller's litTriangle still matches.
      scene.AddTriangle(static_cast<int>(index), corners);
    }
  }
  return scene;
}

int TVantor3D_ShadowScene::AddObject(const TVector3& firstPosition, float radius) {
  // The run starts at the current end of the triangle list and is empty until AddTriangle extends
  // it.
  objects_.push_back({firstPosition, radius, triangles_.size(), 0});
  return static_cast<int>(objects_.size()) - 1;
}

void TVantor3D_ShadowScene::AddTriangle(int triangle, const std::array<TVector3, 3>& corners) {
  // Without an object there is no run to extend, and back() on an empty list would be undefined.
  if (objects_.empty()) return;
  triangles_.push_back({corners, PolygonPlane(corners.data()),
                        static_cast<std::int32_t>(objects_.size()) - 1, triangle});
  ++objects_.back().TriangleCount;
}

bool TVantor3D_ShadowScene::RayReachesObject(int object, const TVector3& light,
                                             const TVector3& lumel) const {
  const TVantor3D_ShadowObject& sphere = objects_[static_cast<std::size_t>(object)];
  return RayHitsSphere(light, lumel - light, sphere.FirstPosition, sphere.Radius);
}

bool TVantor3D_ShadowScene::TriangleBlocks(int triangle, const TVector3& light,
                                           const TVector3& lumel) const {
  const TVantor3D_ShadowTriangle& blocker = triangles_[static_cast<std::size_t>(triangle)];
  const TVector3 segment[2] = {light, lumel};
  return SegmentCrossesPolygon(blocker.Corners.data(), 3, blocker.Plane, segment);
}

bool TVantor3D_PlainShadowSearch::InShadow(const TVector3& light, const TVector3& lumel,
                                           int litObject, int litTriangle) const {
  const auto& objects = scene_.Objects();
  const auto& triangles = scene_.Triangles();
  for (std::size_t object = 0; object < objects.size(); ++object) {
    if (!scene_.RayReachesObject(static_cast<int>(object), light, lumel)) continue;
    const std::size_t end = objects[object].FirstTriangle + objects[object].TriangleCount;
    for (std::size_t index = objects[object].FirstTriangle; index < end; ++index) {
      const TVantor3D_ShadowTriangle& triangle = triangles[index];
      // Both numbers are compared because triangle indices start again at 0 in each object.
      if (triangle.Object == litObject && triangle.Triangle == litTriangle) continue;
      if (scene_.TriangleBlocks(static_cast<int>(index), light, lumel)) return true;
    }
  }
  return false;
}

std::unique_ptr<TVantor3D_ShadowSearch> MakeShadowSearch(TVantor3D_ShadowStructure structure,
                                                         const TVantor3D_ShadowScene& scene) {
  if (structure == TVantor3D_ShadowStructure::Embree) {
    return std::make_unique<TVantor3D_EmbreeShadowSearch>(scene);
  }
  return std::make_unique<TVantor3D_PlainShadowSearch>(scene);
}
