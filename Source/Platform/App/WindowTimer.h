// A timer of the message loop: its handler runs on the main thread from the application's loop,
// once the interval has passed since it last ran and no event is pending. Periods missed while the
// loop was busy are not made up, so a slow handler never piles up ticks. Intervals below 10 ms are
// raised to 10 ms, the shortest period a window timer has. A disabled timer is not on the loop.
#pragma once

#include <cstdint>
#include <functional>

namespace Platform {

class WindowTimer {
 public:
  WindowTimer(std::uint32_t intervalMilliseconds, std::function<void()> onTimer,
              bool enabled = true);
  ~WindowTimer();
  WindowTimer(const WindowTimer&) = delete;
  WindowTimer& operator=(const WindowTimer&) = delete;

  static constexpr std::uint32_t kMinimumInterval = 10;

  std::uint32_t Interval() const { return interval_; }
  bool Enabled() const { return enabled_; }
  // Enabling starts a new interval from now; disabling takes the timer off the loop.
  void SetEnabled(bool enabled);
  // The loop's clock reading (milliseconds) at which the handler is next due.
  std::uint64_t DueAt() const { return dueAt_; }
  // Runs the handler when it is due at `now`; answers whether it ran.
  bool RunIfDue(std::uint64_t now);

 private:
  std::uint32_t interval_;
  std::uint64_t dueAt_;
  std::function<void()> onTimer_;
  bool enabled_ = false;
};

}  // namespace Platform
