#include "Engine/Vantor3DEmbreeShadows.h"

#include <embree3/rtcore.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Engine/Vantor3DLog.h"

namespace {

// A box must hold every point that the crossing test can accept. The test takes points within
// a few hundred-thousandths of a triangle's size off its edges and off its plane (its angle sum
// passes at 0.99995 of a full turn), and the crossing point carries the rounding of 32-bit
// arithmetic on coordinates of up to some ten thousand units; the margin holds both many times.
constexpr float kRelativeMargin = 0.02f;
constexpr float kCoordinateMargin = 1e-4f;

// The ray starts a hundredth of the segment before the light and ends as far past the lumel, so
// that a crossing point rounded just outside the segment still lies on the traced part.
constexpr float kSegmentReach = 0.01f;

// What the callbacks get with each query: the ray's ends and the lit triangle.
struct ShadowQuery {
  RTCIntersectContext context;  // first, so that Embree's context pointer is the query's
  const TVantor3D_ShadowScene* scene;
  TVector3 light;
  TVector3 lumel;
  int litObject;
  int litTriangle;
};

const ShadowQuery& QueryOf(const RTCIntersectContext* context) {
  return *reinterpret_cast<const ShadowQuery*>(context);
}

void TriangleBounds(const RTCBoundsFunctionArguments* args) {
  const auto& scene = *static_cast<const TVantor3D_ShadowScene*>(args->geometryUserPtr);
  const auto& corners = scene.Triangles()[args->primID].Corners;
  TVector3 low = corners[0], high = corners[0];
  float largest = 0;
  for (const TVector3& corner : corners) {
    low = {std::min(low.x, corner.x), std::min(low.y, corner.y), std::min(low.z, corner.z)};
    high = {std::max(high.x, corner.x), std::max(high.y, corner.y), std::max(high.z, corner.z)};
    largest = std::max({largest, std::fabs(corner.x), std::fabs(corner.y), std::fabs(corner.z)});
  }
  const float extent = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
  const float margin = kRelativeMargin * extent + kCoordinateMargin * (1 + largest);
  RTCBounds& bounds = *args->bounds_o;
  bounds.lower_x = low.x - margin;
  bounds.lower_y = low.y - margin;
  bounds.lower_z = low.z - margin;
  bounds.upper_x = high.x + margin;
  bounds.upper_y = high.y + margin;
  bounds.upper_z = high.z + margin;
}

// The lit triangle never shadows its own lumels.
void SkipLitTriangle(const RTCFilterFunctionNArguments* args) {
  const ShadowQuery& query = QueryOf(args->context);
  const auto* hit = reinterpret_cast<const RTCHit*>(args->hit);
  const TVantor3D_ShadowTriangle& triangle = query.scene->Triangles()[hit->primID];
  if (triangle.Object == query.litObject && triangle.Triangle == query.litTriangle) {
    args->valid[0] = 0;
  }
}

// One triangle whose box the ray meets: the plain search's test, then the filter.
void TriangleOccludes(const RTCOccludedFunctionNArguments* args) {
  if (args->N != 1 || args->valid[0] == 0) return;  // single rays only (rtcOccluded1)
  const ShadowQuery& query = QueryOf(args->context);
  const TVantor3D_ShadowScene& scene = *query.scene;
  const int index = static_cast<int>(args->primID);
  if (!scene.RayReachesObject(scene.Triangles()[args->primID].Object, query.light, query.lumel) ||
      !scene.TriangleBlocks(index, query.light, query.lumel)) {
    return;
  }
  RTCHit hit{};
  hit.primID = args->primID;
  hit.geomID = args->geomID;
  hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
  int valid = -1;
  const RTCFilterFunctionNArguments filter{
      &valid, args->geometryUserPtr, args->context, args->ray, reinterpret_cast<RTCHitN*>(&hit), 1};
  rtcFilterOcclusion(args, &filter);
  if (valid != 0) RTCRayN_tfar(args->ray, 1, 0) = -std::numeric_limits<float>::infinity();
}

void LogEmbreeError(void*, RTCError code, const char* text) {
  WriteLog("Shadow rays: Embree error " + std::to_string(static_cast<int>(code)) + ": " +
           (text ? text : ""));
}

}  // namespace

