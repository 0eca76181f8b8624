// The in-game console: a GUI component over the top half of the screen with a translucent dark
// background, the last 24 log lines and an edit line whose Enter runs the typed line as a console
// command. The grave accent or the tilde typed into it closes it. It is no child of the desktop;
// the engine owns it while it is open.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Vantor3DGUIComponents.h"

class TVantor3D_GUIConsole : public TVantor3D_GUIComponent {
 public:
  static constexpr int kLineCount = 24;
  static constexpr const char* kTextureName = "$ConsoleTexture";

  // close is what the console's own key asks for (the engine closes it).
  TVantor3D_GUIConsole(TVantor3D_GUI& gui, std::function<void()> close, std::string name, float x,
                       float y, float width, float height);
  ~TVantor3D_GUIConsole() override;

  void Render(const TVantor3D_GUIRect& parent) override;
  // Hands the labels and the edit line to the GUI's retired list: the edit line's key handler may
  // be the caller.
  void FreeChildren() override;
  void LoadTextures() override;
  // The log's last lines into the labels, the last line at the bottom.
  void UpdateLines();
  void EditKey(char character, int code);

  std::array<TVantor3D_GUILabel*, kLineCount> Lines{};
  TVantor3D_GUIEdit* EditLine = nullptr;

 private:
  void MakeTexture();

  std::function<void()> close_;
  std::vector<std::unique_ptr<TVantor3D_GUIComponent>> parts_;
};
