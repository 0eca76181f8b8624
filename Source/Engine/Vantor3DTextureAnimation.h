// The ".rtx" render-target script: the target's size and a list of drawing events (clear, pan,
// texture, blend, rotate, wave, render) that run in file order into the target once per frame,
// moving the texture coordinates of one quad that keeps its values from frame to frame.
// Depends on the render target (its device, its texture manager and the manager's quad drawer).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Vantor3DRender.h"

class TVantor3D_RenderTarget;

// One drawing event of a script.
class TVantor3D_RTDefaultAniEvent {
 public:
  explicit TVantor3D_RTDefaultAniEvent(TVantor3D_RenderTarget& target) : Target(target) {}
  virtual ~TVantor3D_RTDefaultAniEvent() = default;
  TVantor3D_RTDefaultAniEvent(const TVantor3D_RTDefaultAniEvent&) = delete;
  TVantor3D_RTDefaultAniEvent& operator=(const TVantor3D_RTDefaultAniEvent&) = delete;

  virtual void Execute(TVantor3D_QuadVertices& quad, float dt) = 0;
  // The parameters from the script line's value; a number that is no number throws
  // EVantor3DConvertError.
  virtual void LoadFromString(const std::string& text) = 0;
  // The event as one script line.
  virtual std::string SaveToString() const = 0;
  virtual void Reset() = 0;

  TVantor3D_RenderTarget& Target;
};

class TVantor3D_RTAniEventClear : public TVantor3D_RTDefaultAniEvent {
 public:
  using TVantor3D_RTDefaultAniEvent::TVantor3D_RTDefaultAniEvent;
  void Execute(TVantor3D_QuadVertices& quad, float dt) override;
  void LoadFromString(const std::string& text) override;
  std::string SaveToString() const override;
  void Reset() override { Red = Green = Blue = Alpha = 0; }
  float Red = 0, Green = 0, Blue = 0, Alpha = 0;
};

class TVantor3D_RTAniEventPan : public TVantor3D_RTDefaultAniEvent {
 public:
  using TVantor3D_RTDefaultAniEvent::TVantor3D_RTDefaultAniEvent;
  void Execute(TVantor3D_QuadVertices& quad, float dt) override;
  void LoadFromString(const std::string& text) override;
  std::string SaveToString() const override;
  void Reset() override { U = V = 0; }
  float U = 0, V = 0;  // texture units per second
};

class TVantor3D_RTAniEventSetTexture : public TVantor3D_RTDefaultAniEvent {
 public:
  using TVantor3D_RTDefaultAniEvent::TVantor3D_RTDefaultAniEvent;
  void Execute(TVantor3D_QuadVertices& quad, float dt) override;
  // Loads the texture at once; -1 when it cannot be loaded.
  void LoadFromString(const std::string& text) override;
  std::string SaveToString() const override { return "Texture=" + TextureName; }
  void Reset() override;
  std::string TextureName;
  std::int32_t TextureIndex = 0;
};

class TVantor3D_RTAniEventBlendMode : public TVantor3D_RTDefaultAniEvent {
 public:
  using TVantor3D_RTDefaultAniEvent::TVantor3D_RTDefaultAniEvent;
  void Execute(TVantor3D_QuadVertices& quad, float dt) override;
  void LoadFromString(const std::string& text) override;
  std::string SaveToString() const override { return "Blend=" + std::to_string(BlendMode); }
  void Reset() override { BlendMode = 0; }
  std::int32_t BlendMode = 0;
};

class TVantor3D_RTAniEventRotate : public TVantor3D_RTDefaultAniEvent {
 public:
  using TVantor3D_RTDefaultAniEvent::TVantor3D_RTDefaultAniEvent;
  void Execute(TVantor3D_QuadVertices& quad, float dt) override;
  void LoadFromString(const std::string& text) override;
  std::string SaveToString() const override;
  void Reset() override { Angle = Speed = 0; }
  float Angle = 0;
  float Speed = 0;
};

class TVantor3D_RTAniEventWave : public TVantor3D_RTDefaultAniEvent {
 public:
  using TVantor3D_RTDefaultAniEvent::TVantor3D_RTDefaultAniEvent;
  void Execute(TVantor3D_QuadVertices& quad, float dt) override;
  void LoadFromString(const std::string& text) override;
  std::string SaveToString() const override;
  void Reset() override { Time = AmpU = AmpV = SpeedU = SpeedV = 0; }
  float Time = 0, AmpU = 0, AmpV = 0, SpeedU = 0, SpeedV = 0;
};

// Draws the quad over the whole target with the texture and blend mode in force.
class TVantor3D_RTAniEventRender : public TVantor3D_RTDefaultAniEvent {
 public:
  using TVantor3D_RTDefaultAniEvent::TVantor3D_RTDefaultAniEvent;
  void Execute(TVantor3D_QuadVertices& quad, float dt) override;
  void LoadFromString(const std::string&) override {}
  std::string SaveToString() const override { return "Render=True;"; }
  void Reset() override {}
};

class TVantor3D_RenderTargetAnimation {
 public:
  explicit TVantor3D_RenderTargetAnimation(TVantor3D_RenderTarget& target);

  // Reads a script and then creates the target at the last "width" and "height" it gives (0 for
  // a side it does not give, which the target refuses).
  void LoadRTAnimation(std::string_view text);
  void UpdateRTAnimation(float dt);
  void AddRTEvent(std::unique_ptr<TVantor3D_RTDefaultAniEvent> event);
  void ResetQuad();

  TVantor3D_RenderTarget& Target;
  TVantor3D_QuadVertices Quad{};
  std::vector<std::unique_ptr<TVantor3D_RTDefaultAniEvent>> Events;
};
