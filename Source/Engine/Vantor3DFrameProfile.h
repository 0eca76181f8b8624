// Where a frame's time goes, pass by pass: each pass lasts from its mark to the next one, and
// at every mark the device is finished, so that the rasterizer's work falls into the pass that
// asked for it and not into a later wait. Off until switched on: finishing at every mark takes
// away the overlap of the CPU and the rasterizer, so a profiled frame runs slower than a plain
// one. Depends on the device only.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace Platform {
class GfxDevice;
}

enum class TVantor3D_FramePass : std::uint32_t {
  Update,  // input, sound, scripts, physics, particles: everything before the drawing
  RenderTargetScripts,
  RenderTargetCameras,
  Sky,
  StaticGeometry,
  Terrain,
  Meshes,
  Particles,
  Overlays,
  GlowCopy,
  GlowBrighten,
  GlowSpread,
  GlowAdd,
  GUI,
  Present,
};
inline constexpr std::size_t kVantor3D_FramePassCount = 15;

class TVantor3D_FrameProfile {
 public:
  // Null switches it off.
  void SetDevice(Platform::GfxDevice* device) { device_ = device; }
  bool On() const { return device_ != nullptr; }
  // From here on the frame's time counts to `pass`; marks inside a nested pass are not taken.
  void Mark(TVantor3D_FramePass pass);
  // A pass that draws other passes inside it (a render-target camera draws a whole scene):
  // Enter marks it, Leave marks `next` and takes the inner marks again.
  void Enter(TVantor3D_FramePass pass);
  void Leave(TVantor3D_FramePass next);
  // Ends the frame's last pass and counts the frame.
  void EndFrame();

  // Seconds spent in each pass over all counted frames, and the frames counted.
  const std::array<double, kVantor3D_FramePassCount>& Seconds() const { return seconds_; }
  std::uint64_t Frames() const { return frames_; }
  void Reset();
  static const char* Name(TVantor3D_FramePass pass);

 private:
  using Clock = std::chrono::steady_clock;
  void Switch(TVantor3D_FramePass pass);

  Platform::GfxDevice* device_ = nullptr;
  std::array<double, kVantor3D_FramePassCount> seconds_{};
  std::uint64_t frames_ = 0;
  TVantor3D_FramePass current_ = TVantor3D_FramePass::Update;
  Clock::time_point since_{};
  bool running_ = false;
  int nested_ = 0;
};
