// One aircraft: its parts from the definition file, one rigid body (the first part's mesh item),
// the flight model inside the physics step (force-and-torque and transform callbacks of the body),
// the animation of control surfaces and afterburner, the chase camera, and its frame update:
// weapon cooldowns, health and damage with debris and explosion, the smoke trail of a damaged
// aircraft, and the turn-around indicator and flight boundary of the player's aircraft.
// The same class flies the player's aircraft (controls from the input actions) and the computer's
// (controls from its pilot). Depends on the engine object (mesh list, particle engine, physics
// world, camera, input, GUI), the game's flight model, loader and pilot, and the game controller's
// projectile and effect lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Vantor3DUtils.h"
#include "Game/EnemyAI.h"
#include "Game/FlightModel.h"
#include "Game/VehicleForceBars.h"
#include "Game/VehiclePart.h"

class TVantor3D_MeshInfo;
class TVehicleList;
struct TVehicleGameRaceData;
namespace Platform {
class PhysicsBody;
}  // namespace Platform

enum TVehicleMode : std::int32_t {
  vmPlayer = 0,
  vmComputer = 1,
  vmMenuDemonstration = 2,
};

// The definition file's collision hull is named on the body item; the hull itself comes from the
// mesh the item was made with.
inline constexpr const char* kVehicleCollisionMesh = "Vehicles\\F16\\Collision.mesh";
inline constexpr float kVehicleMass = 1000;
inline constexpr float kVehicleFullHealth = 100;
// Below this health an aircraft trails smoke.
inline constexpr float kVehicleSmokingHealth = 25;
// The player's aircraft sees the turn-around indicator beyond the first box and is destroyed
// beyond the second (whose floor lies lower than its ceiling is high).
inline constexpr float kTurnAroundReach = 12000, kTurnAroundHeight = 5000;
inline constexpr float kBoundaryReach = 15000, kBoundaryCeiling = 7000, kBoundaryFloor = -6000;
inline constexpr float kBoundaryDamage = 10000;
inline constexpr const char* kTurnAroundIndicator = "TURNAROUND_INDICATOR";

class TVehicle {
 public:
  // vehicles: the list its pilot looks for the player in (may be null).
  explicit TVehicle(const TVehicleList* vehicles = nullptr);
  ~TVehicle();
  TVehicle(const TVehicle&) = delete;
  TVehicle& operator=(const TVehicle&) = delete;

  // Reads the definition file (a name under the engine's base folder) and gives the first part's
  // mesh its body. False, with a log line and nothing left in the engine, when the file is
  // missing, holds no parts or a number it cannot read, or its first part has no mesh.
  bool Load(const std::string& fileName);
  // The same from the file's text.
  bool LoadFromText(const std::string& text, const std::string& fileName);
  void SetMode(std::int32_t mode);
  void SetSkin(const std::string& skin);
  // With the switch on, every hardpoint present gets a rocket mesh part at its offset.
  void AddRocketVisuals(bool on);
  // Once per frame, outside the physics step: cooldowns, the pilot, the smoke, the position line,
  // and for the player's aircraft the turn-around indicator and the flight boundary.
  void Update(float dt);
  // Takes health; every hit leaves debris at the position, the one that ends the health an
  // explosion and its sound. Nothing once the health has run out.
  void Damage(const TVector3& position, float amount);
  // Gives back the body item, every part's engine objects and the smoke emitter; the parts are
  // freed.
  void DestroyParts();
  // Every part fires (only hardpoints whose cooldown has run out do).
  void FireAll();

  // Inside the force callback.
  void ReadControls();
  void HumanControls(TVehicleControls& targets) const;
  void AIControls(TVehicleControls& targets) const;
  void ApplyControls(const TVehicleControls& targets);
  // Inside the transform callback: every part follows the body's new matrix.
  void PlaceParts(const TMatrix& matrix);
  void CameraFollow() const;
  // The force bars, made on the first call; run each frame while "showforces" is on.
  void ForceBars();

  TVector3 BodyPosition() const;

  TVector3 Angles;  // Euler angles of the body, refreshed by every force callback
  TFlightConstants Constants;
  TVehicleControls Controls;  // the smoothed controls
  float Lift = 0;
  float Damping = 0;
  std::unique_ptr<TEnemyAI> Pilot;
  std::int32_t Mode = vmPlayer;
  TVantor3D_MeshInfo* Body = nullptr;  // the first part's mesh item, carrier of the rigid body
  std::int32_t BodyId = -1;
  std::vector<std::unique_ptr<TVehiclePart>> Parts;
  TVector3 PreviousPosition;  // body position before the last physics step
  std::unique_ptr<TVehicleGameRaceData> RaceData;
  float Health = kVehicleFullHealth;
  std::int32_t SmokeId = -1;  // the smoke emitter, looked up in the particle engine
  TVehicleForceBars Bars;

 private:
  bool CreateBody(const std::string& fileName);
  void LogMissingMeshes(const std::string& fileName) const;
  void CreateSmoke();
  void KeepInBounds();
};

void VehicleForceAndTorqueCallback(Platform::PhysicsBody& body);
void VehicleTransformCallback(Platform::PhysicsBody& body, const TMatrix& matrix);
void VehicleDestructorCallback(Platform::PhysicsBody& body);
