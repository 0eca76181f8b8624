// The input system every device is made from: it keeps SDL's joystick support running while it
// or any device made from it exists, and lists the attached game controllers.
#pragma once

#include <SDL_joystick.h>

#include <memory>
#include <vector>

namespace Platform::Input {

class InputSystem {
 public:
  // None when SDL's joystick support cannot be started.
  static std::shared_ptr<InputSystem> Create();
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The attached game controllers in SDL's device order.
  std::vector<SDL_JoystickID> AttachedJoysticks() const;

 private:
  InputSystem(bool haptics) : haptics_(haptics) {}
  bool haptics_;
};

}  // namespace Platform::Input
