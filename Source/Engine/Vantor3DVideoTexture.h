// The video texture, kind 3: its texels are the current frame of a video that the framework's
// video component plays, looped, from the moment it is loaded. Playback follows the engine's
// frame time (summed once per engine frame), so a run with a fixed frame time shows the same
// frames every time; the texture manager refreshes the frame whenever it switches stage 0 to
// this texture.
// Depends on the texture base and the video component.
#pragma once

#include <memory>
#include <string>

#include "Engine/Vantor3DTexture.h"
#include "Framework/SarvoVideo.h"

class TVantor3D_VideoTexture : public TVantor3D_Texture {
 public:
  // The video component belongs to the screen's owner and draws on that screen.
  explicit TVantor3D_VideoTexture(TSarvoScreen* screen);
  ~TVantor3D_VideoTexture() override;

  // Opens the file under the base folder and starts it looped. A file that cannot be opened
  // leaves the texture unloaded under its name, with a debug line; the error goes no further.
  bool LoadFromFile(const std::string& basePath, const std::string& name,
                    TSarvoScreen* screen) override;
  // Lets the video release its device resources and frees it.
  void Unload() override;
  Platform::GfxBaseTexture* StageTexture() const override;
  void UpdateTexture(float frameTime) override;
  // Brings the frame up to date; the manager calls it when it switches stage 0 here.
  void RefreshFrame();

  std::unique_ptr<TSarvoVideo> Video;

 private:
  double playedSeconds_ = 0;  // engine frame time since the texture was made
};
