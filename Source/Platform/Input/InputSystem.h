// The input system every device is made from: it keeps SDL's joystick support running while it
// or any device made from it exists, and lists the attached game controllers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform::Input {

using JoystickId = std::int32_t;  // SDL's instance number of an attached controller

class InputSystem {
 public:
  // None when SDL's joystick support cannot be started.
  static std::shared_ptr<InputSystem> Create();
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The attached game controllers in SDL's device order.
  std::vector<JoystickId> AttachedJoysticks() const;

 private:
  InputSystem(bool haptics) : haptics_(haptics) {}
  bool haptics_;
};

}  // namespace Platform::Input
