// The game controller: owns the aircraft, projectile and effect lists and the race, binds the
// eight flight controls, switches between the menu (the menu map with a demonstration aircraft)
// and the race (the race map with sixteen computer-flown aircraft and the player's), and updates
// the game once per frame.
// Depends on the main form (map loading, the menu) and the engine's input actions and camera.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Effects.h"
#include "Game/Game_Race.h"
#include "Game/Projectiles.h"
#include "Game/VehicleList.h"

enum TZindarState : std::uint8_t {
  gsCreated = 0,
  gsMenu = 1,
  gsRace = 2,
};

inline constexpr const char* kMenuMap = "Maps\\Menu.map";
inline constexpr const char* kRaceMap = "Maps\\TestMap.map";
inline constexpr const char* kVehicleFile = "Vehicles\\F16\\Vehicle.txt";
inline constexpr const char* kVehicleSkin = "Default";
inline constexpr int kComputerAircraft = 16;

class TZindar {
 public:
  TZindar();

  // Aircraft, projectiles, effects, then race.
  void Update(float dt);
  void BindInputs();
  void GoToMenu();
  void StartRace(const std::string& map);
  void SetupRace();
  // Before a map load clears the scene: every projectile, effect and aircraft gives back its mesh
  // items, emitters and body and leaves its list, so that nothing refers to what the clear frees.
  void ReleaseSceneObjects();
  // Kind 0: every aircraft, in list order, shows its force bars; any other kind nothing.
  void ShowForces(int kind);

  // Declared before the race, which refers to it.
  std::unique_ptr<TVehicleList> Vehicles;
  std::unique_ptr<TGame_Race> Race;
  std::unique_ptr<TEffectList> Effects;
  std::unique_ptr<TProjectileList> Projectiles;
  std::uint8_t State = gsCreated;
};
