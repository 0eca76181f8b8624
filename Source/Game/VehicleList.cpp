/*
 * Owns the aircraft and keeps a plain pointer to the player's one. Both removal paths call
 * DestroyParts while the aircraft still lives and clear a player pointer that would dangle.
 */
#include "Game/VehicleList.h"

#include <algorithm>

TVehicle* TVehicleList::AddVehicle(bool player, const std::string& fileName,
                                   const std::string& skin) {
  auto vehicle = std::make_unique<TVehicle>(this);
  // A failed load returns before the list or the player pointer has changed.
  if (!vehicle->Load(fileName)) return nullptr;
  vehicle->SetSkin(skin);
  if (player) player_ = vehicle.get();
  Vehicles.push_back(std::move(vehicle));
  return Vehicles.back().get();
}

void TVehicleList::UpdateVehicles(float dt) {
  // Backwards, so that erasing index 1 of three moves only the already updated last aircraft.
  for (int index = Count() - 1; index >= 0; --index) {
    TVehicle& vehicle = *Vehicles[index];
    vehicle.Update(dt);
    if (vehicle.Health > 0) continue;
    vehicle.DestroyParts();
    if (player_ == &vehicle) player_ = nullptr;
    Vehicles.erase(Vehicles.begin() + index);
  }
}

void TVehicleList::ReleaseAll() {
  for (const auto& vehicle : Vehicles) vehicle->DestroyParts();
  Vehicles.clear();
  player_ = nullptr;
}

bool TVehicleList::Contains(const TVehicle* vehicle) const {
  return std::any_of(Vehicles.begin(), Vehicles.end(),
                     [vehicle](const auto& item) { return item.get() == vehicle; });
}
