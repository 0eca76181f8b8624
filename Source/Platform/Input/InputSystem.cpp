// The input system: SDL's joystick (and, where present, force-feedback) support.
#include "Platform/Input/InputSystem.h"

#include <SDL.h>

namespace Platform::Input {

std::shared_ptr<InputSystem> InputSystem::Create() {
  // The devices apply the foreground rule themselves; SDL must not drop joystick input on its own
  // while no window of the program has keyboard focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
  const bool haptics = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
  return std::shared_ptr<InputSystem>(new InputSystem(haptics));
}

InputSystem::~InputSystem() {
  if (haptics_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

std::vector<JoystickId> InputSystem::AttachedJoysticks() const {
  std::vector<JoystickId> joysticks;
  const int count = SDL_NumJoysticks();
  for (int index = 0; index < count; ++index) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    if (id >= 0) joysticks.push_back(id);
  }
  return joysticks;
}

}  // namespace Platform::Input
