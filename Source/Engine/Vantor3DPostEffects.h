// The post effects laid over the finished scene before the GUI, and the one there is: the glow,
// which copies the back buffer into the engine's screen texture, keeps its bright parts in a
// 512 x 512 target by multiplying the copy with itself, spreads them into a second target and adds
// that onto the screen. Engine options 17 to 19 reach it.
// Depends on the engine object: its screen, its texture manager (which owns the three targets),
// its screen texture and the GUI's screen-image draw.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gfx/GfxBlendFold.h"

class TVantor3D_Engine;
class TVantor3D_RenderTarget;

inline constexpr const char* kVantor3D_GlowTarget1 = "@System\\$HDR_BLUR1";
inline constexpr const char* kVantor3D_GlowTarget2 = "@System\\$HDR_BLUR2";

class TVantor3D_PostFXGlow {
 public:
  explicit TVantor3D_PostFXGlow(TVantor3D_Engine& engine) : engine_(engine) {}

  // Only while the glow is on: the screen texture and both targets, found by name or made.
  void CreateGlowTargets();
  // Once per frame, on screens wider and taller than 512.
  void RenderGlow();

  // The spread target, and the target of the bright parts, which the spread reads.
  std::int32_t FirstBlurTarget = 0;
  std::int32_t SecondBlurTarget = 0;
  bool Enabled = false;
  std::int32_t BlurPasses = 2;
  std::int32_t BrightenPasses = 2;
  std::int32_t TargetSize = 512;
  // The brighten and the spread each as one pass that gives the picture of their quads drawn
  // one by one (the device's blend fold); off, the quads are drawn one by one.
  bool OnePassSteps = true;

 private:
  std::int32_t MakeTarget(const char* name);
  void Brighten(std::int32_t screenTexture);
  // The brighten's quads as one pass; false, with nothing bound, when the device cannot.
  bool BrightenInOnePass(std::int32_t screenTexture, const TVantor3D_RenderTarget& target);
  // Into the first target; false when it cannot be begun.
  bool Spread();
  // The quad of a screen-image draw with the bound texture's blend in force, drawn `repeats`
  // times.
  Platform::GfxFoldQuad FoldQuad(float x, float y, float width, float height,
                                 std::int32_t repeats) const;
  // Draws the quads as one pass over the target; false when the device cannot.
  bool DrawInOnePass(const std::vector<Platform::GfxFoldQuad>& quads,
                     const TVantor3D_RenderTarget& target) const;

  TVantor3D_Engine& engine_;
};

class TVantor3D_PostEffects {
 public:
  explicit TVantor3D_PostEffects(TVantor3D_Engine& engine);
  ~TVantor3D_PostEffects();

  // Also switches the engine's screen texture (option 10) on or off.
  void SetPostEffectsEnabled(bool on);
  void SetGlow(bool on, std::int32_t blurPasses, std::int32_t brightenPasses);
  // After the texture list was emptied: the glow's targets again.
  void RestorePostEffects();
  // Right after the scene: the depth buffer cleared, then the glow.
  void ApplyPostEffects();

  bool Enabled = false;
  std::unique_ptr<TVantor3D_PostFXGlow> Glow;

 private:
  TVantor3D_Engine& engine_;
};
