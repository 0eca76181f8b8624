// The keyboard as one byte per scan code. SDL's own key state follows only the video driver's
// events, so the device keeps its own from every key event entering the queue, pushed ones too.
#pragma once

#include <SDL_scancode.h>

#include <array>

#include "Platform/Input/DeviceStates.h"
#include "Platform/Input/EventWatch.h"
#include "Platform/Input/InputDevice.h"

namespace Platform::Input {

class KeyboardDevice : public InputDevice {
 public:
  KeyboardDevice(SDL_Window* window, CooperativeLevel level, bool windowActive);
  ~KeyboardDevice() override;

  // Fetches pending events first, so that the state is as current as the device.
  ReadResult Read(KeyboardState& state);

 private:
  void HandleEvent(const SDL_Event& event);
  void OnAcquire() override;
  void OnUnacquire() override;

  std::array<bool, SDL_NUM_SCANCODES> keysDown_{};
  EventWatch watch_;
};

}  // namespace Platform::Input
