// The menu's state and its buttons' actions: the map that "GAME" starts (set by the game
// controller's menu, emptied when the race starts) and "QUIT". The menu's windows come with the
// engine's GUI, which then hands its button clicks to ButtonClick.
#pragma once

#include <cstdint>
#include <string>

class TMenu {
 public:
  // The click of the button of that name: "GAME" starts MapToStart once, "QUIT" ends the program.
  void ButtonClick(const std::string& componentName);

  std::uint8_t CurrentWindow = 0;
  std::string MapToStart;
};
