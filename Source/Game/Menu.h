// The menu: builds the game's screens out of the engine's GUI (the main menu window with "GAME",
// "QUIT" and the credits picture, and the in-race window with its hidden turn-around indicator),
// keeps the map that "GAME" starts, and answers its buttons' clicks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Vantor3DGUIComponents.h"

inline constexpr std::uint8_t kMainMenuWindow = 0;
inline constexpr std::uint8_t kRaceWindow = 6;

class TMenu {
 public:
  // Builds the window of that number from scratch; another number leaves only the cursor.
  void Show(std::uint8_t window, const std::string& caller);
  std::unique_ptr<TVantor3D_GUIButton> AddButton(const std::string& name,
                                                 const std::string& caption,
                                                 const std::string& normalTexture,
                                                 const std::string& hoverTexture, float x, float y,
                                                 float width, float height);
  void SetCursor();
  // The click of the button of that name: "GAME" starts MapToStart once, "QUIT" ends the program.
  void ButtonClick(const std::string& componentName);

  std::uint8_t CurrentWindow = 0;
  std::string MapToStart;
};
