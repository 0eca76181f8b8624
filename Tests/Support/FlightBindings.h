// The game's eight flight controls as the bindings dump logs them: the game binds them at start-up
// and the engine's input test binds the same keys, so both check the dump against this one table.
#pragma once

#include <string>
#include <vector>

namespace ZindarTest {

struct FlightBinding {
  const char* action;
  int virtualKey;
  const char* keyName;  // the name the dump gives the key
};

inline constexpr FlightBinding kFlightBindings[] = {
    {"Forward", 'W', "W"},        {"Up", 38, "Up Arrow"}, {"Down", 40, "Down Arrow"},
    {"YawLeft", 'A', "A"},        {"YawRight", 'D', "D"}, {"Left", 37, "Left Arrow"},
    {"Right", 39, "Right Arrow"}, {"Fire", 32, "Space"},
};

// The dump's line of each flight binding, in the table's order.
inline std::vector<std::string> FlightBindingLogLines() {
  std::vector<std::string> lines;
  for (const FlightBinding& binding : kFlightBindings) {
    lines.push_back(std::string("LOG> Action \"") + binding.action + "\" binded to \"" +
                    binding.keyName + "\"");
  }
  return lines;
}

}  // namespace ZindarTest
