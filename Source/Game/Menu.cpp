#include "Game/Menu.h"

#include "Game/Game.h"
#include "Game/Main.h"
#include "Platform/App/Application.h"

void TMenu::ButtonClick(const std::string& componentName) {
  if (componentName == "GAME") {
    if (MapToStart.empty()) return;
    MainForm->Game->StartRace(MapToStart);
    MapToStart.clear();
  } else if (componentName == "QUIT") {
    Platform::Application::Instance().Terminate();
  }
}
