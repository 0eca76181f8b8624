// Input events pushed into SDL's queue.
#include "Platform/Input/InjectedInput.h"

#include <SDL.h>

namespace Platform::Input {

namespace {

// Builds zeroed SDL events, fills in the fields that describe the input, and queues them through
// one shared call. SDL_PushEvent answers 1 when the event was queued, 0 when a filter dropped it
// and a negative number on error, so only 1 counts as success.
bool Push(SDL_Event& event) { return SDL_PushEvent(&event) == 1; }

// Window id 0 names no window.
Uint32 WindowId(SDL_Window* window) { return window != nullptr ? SDL_GetWindowID(window) : 0; }

}  // namespace

bool PushKey(SDL_Scancode key, bool down, SDL_Window* window) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = key;
  // The key code follows the current keyboard layout, while the scan code names the physical key.
  event.key.keysym.sym = SDL_GetKeyFromScancode(key);
  event.key.windowID = WindowId(window);
  return Push(event);
}

bool PushMouseMotion(int dx, int dy, SDL_Window* window) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.xrel = dx;
  event.motion.yrel = dy;
  event.motion.windowID = WindowId(window);
  return Push(event);
}

bool PushMouseWheel(int notches, bool flipped, SDL_Window* window) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = notches;
  event.wheel.preciseY = static_cast<float>(notches);
  // Only the direction is marked; notches keeps its sign, so a reader that wants the unreversed
  // movement has to negate it.
  event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  event.wheel.windowID = WindowId(window);
  return Push(event);
}

bool PushMouseButton(std::uint8_t button, bool down, SDL_Window* window) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.windowID = WindowId(window);
  return Push(event);
}

bool PushWindowFocus(SDL_Window* window, bool gained) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  event.window.windowID = WindowId(window);
  return Push(event);
}

}  // namespace Platform::Input
