// The mouse as relative movement since the previous read, the wheel and four buttons, gathered
// from every mouse event entering SDL's queue while the device is acquired.
#pragma once

#include <array>
#include <memory>

#include "Platform/Input/DeviceStates.h"
#include "Platform/Input/InputDevice.h"

namespace Platform::Input {

class EventWatch;

constexpr int WheelUnitsPerNotch = 120;

class MouseDevice : public InputDevice {
 public:
  MouseDevice(WindowHandle window, CooperativeLevel level, bool windowActive);
  ~MouseDevice() override;

  // The movement since the previous read (or the acquisition) and the buttons held now.
  ReadResult Read(MouseState& state);

 private:
  void OnAcquire() override;
  void OnUnacquire() override;

  MouseState pending_;  // movement not read yet, and the buttons
  std::unique_ptr<EventWatch> watch_;
};

}  // namespace Platform::Input
