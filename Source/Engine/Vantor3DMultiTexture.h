// The multi-layer texture: a ".ntx" description of up to eight stages with blend settings, or a
// frame animation that shows one texture after another. The texture manager loads the textures
// it names and binds it.
// Depends on the description reader, the shader list and the log.
#pragma once

#include "Engine/Vantor3DTexture.h"
#include "Engine/Vantor3DTextureDescriptions.h"

class TVantor3D_ShaderList;

class TVantor3D_MultiTexture : public TVantor3D_Texture, public TVantor3D_MultiTextureDescription {
 public:
  // The shader list answers the description's shader name; it may be null.
  explicit TVantor3D_MultiTexture(const TVantor3D_ShaderList* shaders);

  // A number that is no integer is logged for this texture, which then stays unloaded and
  // nameless.
  bool LoadFromFile(const std::string& basePath, const std::string& name,
                    TSarvoScreen* screen) override;
  void Unload() override { Loaded = false; }
  void UpdateTexture(float frameTime) override;
  // Advances the frame clock and picks the frame shown; the clock restarts at 0 when it passes
  // the sum of the frames' times.
  void UpdateMultiTexture(float frameTime);

  float ElapsedMs = 0;
  std::int32_t ShaderIndex = -1;
  std::int32_t CurrentFrameTexture = 0;

 private:
  const TVantor3D_ShaderList* shaders_;
};
