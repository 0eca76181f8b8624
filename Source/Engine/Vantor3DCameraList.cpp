#include "Engine/Vantor3DCameraList.h"

#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DLog.h"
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
  cameras_.push_back(std::make_unique<TVantor3D_CameraRenderTarget>());
  SetUpCamera(*cameras_.back(), name, *dummy);
}

// The target texture itself is made by the render targets when they join; until then the camera
// keeps the handle of the texture of that name, if any.
void TVantor3D_CameraList::SetUpCamera(TVantor3D_CameraRenderTarget& camera,
                                       const std::string& name, TVantor3D_DummyActor& dummy) {
  camera.Target = textures_ ? textures_->FindTexture(name) : -1;
  camera.Dummy = &dummy;
  camera.Active = true;
}

void TVantor3D_CameraList::UpdateCameras(float) {
  for (const auto& camera : cameras_) {
    if (!camera->Active || !camera->Dummy) continue;
    camera->Position = camera->Dummy->Position;
    camera->Rotation = camera->Dummy->Rotation;
    if (camera->Target >= 0 && renderer_) renderer_(*camera);
  }
}

TVantor3D_CameraRenderTarget* TVantor3D_CameraList::Camera(int index) const {
  return index >= 0 && index < CameraCount() ? cameras_[index].get() : nullptr;
}
