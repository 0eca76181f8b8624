// Drives the main form's frames for the headless runner: a frame clock that advances by the fixed
// frame time on every idle step, the scripted events before their frames, the end of the run after
// the last frame, and the picture of the last frame before it is presented.
#pragma once

#include <cstdint>
#include <string>

#include "HeadlessOptions.h"
#include "Platform/Gfx/GfxTypes.h"

class TMainForm;

class HeadlessTimeline {
 public:
  explicit HeadlessTimeline(const HeadlessOptions& options) : options_(options) {}
  void Attach(TMainForm& form);
  bool Finished() const { return framesRun_ >= options_.frames; }
  const Platform::GfxPixels& LastFrame() const { return lastFrame_; }

 private:
  void BeforeFrame(int frame);
  void RunEvent(const HeadlessEvent& event);
  void PushClick(float xPercent, float yPercent);

  const HeadlessOptions& options_;
  TMainForm* form_ = nullptr;
  std::int64_t clockTicks_ = 0;
  int framesRun_ = 0;
  Platform::GfxPixels lastFrame_;
};
