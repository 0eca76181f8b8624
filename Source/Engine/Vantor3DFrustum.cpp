#include "Engine/Vantor3DFrustum.h"

#include <cmath>

namespace {

TVantor3D_Plane Normalized(float a, float b, float c, float d) {
  const float length = std::sqrt(a * a + b * b + c * c);
  if (length == 0) return {a, b, c, d};  // a degenerate projection: keep the plane as it is
  return {a / length, b / length, c / length, d / length};
}

float SignedDistance(const TVantor3D_Plane& plane, const TVector3& point) {
  return plane.a * point.x + plane.b * point.y + plane.c * point.z + plane.d;
}

}  // namespace

void TVantor3D_Frustum::CalculatePlanes(const TMatrix& view, const TMatrix& projection) {
  const TMatrix m = view * projection;
  // With row vectors each clip coordinate is a column: the planes are column 4 plus or minus
  // columns 1, 2 and 3, in the order x, y, z.
  for (int column = 0; column < 3; ++column) {
    for (int sign = 0; sign < 2; ++sign) {
      const float s = sign == 0 ? 1.0f : -1.0f;
      Planes[column * 2 + sign] =
          Normalized(m.m[0][3] + s * m.m[0][column], m.m[1][3] + s * m.m[1][column],
                     m.m[2][3] + s * m.m[2][column], m.m[3][3] + s * m.m[3][column]);
    }
  }
}

int TVantor3D_Frustum::ClassifySphere(const TVector3& center, float radius) const {
  for (const TVantor3D_Plane& plane : Planes) {
    const float distance = SignedDistance(plane, center);
    if (distance < -radius) return scOutside;
    if (std::fabs(distance) < radius) return scIntersecting;
  }
  return scInside;
}

bool TVantor3D_Frustum::SphereInFrustum(const TVector3& center, float radius) const {
  return ClassifySphere(center, radius) != scOutside;
}

bool TVantor3D_Frustum::SphereWhollyOutside(const TVector3& center, float radius) const {
  for (const TVantor3D_Plane& plane : Planes) {
    if (SignedDistance(plane, center) < -radius) return true;
  }
  return false;
}
