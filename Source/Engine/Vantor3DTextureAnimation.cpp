// The ".rtx" render-target script and its events.
#include "Engine/Vantor3DTextureAnimation.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "Base/TextRules.h"
#include "Engine/Vantor3DDefaultActor.h"
#include "Engine/Vantor3DRenderTarget.h"
#include "Engine/Vantor3DTextures.h"
#include "Engine/Vantor3DVertexDefs.h"
#include "Platform/Files/TextLines.h"
#include "Platform/Gfx/GfxDevice.h"

namespace {

// Turns the lines of a script into event objects and replays them into a render target.
// LoadRTAnimation picks an event class by keyword and lets the event parse its own value, mostly
// through ReadParameters. UpdateRTAnimation passes one shared quad through the events between
// BeginTarget and EndTarget. Pan, rotate and wave change the quad's texture coordinates, texture
// and blend change the manager's state, and render draws with whatever the events before it left,
// so the order of the script lines decides the picture.
struct ParameterKey {
  const char* key;
  float* field;
};

// A parameter value: pairs of a key, "=" and number text, each ended by ";". Keys are compared
// with their letter case; other keys, and a last pair without its ";", are ignored; an "=" after
// the first of a pair is dropped.
void ReadParameters(std::string_view text, std::initializer_list<ParameterKey> keys) {
  // The lambda copies just a view of the list. The array behind it lives until the caller's call
  // ends, so the callback must not be kept longer than that.
  ForEachPairAsWritten(text, [keys](std::string_view key, std::string_view value) {
    for (const ParameterKey& known : keys) {
      // A repeated key overwrites the earlier value. Values are whole numbers scaled by 100000, so
      // "r=50000;" stores 0.5.
      if (key == known.key) *known.field = StrToFixed(value);
    }
  });
}

// The closing ";" is needed, since ReadParameters drops a last pair that lacks it.
std::string Pair(const char* key, float value) {
  return std::string(key) + "=" + FixedToStr(value) + ";";
}

void ClearDevice(Platform::GfxDevice* device, const TVantor3D_Color& color) {
  if (device != nullptr) {
    // Depth goes back to 1.0, the far end, together with the color, so quads drawn after a clear
    // event are not hidden by earlier ones.
    device->Clear(Platform::kGfxClearTarget | Platform::kGfxClearZBuffer,
                  Platform::GfxColor(Base::PackColor(color)), 1.0f, 0);
  }
}

// The event a keyword appends; none for a keyword of no event.
std::unique_ptr<TVantor3D_RTDefaultAniEvent> EventOfKeyword(const std::string& keyword,
                                                            TVantor3D_RenderTarget& target) {
  // Keywords are compared in lower case, so the caller must lower them first.
  if (keyword == "clear") return std::make_unique<TVantor3D_RTAniEventClear>(target);
  if (keyword == "pan") return std::make_unique<TVantor3D_RTAniEventPan>(target);
  if (keyword == "texture") return std::make_unique<TVantor3D_RTAniEventSetTexture>(target);
  if (keyword == "blend") return std::make_unique<TVantor3D_RTAniEventBlendMode>(target);
  if (keyword == "rotate") return std::make_unique<TVantor3D_RTAniEventRotate>(target);
  if (keyword == "wave") return std::make_unique<TVantor3D_RTAniEventWave>(target);
  if (keyword == "render") return std::make_unique<TVantor3D_RTAniEventRender>(target);
  return nullptr;
}

}  // namespace

void TVantor3D_RTAniEventClear::Execute(TVantor3D_QuadVertices&, float) {
  ClearDevice(Target.Device(), {Red, Green, Blue, Alpha});
}

void TVantor3D_RTAniEventClear::LoadFromString(const std::string& text) {
  ReadParameters(text, {{"r", &Red}, {"g", &Green}, {"b", &Blue}, {"a", &Alpha}});
}

std::string TVantor3D_RTAniEventClear::SaveToString() const {
  return "Clear=" + Pair("r", Red) + Pair("g", Green) + Pair("b", Blue) + Pair("a", Alpha);
}

void TVantor3D_RTAniEventPan::Execute(TVantor3D_QuadVertices& quad, float dt) {
  // The shift adds to what the quad already holds, so it builds up over frames: U = 0.5 with dt =
  // 0.02 moves the image by 0.01 per frame. A rotate or wave event later in the script overwrites
  // it.
  for (int k = 0; k < 4; ++k) {
    quad.U[k] = quad.U[k] + U * dt;
    quad.V[k] = quad.V[k] + V * dt;
  }
}

void TVantor3D_RTAniEventPan::LoadFromString(const std::string& text) {
  ReadParameters(text, {{"U", &U}, {"V", &V}});
}

std::string TVantor3D_RTAniEventPan::SaveToString() const {
  return "Pan=" + Pair("U", U) + Pair("V", V);
}

void TVantor3D_RTAniEventSetTexture::Execute(TVantor3D_QuadVertices&, float) {
  // An index of -1, from a texture that was not found, makes the manager unbind.
  Target.Manager().SetTexture(TextureIndex);
}

void TVantor3D_RTAniEventSetTexture::LoadFromString(const std::string& text) {
  TextureName = text;
  // Loading happens while the script is still being read, so this call can re-enter LoadTexture
  // from within the load of the render target itself.
  TextureIndex = Target.Manager().LoadTexture(TextureName);
}

void TVantor3D_RTAniEventSetTexture::Reset() {
  TextureName.clear();
  TextureIndex = 0;
}

