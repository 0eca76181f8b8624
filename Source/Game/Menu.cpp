/*
 * Builds each screen anew in the engine's GUI and turns button clicks into a race start or the
 * program's end. Show wipes the GUI, adds the components of the asked window and sets the cursor;
 * AddButton ties each button to ButtonClick through its name, and a started race leads back to
 * Show for the in-race window. MapToStart has to be filled beforehand, since "GAME" does nothing
 * without it.
 */
#include "Game/Menu.h"

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGUI.h"
#include "Game/Game.h"
#include "Game/Main.h"
#include "Platform/App/Application.h"

void TMenu::Show(std::uint8_t window, const std::string& /*caller*/) {
  TVantor3D_GUI& gui = *Engine->GUI;
  gui.Reset();
  CurrentWindow = window;
  if (window == kMainMenuWindow) {
    gui.Reset();
    TVantor3D_GUIPanel* credits =
        gui.AddWindow("CreditsWindow", "Textures\\Menu\\Window_.tga", 0, 0, 100, 100, true);
    credits->AddChild(AddButton("GAME", "", "Textures\\Menu\\_startbutton.tga",
                                "Textures\\Menu\\startbutton.tga", 6, 90, 30, 7));
    credits->AddChild(AddButton("QUIT", "", "Textures\\Menu\\_stopbutton.tga",
                                "Textures\\Menu\\stopbutton.tga", 70, 90, 30, 7));
    auto picture = std::make_unique<TVantor3D_GUIImage>(gui, "Credits", 10, 0, 80, 40);
    picture->NormalTexture = "Textures\\Credits.tga";
    picture->LoadTextures();
    credits->AddChild(std::move(picture));
  } else if (window == kRaceWindow) {
    gui.AddWindow("HUD", "", 0, 0, 100, 100, false);
    auto indicator =
        std::make_unique<TVantor3D_GUIImage>(gui, "TURNAROUND_INDICATOR", 30, 40, 40, 20);
    indicator->NormalTexture = "Textures\\TurnAround.tga";
    indicator->LoadTextures();
    // KeepInBounds of the player's aircraft finds this image on the desktop by name, so the name
    // has to stay equal to kTurnAroundIndicator; the image is hidden until that code shows it.
    indicator->Visible = false;
    gui.Desktop->AddChild(std::move(indicator));
  }
  SetCursor();
}

// Hands the finished button to the caller, who must add it to a window. The click handler holds
// this menu's pointer, so the menu has to outlive its buttons.
std::unique_ptr<TVantor3D_GUIButton> TMenu::AddButton(const std::string& name,
                                                      const std::string& caption,
                                                      const std::string& normalTexture,
                                                      const std::string& hoverTexture, float x,
                                                      float y, float width, float height) {
  auto button = std::make_unique<TVantor3D_GUIButton>(*Engine->GUI, name, x, y, width, height);
  button->Text = caption;
  button->NormalTexture = normalTexture;
  button->HoverTexture = hoverTexture;
  button->LoadTextures();
  // The handler reads the name before the click may free the button.
  button->OnClick = [this](TVantor3D_GUIComponent& sender, int) { ButtonClick(sender.Name); };
  return button;
}

void TMenu::SetCursor() {
  Engine->GUI->SetCursor("Textures\\Menu\\Cursor.tga", "Textures\\Menu\\Cursor.tga", 6, 8);
}

void TMenu::ButtonClick(const std::string& componentName) {
  if (componentName == "GAME") {
    if (MapToStart.empty()) return;
    // StartRace needs the map's name, so the clear comes last. componentName may belong to a
    // button that Show frees and must not be read after that call.
    MainForm->Game->StartRace(MapToStart);
    Show(kRaceWindow, "ButtonClick");
    MapToStart.clear();
  } else if (componentName == "QUIT") {
    Platform::Application::Instance().Terminate();
  }
}
