// The view frustum of the last applied camera: six planes taken from view x projection, against
// which the renderer culls spheres.
#pragma once

#include <array>

#include "Engine/Vantor3DUtils.h"

struct TVantor3D_Plane {
  float a = 0, b = 0, c = 0, d = 0;  // (a, b, c) of unit length; a point is inside when >= 0
};

class TVantor3D_Frustum {
 public:
  enum TSphereClass { scInside = 0, scIntersecting = 1, scOutside = 2 };

  void CalculatePlanes(const TMatrix& view, const TMatrix& projection);
  // Walks the planes in order: the first plane the sphere lies wholly behind makes it outside,
  // the first plane it cuts makes it intersecting, without looking further.
  int ClassifySphere(const TVector3& center, float radius) const;
  bool SphereInFrustum(const TVector3& center, float radius) const;
  // Whether the sphere lies wholly behind any one of the planes. Unlike SphereInFrustum, which
  // keeps a sphere that cuts an earlier plane, this looks at every plane.
  bool SphereWhollyOutside(const TVector3& center, float radius) const;

  std::array<TVantor3D_Plane, 6> Planes;
};
