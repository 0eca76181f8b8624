// One game controller: its capabilities, its axes under per-axis range and dead zone, its hats
// and buttons, and the autocenter spring where the controller has force feedback. Axes are set
// up by their byte offset in the joystick state (4 x the axis index).
#pragma once

#include <array>
#include <memory>

#include "Platform/Input/AxisMapping.h"
#include "Platform/Input/DeviceStates.h"
#include "Platform/Input/InputDevice.h"
#include "Platform/Input/InputSystem.h"

namespace Platform::Input {

class JoystickDevice : public InputDevice {
 public:
  // None when the controller is no longer attached or cannot be opened.
  static std::unique_ptr<JoystickDevice> Open(std::shared_ptr<InputSystem> system, JoystickId id,
                                              WindowHandle window, CooperativeLevel level,
                                              bool windowActive);
  ~JoystickDevice() override;

  int ButtonCount() const;
  int AxisCount() const;

  // Each answers false for an offset that holds no axis of this controller.
  bool SetRange(int offset, std::int32_t range);
  bool SetDeadZone(int offset, std::int32_t percent);
  // False when the controller has no autocenter spring.
  bool SetAutocenter(bool on);

  // Brings the controller's state up to date; input lost once the controller is unplugged.
  ReadResult Poll();
  ReadResult Read(JoystickState& state);

 private:
  struct Controller;  // SDL's joystick and force-feedback handles

  JoystickDevice(std::shared_ptr<InputSystem> system, std::unique_ptr<Controller> controller,
                 WindowHandle window, CooperativeLevel level, bool windowActive);
  bool Available() const override;
  // The axis index at a byte offset, or -1 when no axis of this controller sits there.
  int AxisAt(int offset) const;

  std::shared_ptr<InputSystem> system_;  // keeps SDL's joystick support alive while open
  std::unique_ptr<Controller> controller_;
  std::array<AxisSettings, JoystickAxisCount> axes_{};
};

}  // namespace Platform::Input
