// Fuzz target: an ".rtx" render-target script into a render target of the fuzz engine's texture
// manager, then its events run on the script's quad for a few frames (the target has no device
// texture, so the drawing itself is skipped). The textures the script loads are cleared before
// every input, as they are before every map.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Engine/Vantor3DRenderTarget.h"
#include "Engine/Vantor3DTextureAnimation.h"
#include "Engine/Vantor3DTextures.h"
#include "FuzzEngine.h"

namespace {

TVantor3D_Textures* textures = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  textures = DevicelessFuzzEngine().Textures.get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  textures->ClearTextures();
  TVantor3D_RenderTarget target(nullptr, *textures);
  target.CreateAnimation();
  TVantor3D_RenderTargetAnimation& script = *target.Animation;
  try {
    script.LoadRTAnimation(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EVantor3DConvertError&) {
    return 0;
  }
  for (const float dt : {0.0f, 0.016f, 0.5f}) {
    for (const auto& event : script.Events) event->Execute(script.Quad, dt);
  }
  return 0;
}
