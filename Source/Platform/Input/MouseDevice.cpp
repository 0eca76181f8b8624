// The mouse device: motion and wheel events summed between reads, buttons as their last event
// left them. SDL numbers the buttons left, middle, right, side; the state holds left, right,
// middle, side.
#include "Platform/Input/MouseDevice.h"

#include <SDL.h>

#include "Platform/Input/EventWatch.h"

namespace Platform::Input {

namespace {

// The state's button index of an SDL button, or -1 for the buttons it has no room for.
int ButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
  }
}

// Movement and the wheel count only while acquired; buttons are followed always.
void TrackMouse(MouseState& pending, bool acquired, const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (!acquired) return;
      pending.x += event.motion.xrel;
      pending.y += event.motion.yrel;
      return;
    case SDL_MOUSEWHEEL: {
      if (!acquired) return;
      const int notches =
          event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      pending.z += notches * WheelUnitsPerNotch;
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int index = ButtonIndex(event.button.button);
      if (index >= 0) pending.buttons[index] = event.type == SDL_MOUSEBUTTONDOWN ? DownBit : 0;
      return;
    }
    default: return;
  }
}

}  // namespace

MouseDevice::MouseDevice(WindowHandle window, CooperativeLevel level, bool windowActive)
    : InputDevice(window, level, windowActive),
      watch_(std::make_unique<EventWatch>(
          [this](const SDL_Event& event) { TrackMouse(pending_, Acquired(), event); })) {
  const Uint32 held = SDL_GetMouseState(nullptr, nullptr);
  for (Uint8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1}) {
    if ((held & SDL_BUTTON(button)) != 0) pending_.buttons[ButtonIndex(button)] = DownBit;
  }
}

MouseDevice::~MouseDevice() { Unacquire(); }

ReadResult MouseDevice::Read(MouseState& state) {
  SDL_PumpEvents();
  const ReadResult result = ReadAllowed();
  if (result != ReadResult::Ok) return result;
  state = pending_;
  pending_.x = pending_.y = pending_.z = 0;
  return ReadResult::Ok;
}

void MouseDevice::OnAcquire() {
  pending_.x = pending_.y = pending_.z = 0;
  if (Level().exclusive) SDL_SetRelativeMouseMode(SDL_TRUE);
}

void MouseDevice::OnUnacquire() {
  if (Level().exclusive) SDL_SetRelativeMouseMode(SDL_FALSE);
}

}  // namespace Platform::Input
