// The binding array and how each device's state writes its entries.
#include "Framework/SarvoInputBindings.h"

#include "Framework/SarvoInputCodes.h"

using Platform::Input::DownBit;

TInputActionList InputActions;

namespace {

// A button goes "just pressed" when it is down now and was not before.
void SetDown(TVantor3D_InputActions& entry, bool down) {
  entry.JustPressed = !entry.Down;
  entry.Down = down;
}

void SetAxis(TVantor3D_InputActions& entry, std::int32_t value, bool down) {
  SetDown(entry, down);
  entry.Axis = value;
}

}  // namespace

bool KeyCodeDown(const Platform::Input::KeyboardState& state, std::int32_t code) {
  return code >= 0 && code < static_cast<std::int32_t>(state.size()) &&
         (state[code] & DownBit) != 0;
}

void UpdateKeyboardBindings(TInputActionList& actions,
                            const Platform::Input::KeyboardState& state) {
  for (TVantor3D_InputActions& entry : actions) {
    if (entry.Code >= InputCodeKeyboardEnd) continue;
    const bool down = KeyCodeDown(state, entry.Code);
    entry.JustPressed = down && !entry.Down;
    entry.Down = down;
  }
}

void UpdateMouseBindings(TInputActionList& actions, const Platform::Input::MouseState& state) {
  const std::int32_t movement[3] = {state.x, state.y, state.z};
  for (TVantor3D_InputActions& entry : actions) {
    if (entry.Code < InputCodeMouseFirst || entry.Code > InputCodeMouseLast) continue;
    const int index = entry.Code - InputCodeMouseFirst;
    if (entry.Code >= InputCodeMouseButton1) {
      SetDown(entry, (state.buttons[entry.Code - InputCodeMouseButton1] & DownBit) != 0);
    } else if (index < 6) {  // a direction: positive, then negative, for x, y and z
      const std::int32_t value = movement[index / 2];
      SetAxis(entry, value, index % 2 == 0 ? value > 0 : value < 0);
    } else {  // a whole axis
      const std::int32_t value = movement[index - 6];
      SetAxis(entry, value, value != 0);
    }
  }
}

void UpdateJoystickBindings(TInputActionList& actions, int joystick,
                            const Platform::Input::JoystickState& state) {
  using namespace Platform::Input;
  for (TVantor3D_InputActions& entry : actions) {
    // In 64 bits, so that no code, however far out, overflows on the way.
    const std::int64_t offset =
        static_cast<std::int64_t>(entry.Code) - JoystickInputCode(joystick, 0);
    const auto within = [offset](std::int64_t first, int count) {
      return offset >= first && offset < first + count;
    };
    if (within(0, JoystickButtonCount)) {
      SetDown(entry, (state.buttons[offset] & DownBit) != 0);
    } else if (within(InputCodeJoystickHat, JoystickHatCount)) {
      // A hat is on whenever it points anywhere; its low word is all ones at rest.
      const std::uint32_t hat = state.hats[offset - InputCodeJoystickHat];
      SetDown(entry, (hat & 0xFFFF) != (HatCentered & 0xFFFF));
    } else if (within(InputCodeJoystickAxis, JoystickStickAxisCount)) {
      const std::int32_t value = state.axes[offset - InputCodeJoystickAxis];
      SetAxis(entry, value, value != 0);
    } else if (within(InputCodeJoystickSlider, JoystickSliderCount)) {
      const std::int32_t value =
          state.axes[JoystickStickAxisCount + offset - InputCodeJoystickSlider];
      SetAxis(entry, value, value != 0);
    }
  }
}

void ForgetJustPressed(TInputActionList& actions) {
  for (TVantor3D_InputActions& entry : actions) entry.JustPressed = false;
}

void ClearJustPressedOfReleased(TInputActionList& actions) {
  for (TVantor3D_InputActions& entry : actions) {
    if (!entry.Down) entry.JustPressed = false;
  }
}
