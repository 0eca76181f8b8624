// The keyboard device: SDL key events into a scan-code state through the one key table.
#include "Platform/Input/KeyboardDevice.h"

#include <SDL.h>

#include "Platform/App/SdlWindow.h"
#include "Platform/Input/EventWatch.h"
#include "Platform/Input/ScanCodes.h"

namespace Platform::Input {

// The header states the size itself to stay free of SDL's headers. A mismatch would let the loops
// below, which run to SDL's count, leave the array.
static_assert(SdlKeyCount == SDL_NUM_SCANCODES);

namespace {

void TrackKey(std::array<bool, SdlKeyCount>& keysDown, const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
  const SDL_Scancode key = event.key.keysym.scancode;
  // A pushed event can carry any number here, so it is checked before it indexes the array.
  if (key < 0 || key >= SDL_NUM_SCANCODES) return;
  keysDown[key] = event.type == SDL_KEYDOWN;
}

}  // namespace

KeyboardDevice::KeyboardDevice(WindowHandle window, CooperativeLevel level, bool windowActive)
    : InputDevice(window, level, windowActive),
      watch_(std::make_unique<EventWatch>(
          [this](const SDL_Event& event) { TrackKey(keysDown_, event); })) {
  // Keys already down before the watch existed send no new press, so they are taken from SDL's own
  // state once.
  int count = 0;
  const Uint8* held = SDL_GetKeyboardState(&count);
  for (int key = 0; key < count && key < SDL_NUM_SCANCODES; ++key) keysDown_[key] = held[key];
}

KeyboardDevice::~KeyboardDevice() { Unacquire(); }

ReadResult KeyboardDevice::Read(KeyboardState& state) {
  SDL_PumpEvents();
  // Asked after the pump, because a focus loss delivered by it may have just ended the
  // acquisition.
  const ReadResult result = ReadAllowed();
  if (result != ReadResult::Ok) return result;
  state.fill(0);
  for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
    const std::uint8_t scanCode = ScanCodeFromSdl(static_cast<SDL_Scancode>(key));
    // Bytes are only set in this loop, never cleared, so where two SDL keys share a scan code
    // either one held is enough.
    if (keysDown_[key] && scanCode != 0) state[scanCode] = DownBit;
  }
  return ReadResult::Ok;
}

void KeyboardDevice::OnAcquire() {
  if (Level().exclusive) SDL_SetWindowKeyboardGrab(SdlWindowOf(Window()), SDL_TRUE);
}

void KeyboardDevice::OnUnacquire() {
  if (Level().exclusive) SDL_SetWindowKeyboardGrab(SdlWindowOf(Window()), SDL_FALSE);
}

}  // namespace Platform::Input
