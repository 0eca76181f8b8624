#include "HeadlessTimeline.h"

#include <algorithm>
#include <iostream>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Framework/SarvoInputCodes.h"
#include "Framework/SarvoScreen.h"
#include "Framework/SarvoTimer.h"
#include "Game/Main.h"
#include "Platform/App/Application.h"
#include "Platform/Input/InjectedInput.h"

void HeadlessTimeline::Attach(TMainForm& form) {
  form_ = &form;
  TSarvoTimer& timer = *form.Timer;
  // Every idle step is one frame time later, so every step fires exactly one frame; the step never
  // reports "done", so the loop never waits for an event.
  constexpr std::int64_t kTicksPerSecond = 1000000000;
  timer.SetClock({[this] { return clockTicks_; }, kTicksPerSecond});
  const auto step = static_cast<std::int64_t>(static_cast<double>(options_.dt) * kTicksPerSecond);
  Platform::Application::Instance().OnIdle = [this, &timer, step] {
    clockTicks_ += step;
    timer.Tick();
    return false;
  };
  timer.OnTimer = [this, tick = timer.OnTimer](TSarvoTimer& sender) {
    // The frame is counted before it runs: a frame that raises an error (which the application
    // reports, and ticking goes on) still brings the run nearer its end.
    const int frame = framesRun_++;
    if (Finished()) {
      Platform::Application::Instance().Terminate();
      Engine->Screen->CaptureNextPresent(
          [this](Platform::GfxPixels picture) { lastFrame_ = std::move(picture); });
    }
    BeforeFrame(frame);
    tick(sender);
  };
}

void HeadlessTimeline::BeforeFrame(int frame) {
  for (const HeadlessEvent& event : options_.events)
    if (event.frame == frame) RunEvent(event);
}

void HeadlessTimeline::RunEvent(const HeadlessEvent& event) {
  switch (event.kind) {
    case HeadlessEvent::Kind::Console: ExecuteConsoleLine(event.text); break;
    case HeadlessEvent::Kind::KeyDown:
    case HeadlessEvent::Kind::KeyUp: {
      const std::uint8_t key = ScanCodeOfKeyName(event.text);
      if (key == 0) {
        std::cerr << "zindar-headless: no key is named " << event.text << "\n";
        break;
      }
      Platform::Input::PushKey(key, event.kind == HeadlessEvent::Kind::KeyDown, form_->Handle());
      break;
    }
    case HeadlessEvent::Kind::Click: PushClick(event.x, event.y); break;
    case HeadlessEvent::Kind::Text: Platform::Input::PushText(event.text, form_->Handle()); break;
  }
}

// The pointer moved to a position given in percent of the window's client area, then a left press
// and release there.
void HeadlessTimeline::PushClick(float xPercent, float yPercent) {
  const int x = static_cast<int>(xPercent / 100 * static_cast<float>(form_->ClientWidth()));
  const int y = static_cast<int>(yPercent / 100 * static_cast<float>(form_->ClientHeight()));
  Platform::Input::PushClick(x, y, form_->Handle());
}
