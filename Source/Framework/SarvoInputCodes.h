// Input codes: one integer names every bindable input. Keyboard keys are scan codes (1..255,
// 0 is "None", up to 1999 the keyboard's range), the mouse has 2048..2060, and joystick n has
// 3000 + 1000 n plus a button (0..31), hat (100..103), axis (200..205) or slider (300..301).
// Also the display names of the codes, the map from virtual-key codes and the default assigns.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr std::int32_t InputCodeNone = 0;
constexpr std::int32_t InputCodeKeyboardEnd = 2000;  // keyboard codes lie below
constexpr std::int32_t InputCodeMouseFirst = 2048;
constexpr std::int32_t InputCodeMouseLast = 2060;
constexpr std::int32_t InputCodeMouseButton1 = 2057;
constexpr std::int32_t InputCodeJoystickBase = 3000;
constexpr std::int32_t InputCodeJoystickStride = 1000;  // per joystick number
constexpr std::int32_t InputCodeJoystickHat = 100;      // offsets within one joystick's codes
constexpr std::int32_t InputCodeJoystickAxis = 200;
constexpr std::int32_t InputCodeJoystickSlider = 300;

// The code of one joystick's button, hat, axis or slider.
constexpr std::int32_t JoystickInputCode(int joystick, std::int32_t offset) {
  return InputCodeJoystickBase + InputCodeJoystickStride * joystick + offset;
}

// The display name of a keyboard or mouse code; the empty text for every other code.
std::string KeyName(std::int32_t code);

// The scan code of a Windows virtual-key code; 0 for keys without one.
std::int32_t VirtualKeyToScanCode(std::int32_t virtualKey);

constexpr int KeyAssignCount = 32;
using TKeyAssigns = std::array<std::int32_t, KeyAssignCount>;
TKeyAssigns DefaultKeyAssigns();

// The keyboard code of a key's display name ("Space", "W", "Up Arrow"); -1 for names of no key.
std::int32_t KeyCodeOfName(const std::string& name);
// The scan code of the named key. A name that is none of the program's key names may be the
// window system's own name of a key ("Up", "Return"); 0 when it is neither.
std::uint8_t ScanCodeOfKeyName(const std::string& name);
