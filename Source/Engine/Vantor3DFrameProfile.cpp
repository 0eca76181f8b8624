// The per-pass frame profile.
#include "Engine/Vantor3DFrameProfile.h"

#include "Platform/Gfx/GfxDevice.h"

void TVantor3D_FrameProfile::Switch(TVantor3D_FramePass pass) {
  device_->Finish();
  const Clock::time_point now = Clock::now();
  // The first mark after EndFrame or Reset only starts the clock, so the time between two profiled
  // frames counts to no pass.
  if (running_) {
    seconds_[static_cast<std::size_t>(current_)] +=
        std::chrono::duration<double>(now - since_).count();
  }
  current_ = pass;
  since_ = now;
  running_ = true;
}

void TVantor3D_FrameProfile::Mark(TVantor3D_FramePass pass) {
  if (On() && nested_ == 0) Switch(pass);
}

void TVantor3D_FrameProfile::Enter(TVantor3D_FramePass pass) {
  // The mark must come before the depth grows, or Mark would ignore it. An Enter inside another
  // one only deepens the nesting.
  Mark(pass);
  ++nested_;
}

void TVantor3D_FrameProfile::Leave(TVantor3D_FramePass next) {
  if (nested_ > 0) --nested_;
  Mark(next);
}

void TVantor3D_FrameProfile::EndFrame() {
  if (!On() || !running_) return;
  // This closes the pass still open; Update is a mere placeholder, since clearing running_ keeps
  // any time from being added to it.
  Switch(TVantor3D_FramePass::Update);
  running_ = false;
  ++frames_;
}

void TVantor3D_FrameProfile::Reset() {
  seconds_.fill(0);
  frames_ = 0;
  running_ = false;
  nested_ = 0;
}

const char* TVantor3D_FrameProfile::Name(TVantor3D_FramePass pass) {
  static constexpr const char* kNames[kVantor3D_FramePassCount] = {
      "update",        "rt_scripts",  "rt_cameras", "sky",      "static",
      "terrain",       "meshes",      "particles",  "overlays", "glow_copy",
      "glow_brighten", "glow_spread", "glow_add",   "gui",      "present"};
  return kNames[static_cast<std::size_t>(pass)];
}