struct TVantor3D_EmbreeShadowSearch::Impl {
  explicit Impl(const TVantor3D_ShadowScene& shadowScene) : scene(shadowScene), plain(scene) {}
  ~Impl() {
    if (rtcScene) rtcReleaseScene(rtcScene);
    if (device) rtcReleaseDevice(device);
  }

  const TVantor3D_ShadowScene& scene;
  TVantor3D_PlainShadowSearch plain;  // answers when Embree could not build its scene
  RTCDevice device = nullptr;
  RTCScene rtcScene = nullptr;
};

TVantor3D_EmbreeShadowSearch::TVantor3D_EmbreeShadowSearch(const TVantor3D_ShadowScene& scene)
    : impl_(std::make_unique<Impl>(scene)) {
  if (scene.Triangles().empty()) return;
  impl_->device = rtcNewDevice(nullptr);
  if (!impl_->device) {
    WriteLog("Shadow rays: no Embree device, every triangle is tested");
    return;
  }
  rtcSetDeviceErrorFunction(impl_->device, LogEmbreeError, nullptr);
  RTCScene built = rtcNewScene(impl_->device);
  rtcSetSceneFlags(built, RTC_SCENE_FLAG_ROBUST);
  rtcSetSceneBuildQuality(built, RTC_BUILD_QUALITY_HIGH);
  RTCGeometry triangles = rtcNewGeometry(impl_->device, RTC_GEOMETRY_TYPE_USER);
  rtcSetGeometryUserPrimitiveCount(triangles, static_cast<unsigned>(scene.Triangles().size()));
  rtcSetGeometryUserData(triangles, const_cast<TVantor3D_ShadowScene*>(&scene));
  rtcSetGeometryBoundsFunction(triangles, TriangleBounds, nullptr);
  rtcSetGeometryOccludedFunction(triangles, TriangleOccludes);
  rtcSetGeometryOccludedFilterFunction(triangles, SkipLitTriangle);
  rtcCommitGeometry(triangles);
  rtcAttachGeometry(built, triangles);
  rtcReleaseGeometry(triangles);
  rtcCommitScene(built);
  if (rtcGetDeviceError(impl_->device) != RTC_ERROR_NONE) {
    rtcReleaseScene(built);
    WriteLog("Shadow rays: the Embree scene failed, every triangle is tested");
    return;
  }
  impl_->rtcScene = built;
}

TVantor3D_EmbreeShadowSearch::~TVantor3D_EmbreeShadowSearch() = default;

bool TVantor3D_EmbreeShadowSearch::InShadow(const TVector3& light, const TVector3& lumel,
                                            int litObject, int litTriangle) const {
  if (!impl_->rtcScene) return impl_->plain.InShadow(light, lumel, litObject, litTriangle);
  const TVector3 along = lumel - light;
  // A segment of no length crosses no plane.
  if (along.x == 0 && along.y == 0 && along.z == 0) return false;
  ShadowQuery query{{}, &impl_->scene, light, lumel, litObject, litTriangle};
  rtcInitIntersectContext(&query.context);
  RTCRay ray{};
  ray.org_x = light.x - along.x * kSegmentReach;
  ray.org_y = light.y - along.y * kSegmentReach;
  ray.org_z = light.z - along.z * kSegmentReach;
  ray.dir_x = along.x;
  ray.dir_y = along.y;
  ray.dir_z = along.z;
  ray.tnear = 0;
  ray.tfar = 1 + 2 * kSegmentReach;
  ray.mask = 0xFFFFFFFFu;
  ray.flags = 0;
  rtcOccluded1(impl_->rtcScene, &query.context, &ray);
  return ray.tfar < 0;
}
