// The render target: a texture of the manager's list (kind 2) that the engine draws into, either
// run by an ".rtx" script once per frame or drawn into by its owner (the screen copy, the glow,
// the render-target cameras); its begin, end and clear, and its device texture given up and made
// again around a device reset with its size, name and script kept.
// Depends on the texture manager (the scripts bind and load through it), the screen's device and
// the script of Vantor3DTextureAnimation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Vantor3DTexture.h"
#include "Engine/Vantor3DUtils.h"

class TVantor3D_RenderTargetAnimation;
class TVantor3D_Textures;
namespace Platform {
class GfxDevice;
class GfxRenderTargetTexture;
}  // namespace Platform

class TVantor3D_RenderTarget : public TVantor3D_Texture {
 public:
  TVantor3D_RenderTarget(TSarvoScreen* screen, TVantor3D_Textures& manager);
  ~TVantor3D_RenderTarget() override;

  // Reads the ".rtx" script and creates the target at the size it names. A number that is no
  // number ends the script with a log line: the events read so far stay and no device texture
  // is made.
  bool LoadFromFile(const std::string& basePath, const std::string& name,
                    TSarvoScreen* screen) override;
  void Unload() override;
  Platform::GfxBaseTexture* StageTexture() const override;
  void UpdateTexture(float frameTime) override { UpdateTarget(frameTime); }
  void ReleaseDeviceTexture() override;
  void RestoreDeviceTexture() override { CreateTargetTexture(); }

  // Sets the size and creates the device texture; a failure is logged as an error.
  void CreateTarget(std::int32_t width, std::int32_t height);
  // (Re)creates the device texture at the stored size. A side below 1 or above the largest
  // texture side, or a size that would take the render targets past the manager's budget, is
  // refused without asking the device; the budget's refusal is logged with its cause.
  bool CreateTargetTexture();
  // Device memory of a target at the stored size: its texels and a depth-stencil of its own.
  std::uint64_t DeviceBytes() const;
  // Drawing goes into the target until EndTarget; false without a device texture.
  bool BeginTarget();
  void EndTarget();
  // To ClearColor, with the depth buffer, while the target is begun.
  void ClearTarget();
  // Runs the script once, when there are both a script and a device texture.
  void UpdateTarget(float frameTime);
  // A new, empty script replaces the old one.
  void CreateAnimation();

  TVantor3D_Textures& Manager() const { return manager_; }
  Platform::GfxDevice* Device() const;

  std::int32_t Width = 0;
  std::int32_t Height = 0;
  TSarvoScreen* Screen;
  bool InScene = false;
  std::unique_ptr<TVantor3D_RenderTargetAnimation> Animation;
  std::unique_ptr<Platform::GfxRenderTargetTexture> D3DTexture;
  TVantor3D_Color ClearColor{0, 0, 0, 0};

 private:
  // Whether a device texture of the stored size keeps the render targets within the budget.
  bool WithinBudget() const;
  // Begun and not yet ended: drawing goes into this target now.
  bool DrawingInto(const Platform::GfxDevice* device) const;

  TVantor3D_Textures& manager_;
  // What drawing went into before BeginTarget (null: the back buffer).
  Platform::GfxRenderTargetTexture* savedTarget_ = nullptr;
  // BeginTarget opened the device's scene itself (none was open) and EndTarget closes it.
  bool openedScene_ = false;
};
