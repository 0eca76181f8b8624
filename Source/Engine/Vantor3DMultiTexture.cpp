// Multi-layer textures.
#include "Engine/Vantor3DMultiTexture.h"

#include "Base/TextRules.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DShader.h"
#include "Engine/Vantor3DUtils.h"

// The shader list is borrowed and may be null; loading then leaves the texture without a shader.
TVantor3D_MultiTexture::TVantor3D_MultiTexture(const TVantor3D_ShaderList* shaders)
    : TVantor3D_Texture(tkMulti, true), shaders_(shaders) {}

bool TVantor3D_MultiTexture::LoadFromFile(const std::string& basePath, const std::string& name,
                                          TSarvoScreen*) {
  // Cleared first, so that each early return below leaves the texture marked as not loaded, even
  // if an earlier load had succeeded.
  Loaded = false;
  // The manager has found the file; one that has gone since loads nothing.
  const auto text = ReadTextureFile(basePath, name);
  if (!text) return false;
  try {
    ReadMultiTextureDescription(*text, *this);
  } catch (const EVantor3DConvertError& error) {
    WriteLog("Error in texture description " + name + ": " + error.what());
    return false;
  }
  const bool hasShader = !Base::TrimText(ShaderName).empty() && shaders_ != nullptr;
  // A blank name or a missing shader list gives -1, and the texture still counts as loaded.
  ShaderIndex = hasShader ? shaders_->FindShader(ShaderName) : -1;
  Loaded = true;
  Name = name;
  LogTextureProgress("Multi texture loaded " + name);
  return true;
}

void TVantor3D_MultiTexture::UpdateTexture(float frameTime) {
  if (UseAnimation) UpdateMultiTexture(frameTime);
}

void TVantor3D_MultiTexture::UpdateMultiTexture(float frameTime) {
  if (Frames.empty()) return;
  ElapsedMs = ElapsedMs + frameTime * 1000.0f;
  std::int64_t total = 0;
  for (const TVantor3D_TextureAnimation& frame : Frames) total += frame.TimeToShow;
  // The cycle restarts at zero and drops the overshoot. With frames of 100 and 200 ms the total is
  // 300, so 310 becomes 0 and shows the first frame.
  if (ElapsedMs >= static_cast<float>(total)) ElapsedMs = 0;
  std::int64_t end = 0;
  for (const TVantor3D_TextureAnimation& frame : Frames) {
    end += frame.TimeToShow;
    // The frame whose end lies beyond the elapsed time is shown: with ends at 100 and 300, 150 ms
    // picks the second. If all times are zero no end qualifies and the current texture stays.
    if (static_cast<float>(end) > ElapsedMs) {
      CurrentFrameTexture = frame.TextureIndex;
      return;
    }
  }
}
