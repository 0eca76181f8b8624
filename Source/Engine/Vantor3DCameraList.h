// Render-target cameras: cameras that follow dummies naming a texture and draw the scene into
// that texture every frame. The list owns them; map loading makes them from the dummies' roles.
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
  // Draws one camera into its target: begin the target, clear it, render the scene from the
  // camera, end the target. Set by the engine once render targets exist; without it cameras
  // follow their dummies and draw nothing.
  using TargetRenderer = std::function<void(TVantor3D_CameraRenderTarget& camera)>;

  void SetTextureManager(TVantor3D_Textures* textures) { textures_ = textures; }
  void SetTargetRenderer(TargetRenderer renderer) { renderer_ = std::move(renderer); }

  // Only for a dummy with the var "Texture" whose texture is missing or a render target.
  void AddRenderTargetCamera(TVantor3D_DummyActor* dummy);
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
