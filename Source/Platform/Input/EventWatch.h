// A scoped SDL event watch: sees every event as it enters SDL's queue, whether a video driver
// sent it or the program pushed it, so device state follows pushed input as well as real input.
// Events arrive on the thread that adds them; the program adds them on the main thread.
// SDL-typed: seen only by the platform's own sources (FocusWatch.h is the public side).
#pragma once

#include <functional>

union SDL_Event;

namespace Platform::Input {

class EventWatch {
 public:
  explicit EventWatch(std::function<void(const SDL_Event&)> handler);
  ~EventWatch();
  EventWatch(const EventWatch&) = delete;
  EventWatch& operator=(const EventWatch&) = delete;

 private:
  static int Dispatch(void* watch, SDL_Event* event);

  std::function<void(const SDL_Event&)> handler_;
};

}  // namespace Platform::Input
