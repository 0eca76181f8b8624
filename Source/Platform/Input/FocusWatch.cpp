// The focus watch: SDL's window events of one window, through an event watch.
#include "Platform/Input/FocusWatch.h"

#include <SDL.h>

#include "Platform/App/SdlWindow.h"
#include "Platform/Input/EventWatch.h"

namespace Platform::Input {

FocusWatch::FocusWatch(WindowHandle window, std::function<void(bool gained)> handler) {
  const Uint32 windowId = SDL_GetWindowID(SdlWindowOf(window));
  watch_ = std::make_unique<EventWatch>(
      [windowId, handler = std::move(handler)](const SDL_Event& event) {
        if (event.type != SDL_WINDOWEVENT || event.window.windowID != windowId) return;
        const bool gained = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        if (gained || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) handler(gained);
      });
}

FocusWatch::~FocusWatch() = default;

}  // namespace Platform::Input
