// The binding array: every bound action with its input code and what the last poll made of it,
// shared by the framework's poll, which updates the entries in place, and the engine's input
// actions, which add, find and remove them. The update rules run once per successfully read
// device and take the state that device gave.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Input/DeviceStates.h"

struct TVantor3D_InputActions {
  std::string Action;        // the name, compared exactly
  std::int32_t Code = 0;     // the input code
  bool Down = false;         // the input is on after the last poll
  bool JustPressed = false;  // the input went on at the last poll
  std::int32_t Axis = 0;     // the analog value of the last poll
};

using TInputActionList = std::vector<TVantor3D_InputActions>;

// The program-wide bindings, in the order they were bound.
extern TInputActionList InputActions;

// Whether the key of a keyboard code is down; codes outside the state (negative, or 256..1999)
// name no key and are never down.
bool KeyCodeDown(const Platform::Input::KeyboardState& state, std::int32_t code);

void UpdateKeyboardBindings(TInputActionList& actions, const Platform::Input::KeyboardState& state);
void UpdateMouseBindings(TInputActionList& actions, const Platform::Input::MouseState& state);
// joystick: the joystick's number, its position in the input component's list.
void UpdateJoystickBindings(TInputActionList& actions, int joystick,
                            const Platform::Input::JoystickState& state);

// Before the devices are read: an input that went on at an earlier poll is not "just pressed"
// at this one, even when its device cannot be read now.
void ForgetJustPressed(TInputActionList& actions);
// After the devices are read: an input that is off was not just pressed.
void ClearJustPressedOfReleased(TInputActionList& actions);
