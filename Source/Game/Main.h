// The main window: starts the log, the engine, the game and the frame timer when it is first
// shown, runs one game update and one engine frame per timer tick, and hands its mouse and key
// events to the engine's GUI. The rest of the game loads maps and plays sounds through it: every
// map load goes through LoadMap, which first has the game give back what the scene clear will free.
#pragma once

#include <memory>
#include <string>

#include "Platform/App/Application.h"

class TMenu;
class TVantor3D_Engine;
class TSarvoTimer;
class TZindar;

inline constexpr const char* kZindarTitle = "Zindar - Trelm annual 2007";
inline constexpr const char* kGunSound = "Sounds\\Gun.wav";
inline constexpr const char* kExplosionSound = "Sounds\\Plop.wav";

class TMainForm : public Platform::Form {
 public:
  TMainForm();
  ~TMainForm();

  void FormShow();
  void FrameTick();
  void FormResize();
  void FormClick();
  void FormKeyPress(char key);
  void FormMouseDown(Platform::MouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp(Platform::MouseButton button, int x, int y);

  void LoadMap(const std::string& fileName);
  // Plays the map's sound item of that name, else the file (kept as an item for the next call).
  void PlaySound(const std::string& fileName);
  void RegisterCommands();
  void ConsoleCommand(const std::string& name, const std::string& arguments);

  std::string ExeDir;
  std::unique_ptr<TSarvoTimer> Timer;
  float TimeScale = 1.0f;
  bool Shown = false;
  std::unique_ptr<TMenu> Menu;
  std::unique_ptr<TZindar> Game;
  bool ForcesVisible = false;

 private:
  // Hands a mouse event of the kind to the GUI with the client area's size.
  void SendMouse(int kind, int x, int y);
  std::unique_ptr<TVantor3D_Engine> engine_;
};

// The program-wide main window; set once at start-up.
extern TMainForm* MainForm;

// Makes the main window and sets MainForm. Without a window system to give one (no display, no
// OpenGL) there is nothing to run: the application's handler shows why and the answer is none.
std::unique_ptr<TMainForm> CreateMainForm();
