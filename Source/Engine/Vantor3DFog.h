// A map's fog ("{?FOG"): linear, range-based vertex fog from a begin to an end distance, turned
// into the device's fog states; the same section carries the scene's ambient color.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Engine/Vantor3DUtils.h"

class TSarvoScreen;

class TVantor3D_Fog {
 public:
  // The ambient color is the engine's, which the section's "ar", "ag" and "ab" keys set.
  explicit TVantor3D_Fog(TVantor3D_Color& ambientColor) : ambientColor_(ambientColor) {}

  void SetScreen(TSarvoScreen* screen) { screen_ = screen; }
  void ResetFog();
  // Switching off reaches the device at once; switching on waits for the renderer's next
  // EnableFogStates.
  void SetFogEnabled(bool on);
  void SetFogColour(const TVantor3D_Color& color);
  void SetFogRange(float begin, float end, float density);
  // Device fog on or off around the passes that want it; nothing while fog is disabled.
  void EnableFogStates(bool on);
  // All fog states again, after a device reset.
  void ApplyFog();
  void ReadMapSection(std::string_view block);

  bool Enabled() const { return enabled_; }
  const TVantor3D_Color& Color() const { return color_; }
  float Begin() const { return begin_; }
  float End() const { return end_; }
  float Density() const { return density_; }

 private:
  TVantor3D_Color& ambientColor_;
  TSarvoScreen* screen_ = nullptr;
  bool enabled_ = false;
  TVantor3D_Color color_{0, 0, 0, 0};
  float begin_ = 0;
  float end_ = 0;
  float density_ = 0;
};
