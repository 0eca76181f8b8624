// The post effects and the glow.
#include "Engine/Vantor3DPostEffects.h"

#include <algorithm>
#include <array>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DRender.h"
#include "Engine/Vantor3DRenderTarget.h"
#include "Engine/Vantor3DTextureStage.h"
#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxTexture.h"

namespace {

// Blend modes of the texture manager: the screen copy multiplied into the target, the spread
// laid over itself by its own color, and the sum onto the screen.
constexpr std::int32_t kBlendMultiply = 5;
constexpr std::int32_t kBlendByColor = 3;
constexpr std::int32_t kBlendAdd = 1;

}  // namespace

std::int32_t TVantor3D_PostFXGlow::MakeTarget(const char* name) {
  const std::int32_t handle = engine_.Textures->FindOrAddRenderTarget(name);
  if (TVantor3D_RenderTarget* target = engine_.Textures->RenderTargetOf(handle)) {
    target->CreateTarget(TargetSize, TargetSize);
  }
  return handle;
}

void TVantor3D_PostFXGlow::CreateGlowTargets() {
  if (!Enabled) return;
  engine_.EnableScreenTexture(true);
  FirstBlurTarget = MakeTarget(kVantor3D_GlowTarget1);
  SecondBlurTarget = MakeTarget(kVantor3D_GlowTarget2);
}

Platform::GfxFoldQuad TVantor3D_PostFXGlow::FoldQuad(float x, float y, float width, float height,
                                                     std::int32_t repeats) const {
  Platform::GfxFoldQuad quad = engine_.GUI->ScreenImageQuad(x, y, width, height);
  const std::int32_t mode = engine_.Textures->CurrentBlendMode;
  if (mode != kBlendModeOff) {
    const TVantor3D_BlendFactors factors = BlendFactorsOf(mode);
    quad.source = factors.source;
    quad.destination = factors.destination;
  }
  quad.repeats = static_cast<std::uint32_t>(std::max(repeats, 0));
  return quad;
}

bool TVantor3D_PostFXGlow::DrawInOnePass(const std::vector<Platform::GfxFoldQuad>& quads,
                                         const TVantor3D_RenderTarget& target) const {
  return engine_.Render->DrawBlendFold(quads, Base::PackColor(target.ClearColor));
}

bool TVantor3D_PostFXGlow::BrightenInOnePass(std::int32_t screenTexture,
                                             const TVantor3D_RenderTarget& target) {
  TVantor3D_Textures& textures = *engine_.Textures;
  textures.SetTexture(screenTexture);  // as DrawScreenTexture binds it, with its blend mode
  std::vector<Platform::GfxFoldQuad> quads{FoldQuad(0.01f, 0.01f, 100.02f, 100.02f, 1)};
  textures.SetBlendMode(kBlendMultiply);
  quads.push_back(FoldQuad(0, 0, 100, 100, BrightenPasses + 1));
  if (DrawInOnePass(quads, target)) return true;
  textures.SetTexture(-1);  // so that the copy's own bind sets its blend mode again
  return false;
}

// The bright parts: the copy once as it is, then multiplied by itself brighten passes + 1 times,
// so that only colors near full keep their strength.
void TVantor3D_PostFXGlow::Brighten(std::int32_t screenTexture) {
  TVantor3D_Textures& textures = *engine_.Textures;
  TVantor3D_RenderTarget* target = textures.RenderTargetOf(SecondBlurTarget);
  if (target == nullptr || !target->BeginTarget()) return;
  target->ClearTarget();
  if (!OnePassSteps || !BrightenInOnePass(screenTexture, *target)) {
    TVantor3D_GUI& gui = *engine_.GUI;
    gui.DrawScreenTexture(screenTexture);
    textures.SetTexture(screenTexture);
    textures.SetBlendMode(kBlendMultiply);
    for (std::int32_t pass = 0; pass <= BrightenPasses; ++pass) {
      gui.DrawScreenImage(0, 0, 100, 100);
    }
  }
  target->EndTarget();
}

