// A map's lights ("{?LIGHTS"): point, spot and directional lights that the renderer enables on the
// device, all at once or only those that reach one mesh item.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Vantor3DDefaultActor.h"
#include "Engine/Vantor3DItemList.h"
#include "Engine/Vantor3DUniqueIds.h"
#include "Platform/Gfx/GfxTypes.h"

class TSarvoScreen;

class TVantor3D_Light : public TVantor3D_DefaultActor {
 public:
  TVantor3D_Light(const std::string& name, bool isDynamic, std::int32_t id);

  void LoadFromString(std::string_view line) override;
  void SaveToString(std::string& line) const override;
  // Fills the device light from the fields; false when the light type names no device type.
  bool UpdateLight();
  const Platform::GfxLight& DeviceLight() const { return deviceLight_; }

  float GetRed() const { return Red; }
  float GetGreen() const { return Green; }
  float GetBlue() const { return Blue; }

  float Radius = 256;
  float Red = 255, Green = 255, Blue = 255;  // whole numbers 0..255
  float Brightness = 256;
  bool IsDynamic;
  bool CastShadows;
  float Att0 = 0, Att1 = 1, Att2 = 0.2f;
  float Falloff = 1;
  float Outercone = 0.5f;      // the device's inner cone angle (Theta)
  float Innercone = 1;         // the device's outer cone angle (Phi)
  std::uint8_t LightType = 0;  // 0 point, 1 spot, 2 directional

 private:
  Platform::GfxLight deviceLight_;
  bool deviceTypeSet_ = false;
};

class TVantor3D_Lights {
 public:
  explicit TVantor3D_Lights(std::int32_t idLimit = kVantor3D_IdLimit) : lights_("Light", idLimit) {}

  void SetLightsScreen(TSarvoScreen* screen) { screen_ = screen; }
  void SetAtiLightFix(bool on) { atiLightFix_ = on; }
  bool AtiLightFix() const { return atiLightFix_; }

  // The new light's index; -1 (logged) when no ID is free.
  int AddLight(const std::string& name, bool isDynamic);
  int IndexOfLightId(std::int32_t id) const { return lights_.IndexOfId(id); }
  int LightCount() const { return lights_.Count(); }
  TVantor3D_Light* Light(int index) const { return lights_.At(index); }
  void DeleteLight(int index) { lights_.Erase(index); }
  void ClearLights() { lights_.Clear(); }

  void EnableLights(bool on);
  // Enables, on consecutive slots in list order, every light whose sphere reaches the sphere at
  // position with radius (strictly closer than the two radii together).
  void EnableNearLights(bool on, const TVector3& position, float radius);
  void DisableLights();
  int EnabledSlots() const { return enabledSlots_; }

  // The section as text or as the map reader's lines.
  bool ReadMapSection(std::string_view block);
  bool ReadMapSection(std::span<const std::string_view> lines);

 private:
  // Hands the light to the next device slot.
  void EnableSlot(TVantor3D_Light& light);

  TSarvoScreen* screen_ = nullptr;
  int enabledSlots_ = 0;
  bool atiLightFix_ = false;
  TVantor3D_ItemList<TVantor3D_Light> lights_;
};
