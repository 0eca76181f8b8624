/*
 * Sets up the engine, the game and the frame timer, then runs the program from timer ticks, window
 * events and console commands. FormShow creates the objects in the order they are needed and ends
 * in the menu. FrameTick updates the game before the engine's frame, so projectile meshes are
 * placed before they are drawn. Game code reaches the engine through the global Engine pointer,
 * while this form owns the object.
 */
#include "Game/Main.h"

#include <exception>

#include "Base/TextRules.h"
#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DConsole.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DPhysics.h"
#include "Engine/Vantor3DSound.h"
#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoScreen.h"
#include "Framework/SarvoTimer.h"
#include "Game/Game.h"
#include "Game/Menu.h"

TMainForm* MainForm = nullptr;

namespace {

// The back buffer the game asks the engine for. The window's client area has its size, so that
// the device draws straight into the window instead of scaling a copy into it every frame.
constexpr int kBackBufferWidth = 800;
constexpr int kBackBufferHeight = 600;

}  // namespace

TMainForm::TMainForm() : Platform::Form("Zindar", kBackBufferWidth, kBackBufferHeight) {
  OnShow = [this] { FormShow(); };
  OnResize = [this] { FormResize(); };
  OnClick = [this] { FormClick(); };
  OnKeyPress = [this](char key) { FormKeyPress(key); };
  OnMouseDown = [this](Platform::MouseButton button, int x, int y) { FormMouseDown(button, x, y); };
  OnMouseUp = [this](Platform::MouseButton button, int x, int y) { FormMouseUp(button, x, y); };
  OnMouseMove = [this](int x, int y) { FormMouseMove(x, y); };
}

// The timer goes first, so that no frame can tick into a half-destroyed engine; the game goes
// after the engine, whose bodies report to their aircraft when they are destroyed.
std::unique_ptr<TMainForm> CreateMainForm() {
  try {
    auto form = std::make_unique<TMainForm>();
    MainForm = form.get();
    return form;
  } catch (const std::exception& error) {
    Platform::Application::Instance().HandleException(error);
    return nullptr;
  }
}

