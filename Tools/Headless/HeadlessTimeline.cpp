#include "HeadlessTimeline.h"

#include <SDL2/SDL.h>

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
    case HeadlessEvent::Kind::Console:
      ExecuteConsoleLine(event.text);
      break;
    case HeadlessEvent::Kind::KeyDown:
    case HeadlessEvent::Kind::KeyUp: {
      const SDL_Scancode key = SdlScancodeOfKeyName(event.text);
      if (key == SDL_SCANCODE_UNKNOWN) {
        std::cerr << "zindar-headless: no key is named " << event.text << "\n";
        break;
      }
      Platform::Input::PushKey(key, event.kind == HeadlessEvent::Kind::KeyDown, form_->Handle());
      break;
    }
    case HeadlessEvent::Kind::Click:
      PushClick(event.x, event.y);
      break;
    case HeadlessEvent::Kind::Text:
      PushText(event.text);
      break;
  }
}

// The pointer moved to a position given in percent of the window's client area, then a left press
// and release there.
void HeadlessTimeline::PushClick(float xPercent, float yPercent) {
  const int x = static_cast<int>(xPercent / 100 * static_cast<float>(form_->ClientWidth()));
  const int y = static_cast<int>(yPercent / 100 * static_cast<float>(form_->ClientHeight()));
  SDL_Event motion{};
  motion.motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = form_->WindowId();
  motion.motion.x = x;
  motion.motion.y = y;
  SDL_PushEvent(&motion);
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event event{};
    event.button.type = type;
    event.button.windowID = form_->WindowId();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
  }
}

// Typed characters (UTF-8), in pieces that fit one text event and never split a character.
void HeadlessTimeline::PushText(const std::string& text) {
  constexpr std::size_t kPiece = sizeof(SDL_TextInputEvent::text) - 1;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t length = std::min(kPiece, text.size() - start);
    while (length > 1 && start + length < text.size() &&
           (static_cast<unsigned char>(text[start + length]) & 0xC0) == 0x80)
      --length;
    SDL_Event event{};
    event.text.type = SDL_TEXTINPUT;
    event.text.windowID = form_->WindowId();
    text.copy(event.text.text, length, start);
    SDL_PushEvent(&event);
    start += length;
  }
}
