// The texture manager: owns every texture of the engine in one list and hands out handles
// (indices, -1 for none) that stay valid until the list is cleared. It loads a file once per
// name (letter case ignored), chooses the kind by extension, binds textures to the device's
// stages with their blend and stage states (filtering a repeated bind before any device call),
// advances animations once per frame, and releases and rebuilds default-pool textures around a
// device reset.
// Depends on the screen's device, the texture kinds, the shader list and the log.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Vantor3DTexture.h"
#include "Engine/Vantor3DTextureStage.h"
#include "Engine/Vantor3DUtils.h"

class TSarvoScreen;
class TVantor3D_MultiTexture;
class TVantor3D_RenderTarget;
struct TVantor3D_QuadVertices;
class TVantor3D_ShaderList;
namespace Platform {
class GfxDevice;
}

class TVantor3D_Textures {
 public:
  // The device memory that all render targets together may take, colour and depth-stencil: a
  // map's screens take a few megabytes, the screen copy of a 3840 x 2160 screen 66 MB.
  static constexpr std::uint64_t kRenderTargetBudget = std::uint64_t{256} << 20;

  explicit TVantor3D_Textures(std::string basePath);
  ~TVantor3D_Textures();
  TVantor3D_Textures(const TVantor3D_Textures&) = delete;
  TVantor3D_Textures& operator=(const TVantor3D_Textures&) = delete;

  // Switches blending off and puts the default stage states in force.
  void Init(TSarvoScreen* screen, TVantor3D_ShaderList* shaders);

  // A new, unloaded texture of the kind; a kind without a class gets an empty slot.
  std::int32_t AddTexture(int kind);
  std::int32_t FindTexture(const std::string& name) const;
  // The cached or newly loaded texture; -1 for an empty name, a missing file or a format
  // without a kind. A texture that fails inside its kind keeps its (unloaded) slot and handle.
  std::int32_t LoadTexture(const std::string& name);
  std::int32_t Count() const { return static_cast<std::int32_t>(Textures.size()); }
  std::int32_t CurrentTexture() const { return BoundTexture; }
  // The texture of a handle; null for -1, a handle outside the list or an empty slot.
  TVantor3D_Texture* TextureOf(std::int32_t handle) const;
  // The render target of a handle; null for any other kind or no texture.
  TVantor3D_RenderTarget* RenderTargetOf(std::int32_t handle) const;
  // The texture of that name, or a new render target (without its device texture yet) given that
  // name; -1 when the name is taken by another kind.
  std::int32_t FindOrAddRenderTarget(const std::string& name);
  // What the render targets that hold a device texture take now, in bytes.
  std::uint64_t RenderTargetBytes() const;

  // Binds the texture with its blend and stage states; -1 (or any handle outside the list)
  // unbinds. The handle already bound costs nothing.
  void SetTexture(std::int32_t handle);
  // The texture, then the lightmap on the next stage with coordinate set 1.
  void SetTextureLightmap(std::int32_t handle, std::int32_t lightmap);
  void SetBlendMode(std::int32_t mode) { SetBlendModeEx(mode, true, false); }
  void SetBlendModeEx(std::int32_t mode, bool depthWrites, bool alphaTest);
  void ApplyStage(const TVantor3D_TextureStage& stage, int stageNumber);
  void ResetStageStates();

  // The reader of a map's "{?TEXTURE" section: a new static texture built from the block.
  void ReadTextureSection(std::string_view block);

  void UpdateTextures(float frameTime);
  void LoadMultiTextureParts(std::int32_t handle);
  void ClearTextures();
  void ReleaseDeviceTextures();
  void RestoreDeviceTextures();

  TSarvoScreen* Screen = nullptr;
  std::int32_t BoundTexture = 0;
  std::int32_t LastStage = 0;
  std::string BasePath;
  std::int32_t CurrentBlendMode = kBlendModeOff;
  bool StageDefaultsSet = true;
  // A render target that would take the render targets past this is refused.
  std::uint64_t RenderTargetBudget = kRenderTargetBudget;
  TVantor3D_ShaderList* Shaders = nullptr;
  std::vector<std::unique_ptr<TVantor3D_Texture>> Textures;
  // Draws a free quad (position, rotation, scale) with the states in force: the "render" event of
  // render-target scripts. Set by the engine; without it scripts draw nothing.
  std::function<void(const TVantor3D_QuadVertices& quad, const TVector3& position,
                     const TVector3& rotation, const TVector3& scale)>
      DrawSpriteEx;

 private:
  Platform::GfxDevice* Device() const;
  void BindStageTexture(int stageNumber, Platform::GfxBaseTexture* texture);
  void UnbindAll();
  void BindSingle(TVantor3D_Texture& texture);
  void BindMultiStages(const TVantor3D_MultiTexture& texture);
  // Follows animated multi-layer textures to the texture their current frame shows; -1 when
  // the chain ends outside the list or runs in a circle.
  std::int32_t ResolveFrameTexture(std::int32_t handle) const;

  // Resolved paths of descriptions being loaded, so that descriptions naming each other under
  // other spellings end instead of loading without end.
  std::set<std::string> loading_;
};
