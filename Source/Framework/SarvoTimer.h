// The frame timer: fires OnTimer once per frame, either from the application's idle handler
// (polling a high-resolution clock, with a frame-rate cap, a cut for overlong frames and a
// one-second frame-rate window) or, in lossy mode, from a window timer at the target rate.
// Depends on the application loop of Platform/App; the clock can be replaced for tests and for
// runs with a fixed frame time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Platform {
class WindowTimer;
}

// A monotonic clock: a reading in ticks, and the ticks in one second.
struct TSarvoClock {
  std::function<std::int64_t()> Now;
  std::int64_t Frequency = 1;

  // The system's steady clock in nanoseconds.
  static TSarvoClock HighResolution();
  // A clock that moves on by exactly 1/framesPerSecond s at every reading: an idle tick then
  // fires one frame whose Delta is that step, however long the frame really took.
  static TSarvoClock FixedStep(int framesPerSecond);
};

class TSarvoTimer {
 public:
  explicit TSarvoTimer(TSarvoClock clock = TSarvoClock::HighResolution());
  // Clears the application's idle handler; the handler found at creation is not put back.
  ~TSarvoTimer();
  TSarvoTimer(const TSarvoTimer&) = delete;
  TSarvoTimer& operator=(const TSarvoTimer&) = delete;

  // The per-frame handler, with the timer as sender; assign it before enabling the timer.
  std::function<void(TSarvoTimer& sender)> OnTimer;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Frames per second wanted; 0 or less leaves frames unpaced, with Delta in seconds.
  int TargetFPS() const { return targetFPS_; }
  void SetTargetFPS(int fps);
  // A frame longer than 1/MinFPS s is cut to that length and counted as slow; 0 or less: no cut.
  int MinFPS() const { return minFPS_; }
  void SetMinFPS(int fps);
  // Frames fire at most this often; 0 switches the cap off.
  int MaxFPS() const { return maxFPS_; }
  void SetMaxFPS(int fps);
  // Consecutive slow checks that raise FPSWarning.
  int FPSWarningFrames() const { return fpsWarningFrames_; }
  void SetFPSWarningFrames(int frames);
  bool LossyMode() const { return lossyMode_; }
  void SetLossyMode(bool lossy);

  // Frames fired in the last completed counting window of (at least) one second.
  int FPS() const { return fps_; }
  // The last frame's time: seconds when unpaced, else in units of one target frame.
  float Delta() const { return delta_; }
  // The last frame's time in seconds.
  float FrameTime() const { return frameTime_; }
  bool FPSWarning() const { return fpsWarning_; }

  // One tick, as the application's idle handler runs it; answers the idle handler's "done".
  bool Tick();
  // Replaces the clock; tick lengths follow the new frequency and the frame starts anew.
  void SetClock(TSarvoClock clock);

 private:
  // The length of one frame at a rate, in ticks; a rate of 0 or less keeps the previous length.
  struct FrameTicks {
    int rate = 0;
    std::int64_t ticks = 0;
    void SetRate(int newRate, std::int64_t frequency);
    void SetFrequency(std::int64_t frequency);
  };

  void UpdateTimer();
  void LossyTick();
  // The frame time to report when a frame is due now, after `elapsed` ticks; false when not due.
  bool IdleFrameDue(std::int64_t elapsed, std::int64_t& reported);
  void Fire();

  TSarvoClock clock_;
  std::function<bool()> savedIdle_;
  std::unique_ptr<Platform::WindowTimer> windowTimer_;

  std::int64_t lastFrame_ = 0;
  std::int64_t now_ = 0;
  float delta_ = 0;
  float frameTime_ = 0;
  std::int64_t windowStart_ = 0;
  int fps_ = 0;
  std::int32_t frameCount_ = 0;
  bool fpsWarning_ = false;
  std::int32_t slowChecks_ = 0;
  int fpsWarningFrames_ = 0;
  bool enabled_ = false;
  int targetFPS_ = 0;
  int minFPS_ = 0;
  int maxFPS_ = 0;
  bool lossyMode_ = false;
  FrameTicks targetTicks_;
  FrameTicks minTicks_;
  FrameTicks maxTicks_;
};
