// How a raw joystick axis becomes the value the program reads: -range..range, 0 inside the dead
// zone around the center, and the rest of the travel stretched so that the ends still reach
// the full range.
#pragma once

#include <cstdint>

namespace Platform::Input {

struct AxisSettings {
  std::int32_t range = 1000;   // half-width of the reported range, not negative
  std::int32_t deadZone = 20;  // percent of the travel on either side of the center, 0..100
};

// raw: SDL's axis value, -32768..32767.
std::int32_t MapAxis(std::int16_t raw, const AxisSettings& settings);

}  // namespace Platform::Input
