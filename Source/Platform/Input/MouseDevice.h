// The mouse as relative movement since the previous read, the wheel and four buttons, gathered
// from every mouse event entering SDL's queue while the device is acquired.
#pragma once

#include <array>

#include "Platform/Input/DeviceStates.h"
#include "Platform/Input/EventWatch.h"
#include "Platform/Input/InputDevice.h"

namespace Platform::Input {

constexpr int WheelUnitsPerNotch = 120;

class MouseDevice : public InputDevice {
 public:
  MouseDevice(SDL_Window* window, CooperativeLevel level, bool windowActive);
  ~MouseDevice() override;

  // The movement since the previous read (or the acquisition) and the buttons held now.
  ReadResult Read(MouseState& state);

 private:
  void HandleEvent(const SDL_Event& event);
  void OnAcquire() override;
  void OnUnacquire() override;

  MouseState pending_;  // movement not read yet, and the buttons
  EventWatch watch_;
};

}  // namespace Platform::Input
