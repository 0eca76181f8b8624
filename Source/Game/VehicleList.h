// Every aircraft of the game, in the order they were added, and the player's aircraft: creates an
// aircraft from a definition file and a skin, runs every aircraft's frame update and removes the
// destroyed ones. Depends on the aircraft (Vehicle).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Vehicle.h"

class TVehicleList {
 public:
  // The loaded aircraft, appended (and made the player's when player is set); null, with the
  // loading's log line, when the definition file could not be loaded.
  TVehicle* AddVehicle(bool player, const std::string& fileName, const std::string& skin);
  // From the last aircraft to the first: the frame update, and the removal of every aircraft whose
  // health has run out, with its engine objects.
  void UpdateVehicles(float dt);
  // Every aircraft gives back its engine objects and leaves the list; the player is forgotten.
  void ReleaseAll();

  TVehicle* GetVehicle(int index) const { return Vehicles.at(index).get(); }
  int Count() const { return static_cast<int>(Vehicles.size()); }
  TVehicle* Player() const { return player_; }
  bool Contains(const TVehicle* vehicle) const;

  std::vector<std::unique_ptr<TVehicle>> Vehicles;

 private:
  TVehicle* player_ = nullptr;
};
