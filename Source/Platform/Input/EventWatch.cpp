// Scoped SDL event watches.
#include "Platform/Input/EventWatch.h"

#include <SDL.h>

namespace Platform::Input {

EventWatch::EventWatch(std::function<void(const SDL_Event&)> handler)
    : handler_(std::move(handler)) {
  SDL_AddEventWatch(&EventWatch::Dispatch, this);
}

EventWatch::~EventWatch() { SDL_DelEventWatch(&EventWatch::Dispatch, this); }

int EventWatch::Dispatch(void* watch, SDL_Event* event) {
  static_cast<EventWatch*>(watch)->handler_(*event);
  return 0;  // SDL ignores a watch's answer
}

}  // namespace Platform::Input
