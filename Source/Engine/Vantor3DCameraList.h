// Render-target cameras: cameras that follow dummies naming a texture and draw the scene into
// that render target every frame (begin the target, clear it to opaque black, draw the scene from
// the camera, end the target). The list owns them; map loading makes them from the dummies' roles.
// Depends on the texture manager (which owns the targets) and the dummies.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Vantor3DCamera.h"

class TVantor3D_DummyActor;
class TVantor3D_Textures;

class TVantor3D_CameraRenderTarget : public TVantor3D_Camera {
 public:
  std::int32_t Target = -1;  // the render-target texture's handle
  TVantor3D_DummyActor* Dummy = nullptr;
  bool Active = false;
};

class TVantor3D_CameraList {
 public:
  // Draws the scene from a camera into whatever drawing goes into (the engine's RenderView). Set by
  // the engine; without it cameras follow their dummies and draw nothing.
  using TargetRenderer = std::function<void(TVantor3D_CameraRenderTarget& camera)>;

  void SetTextureManager(TVantor3D_Textures* textures) { textures_ = textures; }
  void SetTargetRenderer(TargetRenderer renderer) { renderer_ = std::move(renderer); }

  // Only for a dummy with the var "Texture" whose texture is missing or a render target. A missing
  // one is made at the dummy's "Width" and "Height" (256 when absent or no integer, 2 at least).
  void AddRenderTargetCamera(TVantor3D_DummyActor* dummy);
  // A camera whose target cannot be begun draws nothing, rather than into the screen.
  void UpdateCameras(float dt);
  void ClearCameras() { cameras_.clear(); }
  int CameraCount() const { return static_cast<int>(cameras_.size()); }
  TVantor3D_CameraRenderTarget* Camera(int index) const;

 private:
  void SetUpCamera(TVantor3D_CameraRenderTarget& camera, const std::string& name,
                   TVantor3D_DummyActor& dummy);

  TVantor3D_Textures* textures_ = nullptr;
  TargetRenderer renderer_;
  std::vector<std::unique_ptr<TVantor3D_CameraRenderTarget>> cameras_;
};
