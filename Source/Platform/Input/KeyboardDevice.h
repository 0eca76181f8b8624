// The keyboard as one byte per scan code. SDL's own key state follows only the video driver's
// events, so the device keeps its own from every key event entering the queue, pushed ones too.
#pragma once

#include <array>
#include <memory>

#include "Platform/Input/DeviceStates.h"
#include "Platform/Input/InputDevice.h"

namespace Platform::Input {

class EventWatch;

// The number of SDL's key numbers (SDL_NUM_SCANCODES), by which the held keys are kept.
constexpr int SdlKeyCount = 512;

class KeyboardDevice : public InputDevice {
 public:
  KeyboardDevice(WindowHandle window, CooperativeLevel level, bool windowActive);
  ~KeyboardDevice() override;

  // Fetches pending events first, so that the state is as current as the device.
  ReadResult Read(KeyboardState& state);

 private:
  void OnAcquire() override;
  void OnUnacquire() override;

  std::array<bool, SdlKeyCount> keysDown_{};
  std::unique_ptr<EventWatch> watch_;
};

}  // namespace Platform::Input
