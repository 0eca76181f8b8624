// The frame timer's tick and the hooks it installs on the application loop.
#include "Framework/SarvoTimer.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "Platform/App/Application.h"
#include "Platform/App/WindowTimer.h"

namespace {

float TicksOver(std::int64_t ticks, std::int64_t unit) {
  return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(unit));
}

}  // namespace

TSarvoClock TSarvoClock::HighResolution() {
  return {[] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
          },
          1'000'000'000};
}

TSarvoClock TSarvoClock::FixedStep(int framesPerSecond) {
  return {[ticks = std::int64_t{0}]() mutable { return ++ticks; },
          framesPerSecond > 0 ? framesPerSecond : 1};
}

void TSarvoTimer::FrameTicks::SetRate(int newRate, std::int64_t frequency) {
  if (newRate <= 0) return;
  rate = newRate;
  SetFrequency(frequency);
}

// At least one tick, so that a rate finer than the clock never divides by zero.
void TSarvoTimer::FrameTicks::SetFrequency(std::int64_t frequency) {
  if (rate > 0) ticks = std::max<std::int64_t>(frequency / rate, 1);
}

TSarvoTimer::TSarvoTimer(TSarvoClock clock) : clock_(std::move(clock)) {
  SetMinFPS(10);
  SetMaxFPS(120);
  SetFPSWarningFrames(10);
  savedIdle_ = Platform::Application::Instance().OnIdle;
}

TSarvoTimer::~TSarvoTimer() {
  windowTimer_.reset();
  Platform::Application::Instance().OnIdle = nullptr;
}

void TSarvoTimer::SetClock(TSarvoClock clock) {
  clock_ = std::move(clock);
  for (FrameTicks* frame : {&targetTicks_, &minTicks_, &maxTicks_}) {
    frame->SetFrequency(clock_.Frequency);
  }
  lastFrame_ = windowStart_ = clock_.Now();
}

void TSarvoTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) {
    lastFrame_ = windowStart_ = clock_.Now();
    frameCount_ = 0;
    fps_ = 0;
  }
  UpdateTimer();
}

void TSarvoTimer::SetTargetFPS(int fps) {
  if (fps == targetFPS_) return;
  targetFPS_ = fps;
  targetTicks_.SetRate(fps, clock_.Frequency);
  UpdateTimer();
}

void TSarvoTimer::SetMinFPS(int fps) {
  if (fps == minFPS_) return;
  minFPS_ = fps;
  minTicks_.SetRate(fps, clock_.Frequency);
}

void TSarvoTimer::SetMaxFPS(int fps) {
  if (fps == maxFPS_) return;
  maxFPS_ = fps;
  maxTicks_.SetRate(fps, clock_.Frequency);
}

void TSarvoTimer::SetFPSWarningFrames(int frames) {
  if (frames == fpsWarningFrames_) return;
  fpsWarningFrames_ = frames;
  slowChecks_ = 0;
  fpsWarning_ = false;
}

void TSarvoTimer::SetLossyMode(bool lossy) {
  lossyMode_ = lossy;
  UpdateTimer();
}

void TSarvoTimer::UpdateTimer() {
  windowTimer_.reset();
  Platform::Application& application = Platform::Application::Instance();
  const bool ready = enabled_ && OnTimer;
  if (lossyMode_) {
    if (ready && targetFPS_ > 0) {
      windowTimer_ =
          std::make_unique<Platform::WindowTimer>(1000 / targetFPS_, [this] { LossyTick(); });
    }
    application.OnIdle = nullptr;
  } else if (ready) {
    application.OnIdle = [this] { return Tick(); };
  } else {
    application.OnIdle = nullptr;
  }
}

// A window timer's tick carries on after a failing frame, once the error has been shown.
void TSarvoTimer::LossyTick() {
  try {
    Tick();
  } catch (const std::exception& error) {
    Platform::Application::Instance().HandleException(error);
  }
}

bool TSarvoTimer::IdleFrameDue(std::int64_t elapsed, std::int64_t& reported) {
  reported = elapsed;
  if (minFPS_ > 0 && elapsed > minTicks_.ticks) {
    reported = minTicks_.ticks;
    if (++slowChecks_ >= fpsWarningFrames_) {
      fpsWarning_ = true;
      --slowChecks_;
    }
  } else {
    fpsWarning_ = false;
    slowChecks_ = 0;
  }
  // The cap and the target rate are measured on the time that really passed, not on the cut
  // one: a cap or target slower than MinFPS still gets its frames, each cut to 1/MinFPS s.
  if (maxFPS_ != 0 && elapsed < maxTicks_.ticks) return false;
  return targetFPS_ <= 0 || elapsed >= targetTicks_.ticks;
}

bool TSarvoTimer::Tick() {
  if (!enabled_) return true;
  now_ = clock_.Now();
  if (now_ - windowStart_ >= clock_.Frequency) {
    fps_ = frameCount_;
    frameCount_ = 0;
    windowStart_ = now_;
  }
  const std::int64_t elapsed = now_ - lastFrame_;
  if (lossyMode_) {
    // Without a target frame there is no window timer, and so no frame to time.
    if (targetTicks_.ticks > 0) {
      delta_ = TicksOver(elapsed, targetTicks_.ticks);
      frameTime_ = TicksOver(elapsed, clock_.Frequency);
      Fire();
    }
  } else if (std::int64_t reported; IdleFrameDue(elapsed, reported)) {
    frameTime_ = TicksOver(reported, clock_.Frequency);
    delta_ = targetFPS_ > 0 ? TicksOver(reported, targetTicks_.ticks) : frameTime_;
    Fire();
  }
  return savedIdle_ ? savedIdle_() : false;
}

void TSarvoTimer::Fire() {
  if (OnTimer) OnTimer(*this);
  lastFrame_ = now_;
  ++frameCount_;
}
