/*
 * Moves the program between menu and race and advances the game by one time step per Update.
 * GoToMenu and StartRace both load a map through the main form first, because that load empties
 * the lists, and only then add aircraft and set the camera. The race shares the aircraft list, so
 * the projectiles and the checkpoint test both see what UpdateVehicles leaves.
 */
#include "Game/Game.h"

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DInput.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMeshInfo.h"
#include "Game/Main.h"
#include "Game/Menu.h"

namespace {

// The flight controls and their keys, as virtual-key codes.
struct Binding {
  const char* action;
  std::int32_t virtualKey;
};
// The letters are W (87), A (65) and D (68); 37 to 40 are the arrow keys and 32 is the space bar.
constexpr Binding kBindings[] = {
    {"Forward", 87},  {"Up", 38},   {"Down", 40},  {"YawLeft", 65},
    {"YawRight", 68}, {"Left", 37}, {"Right", 39}, {"Fire", 32},
};

// Where the menu shows its aircraft, and the camera that looks at it.
constexpr TVector3 kMenuCameraPosition = {-1500, 20, -200};
constexpr TVector3 kMenuCameraRotation = {20, 0, 0};
// The computer-flown aircraft start this high, spread over a square this wide around the origin.
constexpr float kStartHeight = 5000;
constexpr std::int32_t kStartSpread = 4000;
constexpr float kRaceCameraZ = -100;

}  // namespace

TZindar::TZindar()
    : Vehicles(std::make_unique<TVehicleList>()),
      Race(std::make_unique<TGame_Race>(*Vehicles)),
      Effects(std::make_unique<TEffectList>()),
      Projectiles(std::make_unique<TProjectileList>()) {}

void TZindar::Update(float dt) {
  Vehicles->UpdateVehicles(dt);
  Projectiles->UpdateProjectiles(dt);
  Effects->UpdateEffects(dt);
  Race->UpdateRace(dt);
}

void TZindar::BindInputs() {
  for (const Binding& binding : kBindings)
    Engine->Input->Bind(binding.action, Engine->Input->MakeKey(binding.virtualKey));
  Engine->Input->LogBindings();
  State = gsMenu;
}

void TZindar::GoToMenu() {
  // LoadMap opens the main menu window only while State is gsMenu, so the state is set first.
  State = gsMenu;
  MainForm->LoadMap(kMenuMap);
  TVehicle* demonstration = Vehicles->AddVehicle(true, kVehicleFile, kVehicleSkin);
  Engine->Camera->Position = kMenuCameraPosition;
  Engine->Camera->Rotation = kMenuCameraRotation;
  MainForm->Menu->MapToStart = kRaceMap;
  // The test waits until the camera and MapToStart are set, so a menu without its aircraft can
  // still start a race.
  if (demonstration == nullptr) {
    WriteLog("The menu shows no aircraft");
    return;
  }
  demonstration->Body->SetMeshItemPosRot({0, 0, 0}, {0, 0, 0});
  demonstration->Mode = vmMenuDemonstration;
}

void TZindar::StartRace(const std::string& map) {
  MainForm->LoadMap(map);
  // This follows the load because it reads the new map's checkpoints, and LoadMap would release
  // aircraft added earlier.
  SetupRace();
  Engine->Camera->Position.z = kRaceCameraZ;
  if (Vehicles->AddVehicle(true, kVehicleFile, kVehicleSkin) == nullptr)
    WriteLog("The race runs without the player's aircraft");
  Engine->Camera->LookAtMode = true;
  State = gsRace;
}

void TZindar::SetupRace() {
  Race->LoadCheckpoints();
  for (int i = 0; i < kComputerAircraft; ++i) {
    TVector3 position;
    // Half the spread is taken off to centre the square on the origin: a draw of 500 becomes
    // -1500.
    position.x = static_cast<float>(Random(kStartSpread) - kStartSpread / 2);
    position.y = kStartHeight;
    position.z = static_cast<float>(Random(kStartSpread) - kStartSpread / 2);
    TVehicle* vehicle = Vehicles->AddVehicle(true, kVehicleFile, kVehicleSkin);
    if (vehicle == nullptr) continue;
    vehicle->SetMode(vmComputer);
    vehicle->Body->SetMeshItemPosRot(position, {0, 0, 0});
  }
}

void TZindar::ReleaseSceneObjects() {
  // Projectiles keep bare pointers to aircraft, so they go before the aircraft do.
  Projectiles->Clear();
  Effects->Clear();
  Vehicles->ReleaseAll();
}

void TZindar::ShowForces(int kind) {
  if (kind != 0) return;
  for (int i = 0; i < Vehicles->Count(); ++i) Vehicles->GetVehicle(i)->ForceBars();
}