TMainForm::~TMainForm() {
  // Game is not reset here: members are destroyed after this body, so it outlives the engine.
  Timer.reset();
  engine_.reset();
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::FormShow() {
  ExeDir = Platform::Application::Instance().ExeDir();
  TimeScale = 1.0f;
  Shown = true;
  CreateLogForm();
  engine_ = std::make_unique<TVantor3D_Engine>(this, ExeDir);
  // BindInputs and the map loads go through this pointer, so it is set before the game is made.
  Engine = engine_.get();
  Engine->Init(Handle(), kBackBufferWidth, kBackBufferHeight, 32);
  Engine->SetOption(eoSkyPass, 1);
  Engine->SetOption(eoMapMusic, 1);
  Engine->SetOption(eoGlowBrightness, 8);
  Engine->SetOption(eoGlowBlurSteps, 2);
  Engine->SetOption(eoGlow, 1);
  Engine->SetOption(eoFullScreen, 1);
  Engine->Camera->FarPlane = 100000;
  Game = std::make_unique<TZindar>();
  Game->BindInputs();
  Engine->SetOption(eoPhysicsSetup, 1);
  Timer = std::make_unique<TSarvoTimer>();
  // A tick uses Game and the engine, which both exist by now, but not Menu, which is made later.
  Timer->OnTimer = [this](TSarvoTimer&) { FrameTick(); };
  Timer->SetMaxFPS(999);
  Timer->SetEnabled(true);
  RegisterCommands();
  // GoToMenu stores the map to start in Menu, and LoadMap opens a window through it, so it is made
  // first.
  Menu = std::make_unique<TMenu>();
  Game->GoToMenu();
}

void TMainForm::FrameTick() {
  // TimeScale slows or speeds the game and the engine alike: a 0.02 s tick at 0.5 advances both by
  // 0.01 s.
  const float dt = Timer->Delta() * TimeScale;
  SetCaption(std::to_string(Timer->FPS()));
  Game->Update(dt);
  Engine->BeginFrame();
  Engine->Frame(dt);
  // Texture state, camera and projection are set again after Frame, so the force bars do not
  // depend on what it left behind.
  Engine->Textures->ResetStageStates();
  Engine->Textures->SetTexture(-1);
  Engine->Textures->SetTextureLightmap(-1, -1);
  Engine->Camera->ApplyCamera(*Engine->Screen);
  Engine->Camera->ApplyProjection(*Engine->Screen);
  if (ForcesVisible) Game->ShowForces(0);
  Engine->EndFrame();
}

void TMainForm::FormResize() {
  if (!Shown || Engine->Screen->FullScreen) return;
  Engine->Screen->Width = ClientWidth();
  Engine->Screen->Height = ClientHeight();
  Engine->ResetDevice();
}

// Mouse and key events reach the engine's GUI; the click carries no position.
void TMainForm::SendMouse(int kind, int x, int y) {
  // Events that arrive before the engine or its GUI exists are dropped.
  if (!Engine || !Engine->GUI) return;
  Engine->GUI->MouseEvent(kind, static_cast<float>(x), static_cast<float>(y),
                          static_cast<float>(ClientWidth()), static_cast<float>(ClientHeight()));
}
void TMainForm::FormClick() { SendMouse(mkClick, 0, 0); }
void TMainForm::FormKeyPress(char key) {
  if (Engine && Engine->GUI) Engine->GUI->KeyPress(key, 0);
}
void TMainForm::FormMouseDown(Platform::MouseButton, int x, int y) { SendMouse(mkPress, x, y); }
void TMainForm::FormMouseMove(int x, int y) { SendMouse(mkMove, x, y); }
void TMainForm::FormMouseUp(Platform::MouseButton, int x, int y) { SendMouse(mkRelease, x, y); }

void TMainForm::LoadMap(const std::string& fileName) {
  Game->ReleaseSceneObjects();
  Engine->ClearScene();
  Engine->LoadMap(fileName);
  // Gravity is multiplied after the load, so the factor acts on the value in force then: -10
  // becomes -100.
  Engine->Physics->SetGravity(Engine->Physics->GetGravity() * 10.0f);
  if (Game->State == gsMenu) Menu->Show(kMainMenuWindow, "");
}

void TMainForm::PlaySound(const std::string& fileName) {
  const int index = Engine->Sound->FindSound(fileName);
  if (index >= 0) {
    Engine->Sound->PlayIndex(index);
  } else {
    Engine->Sound->PlayFile(fileName, false);
  }
}

void TMainForm::RegisterCommands() {
  TVantor3D_Console& console = *Vantor3DLogForm->GetConsole();
  // The commands share this handler and ConsoleCommand tells them apart by name, so a new command
  // needs an AddCommand call and a branch there.
  const auto handler = [this](const std::string& name, const std::string& arguments) {
    ConsoleCommand(name, arguments);
  };
  console.AddCommand("map", "Debug map", handler);
  console.AddCommand("showforces", "Shows aircraft forces", handler);
  console.AddCommand("rockets", "Add rockets", handler);
  console.ExecuteFile("Config.cfg");
}

void TMainForm::ConsoleCommand(const std::string& name, const std::string& arguments) {
  const std::string command = Base::LowerCaseAscii(name);
  if (command == "map") {
    // Unlike StartRace, this adds no computer-flown aircraft, reads no checkpoints and leaves
    // State as it is.
    LoadMap(kRaceMap);
    Engine->Camera->Position.z = -100;
    Game->Vehicles->AddVehicle(true, kVehicleFile, kVehicleSkin);
    Engine->Camera->LookAtMode = true;
  } else if (command == "showforces") {
    // Any argument other than exactly "1", an empty one included, hides the bars.
    ForcesVisible = arguments == "1";
  } else if (command == "rockets") {
    // Before the first aircraft exists, or after the player's was removed, there is none.
    TVehicle* player = Game->Vehicles->Player();
    if (player == nullptr) {
      WriteLog("No player aircraft to add rockets to");
      return;
    }
    player->AddRocketVisuals(true);
  }
}
