/*
 * Makes cameras from dummies that name a texture and renders each active one into its target.
 * AddRenderTargetCamera filters the dummies, SetUpCamera ties a camera to a texture handle and a
 * dummy, and UpdateCameras copies the dummy's transform before calling the renderer. Cameras keep
 * plain pointers to their dummies, so the list must be cleared before those dummies are destroyed.
 */
#include "Engine/Vantor3DCameraList.h"

#include <algorithm>

#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DRenderTarget.h"
#include "Engine/Vantor3DTexture.h"
#include "Engine/Vantor3DTextures.h"

void TVantor3D_CameraList::AddRenderTargetCamera(TVantor3D_DummyActor* dummy) {
  std::string name;
  if (!dummy || !dummy->GetVar("Texture", name)) return;
  WriteLog("Found cam!");
  if (textures_) {
    const TVantor3D_Texture* existing = textures_->TextureOf(textures_->FindTexture(name));
    if (existing && existing->TextureKind() != tkRenderTarget) return;
  }
  // Without a texture manager the camera is still added, with Target -1, and UpdateCameras passes
  // over it.
  cameras_.push_back(std::make_unique<TVantor3D_CameraRenderTarget>());
  SetUpCamera(*cameras_.back(), name, *dummy);
}

namespace {

// The size a dummy asks its camera's new target to have.
void TargetSizeOf(const TVantor3D_DummyActor& dummy, std::int32_t& width, std::int32_t& height) {
  constexpr std::int32_t kDefaultSide = 256;
  width = height = kDefaultSide;
  try {
    dummy.GetIntegerVar(DummyVarNames::Width, width);
    dummy.GetIntegerVar(DummyVarNames::Height, height);
  } catch (const EVantor3DConvertError&) {
    // One bad number resets both sides: Width 512 with an unreadable Height gives 256 by 256, not
    // 512 by 256.
    width = height = kDefaultSide;
  }
  width = std::max(width, 2);
  height = std::max(height, 2);
}

}  // namespace

void TVantor3D_CameraList::SetUpCamera(TVantor3D_CameraRenderTarget& camera,
                                       const std::string& name, TVantor3D_DummyActor& dummy) {
  camera.Target = -1;
  if (textures_) {
    // This must be asked before FindOrAddRenderTarget, which would make the name exist. A target
    // that was already there keeps its size.
    const bool existing = textures_->FindTexture(name) != -1;
    camera.Target = textures_->FindOrAddRenderTarget(name);
    if (TVantor3D_RenderTarget* target = textures_->RenderTargetOf(camera.Target)) {
      if (!existing) {
        std::int32_t width = 0, height = 0;
        TargetSizeOf(dummy, width, height);
        target->CreateTarget(width, height);
      }
      target->Name = name;
      target->ClearColor = {0, 0, 0, 1};
    }
  }
  camera.Dummy = &dummy;
  camera.Active = true;
}

void TVantor3D_CameraList::UpdateCameras(float) {
  for (const auto& camera : cameras_) {
    if (!camera->Active || !camera->Dummy) continue;
    TVantor3D_RenderTarget* target =
        textures_ ? textures_->RenderTargetOf(camera->Target) : nullptr;
    if (!target) continue;
    camera->Position = camera->Dummy->Position;
    camera->Rotation = camera->Dummy->Rotation;
    // EndTarget is called only after a successful BeginTarget, so the two stay paired.
    if (!target->BeginTarget()) continue;
    target->ClearTarget();
    if (renderer_) renderer_(*camera);
    target->EndTarget();
  }
}

TVantor3D_CameraRenderTarget* TVantor3D_CameraList::Camera(int index) const {
  return index >= 0 && index < CameraCount() ? cameras_[index].get() : nullptr;
}
