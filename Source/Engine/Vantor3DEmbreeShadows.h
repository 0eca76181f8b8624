// Shadow rays answered by Embree: the static triangles are the primitives of one scene, each
// bounded by its box widened by a margin, and one occlusion query per ray visits only the
// triangles whose boxes the ray meets. Each visited triangle gets the very test of the plain
// search (its object's sphere, then the crossing inside it), so the answers are the plain
// search's; a filter rejects the lit triangle itself.
// Depends on Embree 3 (in the source only) and the shadow scene.
#pragma once

#include <memory>

#include "Engine/Vantor3DShadowRays.h"

class TVantor3D_EmbreeShadowSearch : public TVantor3D_ShadowSearch {
 public:
  // The scene must outlive the search; it is read, never copied.
  explicit TVantor3D_EmbreeShadowSearch(const TVantor3D_ShadowScene& scene);
  ~TVantor3D_EmbreeShadowSearch() override;
  TVantor3D_EmbreeShadowSearch(const TVantor3D_EmbreeShadowSearch&) = delete;
  TVantor3D_EmbreeShadowSearch& operator=(const TVantor3D_EmbreeShadowSearch&) = delete;

  bool InShadow(const TVector3& light, const TVector3& lumel, int litObject,
                int litTriangle) const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