// The spread reads the second target for every draw, the shifted ones included: the first target
// is the one being drawn into, and reading it there would read back what is being written.
bool TVantor3D_PostFXGlow::Spread() {
  TVantor3D_Textures& textures = *engine_.Textures;
  TVantor3D_RenderTarget* target = textures.RenderTargetOf(FirstBlurTarget);
  if (target == nullptr || !target->BeginTarget()) return false;
  target->ClearTarget();
  TVantor3D_GUI& gui = *engine_.GUI;
  textures.SetTexture(SecondBlurTarget);
  textures.SetBlendMode(kBlendByColor);
  // The shifted draws at step s, as x, y, width and height.
  const auto shifted = [](float s) {
    return std::array<std::array<float, 4>, 4>{
        {{s, 0, 100 + s, 100}, {0, s, 100, 100 + s}, {0, -s, 100, 100 - s}, {-s, 0, 100 - s, 100}}};
  };
  std::vector<Platform::GfxFoldQuad> quads;
  if (BlurPasses > 0) quads.push_back(FoldQuad(-0.3f, -0.3f, 100, 100, BlurPasses));
  for (std::int32_t step = 1; step <= BlurPasses; ++step) {
    for (const auto& [x, y, width, height] : shifted(static_cast<float>(step) * 0.1f)) {
      quads.push_back(FoldQuad(x, y, width, height, 1));
    }
  }
  if (!OnePassSteps || quads.empty() || !DrawInOnePass(quads, *target)) {
    for (std::int32_t pass = 0; pass < BlurPasses; ++pass) {
      gui.DrawScreenImage(-0.3f, -0.3f, 100, 100);
    }
    for (std::int32_t step = 1; step <= BlurPasses; ++step) {
      for (const auto& [x, y, width, height] : shifted(static_cast<float>(step) * 0.1f)) {
        gui.DrawScreenImage(x, y, width, height);
      }
    }
  }
  target->EndTarget();
  return true;
}

void TVantor3D_PostFXGlow::RenderGlow() {
  TSarvoScreen& screen = *engine_.Screen;
  Platform::GfxDevice* device = screen.Device();
  // Screens no larger than the targets get no glow.
  if (!Enabled || !engine_.ScreenTextureEnabled() || device == nullptr ||
      screen.Width <= TargetSize || screen.Height <= TargetSize) {
    return;
  }
  TVantor3D_Textures& textures = *engine_.Textures;
  engine_.Profile.Mark(TVantor3D_FramePass::GlowCopy);
  const std::int32_t screenTexture = engine_.ScreenTextureIndex;
  const TVantor3D_RenderTarget* copy = textures.RenderTargetOf(screenTexture);
  if (copy != nullptr && copy->D3DTexture != nullptr) {
    device->StretchBackBuffer(nullptr, *copy->D3DTexture, nullptr,
                              Platform::GfxTextureFilter::None);
  }
  TVantor3D_GUI& gui = *engine_.GUI;
  gui.ApplyCamera();
  engine_.Profile.Mark(TVantor3D_FramePass::GlowBrighten);
  Brighten(screenTexture);
  engine_.Profile.Mark(TVantor3D_FramePass::GlowSpread);
  if (!Spread()) return;
  engine_.Profile.Mark(TVantor3D_FramePass::GlowAdd);
  textures.SetTexture(FirstBlurTarget);
  textures.SetBlendMode(kBlendAdd);
  gui.DrawScreenImage(-0.01f, -0.01f, 100.02f, 100.02f);
}

TVantor3D_PostEffects::TVantor3D_PostEffects(TVantor3D_Engine& engine)
    : Glow(std::make_unique<TVantor3D_PostFXGlow>(engine)), engine_(engine) {}

TVantor3D_PostEffects::~TVantor3D_PostEffects() = default;

void TVantor3D_PostEffects::SetPostEffectsEnabled(bool on) {
  Enabled = on;
  engine_.SetOption(eoScreenTexture, on ? 1 : 0);
}

void TVantor3D_PostEffects::SetGlow(bool on, std::int32_t blurPasses, std::int32_t brightenPasses) {
  SetPostEffectsEnabled(on);
  Glow->Enabled = on;
  Glow->BlurPasses = blurPasses;
  Glow->BrightenPasses = brightenPasses;
  Glow->CreateGlowTargets();
}

void TVantor3D_PostEffects::RestorePostEffects() { Glow->CreateGlowTargets(); }

void TVantor3D_PostEffects::ApplyPostEffects() {
  if (!Enabled) return;
  if (Platform::GfxDevice* device = engine_.Screen->Device()) {
    device->Clear(Platform::kGfxClearZBuffer, Platform::GfxColor(0), 1.0f, 0);
  }
  if (Glow->Enabled) Glow->RenderGlow();
}
