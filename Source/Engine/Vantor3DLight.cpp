/*
 * Turns a map's light items into lights the device can use, and back into text. A map line becomes
 * a list entry with its own ID, and LoadFromString then fills its fields. When the renderer asks
 * for lighting, the enable calls switch off the slots used last time, refresh each chosen light's
 * device form and hand it to the next slot. The slot count is the state these calls share: it must
 * match what the device has on, or old lights would keep shining.
 */
#include "Engine/Vantor3DLight.h"

#include <cmath>

#include "Framework/SarvoScreen.h"
#include "Platform/Files/TextLines.h"
#include "Platform/Gfx/GfxDevice.h"

// CastShadows starts as the opposite of isDynamic. A later change to IsDynamic, such as one from a
// map line, does not work it out again.
TVantor3D_Light::TVantor3D_Light(const std::string& name, bool isDynamic, std::int32_t id)
    : IsDynamic(isDynamic), CastShadows(!isDynamic) {
  Name = name;
  ID = id;
}

// Fields the line does not name keep their values, and an unknown key is passed over. The common
// pairs get the first look at each key.
void TVantor3D_Light::LoadFromString(std::string_view line) {
  ForEachItemPair(line, [this](std::string_view key, std::string_view value) {
    if (ApplyCommonPair("light", key, value)) return;
    if (key == "radius") Radius = StrToFixed(value);
    else if (key == "r") Red = static_cast<float>(StrToInt(value));
    else if (key == "g") Green = static_cast<float>(StrToInt(value));
    else if (key == "b") Blue = static_cast<float>(StrToInt(value));
    else if (key == "brightness") Brightness = StrToFixed(value);
    else if (key == "isdynamic") IsDynamic = StrToBool(value);
    else if (key == "castshadows") CastShadows = StrToBool(value);
    else if (key == "att0") Att0 = StrToFixed(value);
    else if (key == "att1") Att1 = StrToFixed(value);
    else if (key == "att2") Att2 = StrToFixed(value);
    else if (key == "falloff") Falloff = StrToFixed(value);
    else if (key == "innercone") Innercone = StrToFixed(value);
    else if (key == "outercone") Outercone = StrToFixed(value);
    else if (key == "lt") LightType = static_cast<std::uint8_t>(StrToInt(value));
  });
}

void TVantor3D_Light::SaveToString(std::string& line) const {
  // Colours are read back with StrToInt, so they are written without a fraction: 127.6 becomes
  // "128".
  const auto whole = [](float value) { return std::to_string(std::lround(value)); };
  line = CommonPairsText("Light");
  AppendItemPair(line, "Radius", FixedToStr(Radius));
  AppendItemPair(line, "r", whole(Red));
  AppendItemPair(line, "g", whole(Green));
  AppendItemPair(line, "b", whole(Blue));
  AppendItemPair(line, "Brightness", FixedToStr(Brightness));
  AppendItemPair(line, "IsDynamic", BoolToStr(IsDynamic, false));
  AppendItemPair(line, "CastShadows", BoolToStr(CastShadows, false));
  AppendItemPair(line, "Att0", FixedToStr(Att0));
  AppendItemPair(line, "Att1", FixedToStr(Att1));
  AppendItemPair(line, "Att2", FixedToStr(Att2));
  AppendItemPair(line, "Falloff", FixedToStr(Falloff));
  AppendItemPair(line, "Innercone", FixedToStr(Innercone));
  AppendItemPair(line, "Outercone", FixedToStr(Outercone));
  AppendItemPair(line, "lt", std::to_string(LightType));
}

