// Window timers on the application's loop clock (SDL's millisecond ticks).
#include "Platform/App/WindowTimer.h"

#include <SDL.h>

#include <algorithm>

#include "Platform/App/Application.h"

namespace Platform {

WindowTimer::WindowTimer(std::uint32_t intervalMilliseconds, std::function<void()> onTimer,
                         bool enabled)
    : interval_(std::max(intervalMilliseconds, kMinimumInterval)),
      dueAt_(SDL_GetTicks64() + interval_),
      onTimer_(std::move(onTimer)) {
  SetEnabled(enabled);
}

WindowTimer::~WindowTimer() { SetEnabled(false); }

void WindowTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) {
    dueAt_ = SDL_GetTicks64() + interval_;
    Application::Instance().AddTimer(this);
  } else {
    Application::Instance().RemoveTimer(this);
  }
}

bool WindowTimer::RunIfDue(std::uint64_t now) {
  if (!enabled_ || now < dueAt_) return false;
  dueAt_ = now + interval_;
  // A copy, so that the handler may free this timer while it runs.
  const std::function<void()> handler = onTimer_;
  if (handler) handler();
  return true;
}

}  // namespace Platform
