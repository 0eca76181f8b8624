/*
 * Keeps a map's fog settings and writes them to the device as render states. The setters store a
 * value and send it at once, so the stored copy can be sent again through ApplyFog when the device
 * has lost its states. Switching goes through EnableFogStates, which the renderer can call around
 * single passes without touching the stored switch.
 */
#include "Engine/Vantor3DFog.h"

#include "Base/Color.h"
#include "Base/TextRules.h"
#include "Engine/Vantor3DUtils.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Files/TextLines.h"

using Platform::GfxRenderState;

namespace {

void SetState(TSarvoScreen* screen, GfxRenderState state, std::uint32_t value) {
  if (screen && screen->Device()) screen->Device()->SetRenderState(state, value);
}

}  // namespace

void TVantor3D_Fog::ResetFog() {
  SetFogEnabled(false);
  SetFogColour({0, 0, 0, 0});
  SetFogRange(128, 256, 0.5f);
}

void TVantor3D_Fog::SetFogEnabled(bool on) {
  // Must run before enabled_ changes: EnableFogStates returns early while enabled_ is false, so
  // clearing the flag first would leave the device's fog on.
  EnableFogStates(on);
  enabled_ = on;
}

void TVantor3D_Fog::SetFogColour(const TVantor3D_Color& color) {
  color_ = color;
  SetState(screen_, GfxRenderState::FogColor, Base::PackColor(color));
}

void TVantor3D_Fog::SetFogRange(float begin, float end, float density) {
  begin_ = begin;
  end_ = end;
  density_ = density;
  // The device takes these three floats as their raw bits in a 32-bit state value, not as
  // converted integers.
  SetState(screen_, GfxRenderState::FogStart, FloatToDWord(begin));
  SetState(screen_, GfxRenderState::FogEnd, FloatToDWord(end));
  SetState(screen_, GfxRenderState::FogDensity, FloatToDWord(density));
}

void TVantor3D_Fog::EnableFogStates(bool on) {
  if (!enabled_) return;
  SetState(screen_, GfxRenderState::FogEnable, on);
  SetState(screen_, GfxRenderState::RangeFogEnable, on);
  if (on) {
    SetState(screen_, GfxRenderState::FogVertexMode,
             static_cast<std::uint32_t>(Platform::GfxFogMode::Linear));
  }
}

void TVantor3D_Fog::ApplyFog() {
  SetFogEnabled(enabled_);
  SetFogColour(color_);
  SetFogRange(begin_, end_, density_);
}

void TVantor3D_Fog::ReadMapSection(std::string_view block) {
  for (const std::string& line : Platform::SplitTextLines(block)) {
    std::string key, value;
    SplitKeyValue(line, key, value);
    if (key.empty()) continue;
    key = Base::LowerCaseAscii(key);
    // Values go straight into the fields and reach the device together in ApplyFog below. Keys
    // missing from the block keep their earlier values, and unknown keys are skipped.
    if (key == "enabled") enabled_ = Base::LowerCaseAscii(value) == "true";
    else if (key == "begin") begin_ = StrToFixed(value);
    else if (key == "end") end_ = StrToFixed(value);
    else if (key == "density") density_ = StrToFixed(value);
    else if (key == "r") color_.r = StrToFixed(value);
    else if (key == "g") color_.g = StrToFixed(value);
    else if (key == "b") color_.b = StrToFixed(value);
    else if (key == "ar") ambientColor_.r = StrToFixed(value);
    else if (key == "ag") ambientColor_.g = StrToFixed(value);
    else if (key == "ab") ambientColor_.b = StrToFixed(value);
  }
  ApplyFog();
}