// The device type is sticky. Once a valid LightType has been seen, a later unknown one keeps the
// old device type and the answer stays true; the answer is false only while no valid type has ever
// been set. Brightness plays no part here.
bool TVantor3D_Light::UpdateLight() {
  using Platform::GfxLightType;
  switch (LightType) {
    case 0:
      deviceLight_.type = GfxLightType::Point;
      deviceTypeSet_ = true;
      break;
    case 1:
      deviceLight_.type = GfxLightType::Spot;
      deviceTypeSet_ = true;
      break;
    case 2:
      deviceLight_.type = GfxLightType::Directional;
      deviceTypeSet_ = true;
      break;
    default: break;  // the device type stays as it was
  }
  // Channels go from 0..255 to the device's 0..1, so 51 becomes 0.2.
  const Platform::GfxColorValue color{Red / 255, Green / 255, Blue / 255, 1};
  deviceLight_.diffuse = color;
  deviceLight_.specular = color;
  deviceLight_.ambient = {};
  deviceLight_.position = {Position.x, Position.y, Position.z};
  // Rotation is used directly as a direction vector, not as angles.
  deviceLight_.direction = {Rotation.x, Rotation.y, Rotation.z};
  deviceLight_.range = Radius;
  deviceLight_.falloff = Falloff;
  deviceLight_.attenuation0 = Att0;
  deviceLight_.attenuation1 = Att1;
  deviceLight_.attenuation2 = Att2;
  // Direct3D wants theta no larger than phi; the defaults 0.5 and 1 satisfy that with this crossed
  // pairing.
  deviceLight_.theta = Outercone;
  deviceLight_.phi = Innercone;
  return deviceTypeSet_;
}

int TVantor3D_Lights::AddLight(const std::string& name, bool isDynamic) {
  return lights_.Add(
      [&](std::int32_t id) { return std::make_unique<TVantor3D_Light>(name, isDynamic, id); });
}

namespace {

Platform::GfxDevice* DeviceOf(TSarvoScreen* screen) { return screen ? screen->Device() : nullptr; }

void PrepareLighting(Platform::GfxDevice& device, bool on) {
  device.SetRenderState(Platform::GfxRenderState::ShadeMode,
                        static_cast<std::uint32_t>(Platform::GfxShadeMode::Gouraud));
  device.SetRenderState(Platform::GfxRenderState::SpecularEnable, on);
}

}  // namespace

void TVantor3D_Lights::DisableLights() {
  if (Platform::GfxDevice* device = DeviceOf(screen_)) {
    // Slots are filled from 0 without gaps, so the count alone tells which ones to switch off.
    for (int slot = 0; slot < enabledSlots_; ++slot) device->LightEnable(slot, false);
  }
  enabledSlots_ = 0;
}

// A light whose type names no device type is not handed to the device (Direct3D refuses it);
// slots beyond the device's are requested and refused by the device, as the list never asks.
void TVantor3D_Lights::EnableSlot(TVantor3D_Light& light) {
  Platform::GfxDevice* device = DeviceOf(screen_);
  if (!light.UpdateLight() || !device) return;
  device->SetLight(enabledSlots_, light.DeviceLight());
  device->LightEnable(enabledSlots_, true);
  ++enabledSlots_;
}

void TVantor3D_Lights::EnableLights(bool on) {
  Platform::GfxDevice* device = DeviceOf(screen_);
  if (!device) return;
  PrepareLighting(*device, on);
  // This also resets the slot count, so the lights below start again at slot 0.
  DisableLights();
  if (!on) return;
  for (const auto& light : lights_) EnableSlot(*light);
}

void TVantor3D_Lights::EnableNearLights(bool on, const TVector3& position, float radius) {
  Platform::GfxDevice* device = DeviceOf(screen_);
  if (!device) return;
  PrepareLighting(*device, on);
  DisableLights();
  if (!on) return;
  for (const auto& light : lights_) {
    // With radius 100 and a light of radius 256, a light 355 away is enabled and one 356 away is
    // not. Position and radius decide for each light type alike.
    if (VecDistance(light->Position, position) < radius + light->Radius) EnableSlot(*light);
  }
}

bool TVantor3D_Lights::ReadMapSection(std::string_view block) {
  return ReadMapSection(Platform::SplitTextLineViews(block));
}

bool TVantor3D_Lights::ReadMapSection(std::span<const std::string_view> lines) {
  return ReadItemSection(lines, "{?LIGHTS", "$LightCreateFromFile",
                         [this](const std::string& name, std::string_view line) {
                           // Without a free ID AddLight gives -1, Light then gives null, and the
                           // line is skipped.
                           if (TVantor3D_Light* light = Light(AddLight(name, false)))
                             light->LoadFromString(line);
                         });
}
