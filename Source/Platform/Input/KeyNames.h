// Keys by the window system's own names ("Up", "Return", "Keypad 8"), for tools and tests that
// name keys the program's key names do not cover.
#pragma once

#include <cstdint>
#include <string>

namespace Platform::Input {

// The scan code of the key SDL knows by that name; 0 when SDL knows none or the key has none.
std::uint8_t ScanCodeOfSdlKeyName(const std::string& name);

}  // namespace Platform::Input