void TVantor3D_RTAniEventBlendMode::Execute(TVantor3D_QuadVertices&, float) {
  Target.Manager().SetBlendMode(BlendMode);
}

void TVantor3D_RTAniEventBlendMode::LoadFromString(const std::string& text) {
  // The value is one plain integer without keys or ";", unlike the events that use ReadParameters.
  BlendMode = StrToInt(text);
}

void TVantor3D_RTAniEventRotate::Execute(TVantor3D_QuadVertices& quad, float dt) {
  // The angle is in radians and is kept in the event, because the coordinates below are computed
  // afresh from it and replace those in the quad.
  Angle = Angle + dt * Speed;
  const float s = std::sin(Angle);
  const float c = std::cos(Angle);
  quad.U = {s + 0.5f, s + 0.5f, c - 0.5f, c - 0.5f};
  quad.V = {c - 0.5f, s + 0.5f, c - 0.5f, s + 0.5f};
}

void TVantor3D_RTAniEventRotate::LoadFromString(const std::string& text) {
  ReadParameters(text, {{"Speed", &Speed}});
}

std::string TVantor3D_RTAniEventRotate::SaveToString() const {
  return "Rotate=" + Pair("Speed", Speed);
}

void TVantor3D_RTAniEventWave::Execute(TVantor3D_QuadVertices& quad, float dt) {
  Time = Time + dt;
  const float a = std::sin(Time * SpeedU) * AmpU;
  const float b = std::cos(Time * SpeedV) * AmpV;
  // The full 0 to 1 square is shifted by (a, b), replacing earlier coordinates. With AmpU = 0.1
  // and the sine at its peak, U becomes 1.1, 1.1, 0.1, 0.1.
  quad.U = {a + 1, a + 1, a, a};
  quad.V = {b, b + 1, b, b + 1};
}

void TVantor3D_RTAniEventWave::LoadFromString(const std::string& text) {
  ReadParameters(text,
                 {{"AmpU", &AmpU}, {"AmpV", &AmpV}, {"SpeedU", &SpeedU}, {"SpeedV", &SpeedV}});
}

std::string TVantor3D_RTAniEventWave::SaveToString() const {
  return "Wave=" + Pair("AmpU", AmpU) + Pair("AmpV", AmpV) + Pair("SpeedU", SpeedU) +
         Pair("SpeedV", SpeedV);
}

// A 133.9 x 100 rectangle in the plane z = 50, which the GUI camera in force shows whole.
void TVantor3D_RTAniEventRender::Execute(TVantor3D_QuadVertices& quad, float) {
  const auto& draw = Target.Manager().DrawSpriteEx;
  // The drawer is an optional callback; without one the event draws nothing.
  if (draw) draw(quad, {0, 0, 50}, {0, 0, 0}, {133.9f, 100, 1});
}

TVantor3D_RenderTargetAnimation::TVantor3D_RenderTargetAnimation(TVantor3D_RenderTarget& target)
    : Target(target) {
  ResetQuad();
}

void TVantor3D_RenderTargetAnimation::ResetQuad() {
  // A unit square around the origin, in the order top right, bottom right, top left, bottom left.
  // The render event's size scales it, so 0.5 becomes 66.95 across and 50 up. The coordinate lists
  // below use the same corner order.
  Quad.Positions = {0.5f, 0.5f, 0, 0.5f, -0.5f, 0, -0.5f, 0.5f, 0, -0.5f, -0.5f, 0};
  Quad.U = {1, 1, 0, 0};
  Quad.V = {0, 1, 0, 1};
}

void TVantor3D_RenderTargetAnimation::AddRTEvent(
    std::unique_ptr<TVantor3D_RTDefaultAniEvent> event) {
  Events.push_back(std::move(event));
}

void TVantor3D_RenderTargetAnimation::LoadRTAnimation(std::string_view text) {
  ResetQuad();
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::string keyword;
  std::string value;
  for (const std::string& line : Platform::SplitTextLines(text)) {
    if (line.empty()) continue;
    SplitKeyValue(line, keyword, value);
    if (keyword.empty()) continue;
    // Lower-casing lets the capitalized keywords written by SaveToString, such as "Clear", be read
    // back.
    keyword = Base::LowerCaseAscii(keyword);
    if (keyword == "width") {
      width = StrToInt(value);
    } else if (keyword == "height") {
      height = StrToInt(value);
    } else if (auto event = EventOfKeyword(keyword, Target)) {
      event->LoadFromString(value);
      AddRTEvent(std::move(event));
    }
  }
  // The target is created after the last line, so the size may stand anywhere in the script. A
  // number that fails to convert throws before this point, and no target is created.
  Target.CreateTarget(width, height);
}

// The events draw with lighting off and the quads' vertex format, whatever the last pass left,
// over a depth buffer cleared as the frame's own is when the scripts run: a target of its own size
// has a depth buffer of its own, which nothing else clears.
void TVantor3D_RenderTargetAnimation::UpdateRTAnimation(float dt) {
  // When the target cannot begin, the events do not run, so their angles and times stand still,
  // and EndTarget is not called.
  if (!Target.BeginTarget()) return;
  if (Platform::GfxDevice* device = Target.Device()) {
    device->Clear(Platform::kGfxClearZBuffer, Platform::GfxColor(0), 1.0f, 0);
    device->SetRenderState(Platform::GfxRenderState::Lighting, 0);
    device->SetFVF(kNormalVertexFormat);
  }
  // Events get the same quad by reference, so a change made by one is seen by the next and is
  // still there in the next frame.
  for (const auto& event : Events) event->Execute(Quad, dt);
  Target.EndTarget();
}
