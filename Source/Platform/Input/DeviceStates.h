// What one read of a device gives: the keyboard's byte per scan code, the mouse's movement and
// buttons, the joystick's axes, hats and buttons, each in the fixed binary layout the program
// reads. A key or button is down when bit 7 of its byte is set.
#pragma once

#include <array>
#include <cstdint>

namespace Platform::Input {

constexpr std::uint8_t DownBit = 0x80;

using KeyboardState = std::array<std::uint8_t, 256>;  // indexed by scan code

struct MouseState {
  std::int32_t x = 0;                     // movement since the previous read: right is positive
  std::int32_t y = 0;                     // down is positive
  std::int32_t z = 0;                     // wheel: away from the user is positive, 120 per notch
  std::array<std::uint8_t, 4> buttons{};  // left, right, middle, first side button
};
static_assert(sizeof(MouseState) == 16);

constexpr int JoystickStickAxisCount = 6;  // x, y, z, x/y/z rotation
constexpr int JoystickSliderCount = 2;     // after the stick axes
constexpr int JoystickAxisCount = JoystickStickAxisCount + JoystickSliderCount;
constexpr int JoystickHatCount = 4;
constexpr int JoystickButtonCount = 32;
constexpr std::uint32_t HatCentered = 0xFFFFFFFF;

struct JoystickState {
  // Each axis at byte offset 4 x its index; mapped to the axis's range and dead zone.
  std::array<std::int32_t, JoystickAxisCount> axes{};
  // Direction in hundredths of a degree clockwise from up; HatCentered when at rest.
  std::array<std::uint32_t, JoystickHatCount> hats{};
  std::array<std::uint8_t, JoystickButtonCount> buttons{};
};
static_assert(sizeof(JoystickState) == 80);

}  // namespace Platform::Input
