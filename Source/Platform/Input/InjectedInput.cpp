// Input events pushed into SDL's queue.
#include "Platform/Input/InjectedInput.h"

#include <SDL.h>

#include <algorithm>

#include "Platform/App/SdlWindow.h"
#include "Platform/Input/ScanCodes.h"

namespace Platform::Input {

namespace {

// SDL answers 1 when the event was queued, 0 when a filter dropped it and a negative number on
// failure, so both of the latter read as false here. Event watches run inside this call, so device
// state has changed by the time it returns.
bool Push(SDL_Event& event) { return SDL_PushEvent(&event) == 1; }

// Zero is the id SDL gives to no window. The keyboard and mouse watches don't look at the id, so
// they follow such an event too.
Uint32 WindowId(WindowHandle window) {
  return window != nullptr ? SDL_GetWindowID(SdlWindowOf(window)) : 0;
}

}  // namespace

bool PushKey(std::uint8_t scanCode, bool down, WindowHandle window) {
  const SDL_Scancode key = SdlFromScanCode(scanCode);
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = key;
  // The key symbol comes from the current keyboard layout, while the device state uses the
  // scancode alone.
  event.key.keysym.sym = SDL_GetKeyFromScancode(key);
  event.key.windowID = WindowId(window);
  return Push(event);
}

bool PushMouseMotion(int dx, int dy, WindowHandle window) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.xrel = dx;
  event.motion.yrel = dy;
  event.motion.windowID = WindowId(window);
  return Push(event);
}

bool PushMouseWheel(int notches, bool flipped, WindowHandle window) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = notches;
  event.wheel.preciseY = static_cast<float>(notches);
  // The count itself keeps its sign and only the direction is marked. The mouse device negates
  // flipped events: 2 notches flipped add -2 x 120 = -240 to its wheel sum.
  event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  event.wheel.windowID = WindowId(window);
  return Push(event);
}

bool PushMouseButton(std::uint8_t button, bool down, WindowHandle window) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.windowID = WindowId(window);
  return Push(event);
}

bool PushClick(int x, int y, WindowHandle window) {
  SDL_Event motion{};
  motion.motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = WindowId(window);
  motion.motion.x = x;
  motion.motion.y = y;
  bool pushed = Push(motion);
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event event{};
    event.button.type = type;
    event.button.windowID = WindowId(window);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    // The push stands before && so that it runs even after an earlier refusal; the release is
    // still sent when the press was dropped.
    pushed = Push(event) && pushed;
  }
  return pushed;
}

bool PushText(const std::string& text, WindowHandle window) {
  // One byte of the event's text array is left for the terminating zero.
  constexpr std::size_t kPiece = sizeof(SDL_TextInputEvent::text) - 1;
  bool pushed = true;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t length = std::min(kPiece, text.size() - start);
    // Moves the cut back while the byte after it is a UTF-8 continuation byte. With 31-byte
    // pieces, 30 ASCII letters and a two-byte character are cut at 30, and the character goes
    // whole into the next piece. Stopping at 1 makes each round advance even on malformed text.
    while (length > 1 && start + length < text.size() &&
           (static_cast<unsigned char>(text[start + length]) & 0xC0) == 0x80)
      --length;
    SDL_Event event{};
    event.text.type = SDL_TEXTINPUT;
    event.text.windowID = WindowId(window);
    text.copy(event.text.text, length, start);
    pushed = Push(event) && pushed;
    start += length;
  }
  return pushed;
}

// Pushing the event doesn't change SDL's own focus flag, so WindowHasInputFocus answers as before;
// only those who listen for the event, such as FocusWatch, learn of it.
bool PushWindowFocus(WindowHandle window, bool gained) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  event.window.windowID = WindowId(window);
  return Push(event);
}

}  // namespace Platform::Input
