// One part of an aircraft, read from one attached block of its definition file: a visual mesh, a
// control surface or afterburner that moves with the controls, a particle emitter, or a weapon
// hardpoint that fires bullets or rockets. The part's mesh item and emitter belong to the engine's
// mesh list and particle engine; the part keeps them and their IDs, and gives them back on release.
#pragma once

#include <cstdint>
#include <string>

#include "Engine/Vantor3DUtils.h"

class TVantor3D_MeshInfo;
class TVehicle;

enum TVehiclePartKind : std::uint8_t {
  pkNone = 0,
  pkVisual = 1,
  pkAnimated = 2,
  pkEmitter = 3,
  pkHardpoint = 5,
};

// Animated parts.
enum TVehiclePartSubKind : std::uint8_t {
  skTailFlaps = 0,
  skAfterburner = 1,
  skWingFlaps = 2,
  skTailRudder = 3,
  skRocket = 4,
};

enum TVehicleWeapon : std::int32_t {
  wpGun = 0,
  wpRocket = 1,
};

// The mesh items of aircraft parts all start with this texture; the skin replaces it.
inline constexpr const char* kVehiclePartTexture = "Textures\\ReplaceMe.jpg";

class TVehiclePart {
 public:
  explicit TVehiclePart(TVehicle& owner) : Owner(&owner) {}

  // One line of the attached block: "key=value", the key compared in lower case. "type" sets the
  // kind; every other key counts only for a kind that takes it. A number that cannot be read
  // raises EVantor3DConvertError.
  void ApplyEntry(const std::string& line);
  // A new mesh item, drawn with the matrix the aircraft stores into it, becomes the part's mesh.
  void AttachMesh(const std::string& itemName, const std::string& meshFileName,
                  const std::string& textureFileName);
  // The mesh's texture becomes the skin folder's file of this part's texture name.
  void ApplySkin(const std::string& skin);
  // Deletes the part's mesh item and emitter when the engine still holds their IDs.
  void Release();
  // A hardpoint's cooldown runs down; a gun's mesh (its muzzle flash) shows during the first half
  // of each reload period.
  void UpdateCooldown(float dt);
  // A hardpoint whose cooldown has run out restarts it and fires its weapon from its world matrix.
  void Fire();

  float Cooldown = 0;                  // seconds until a hardpoint may fire again
  TVector3 Offset;                     // body space
  TVector3 MaxRotation;                // radians at full control: yaw (x), pitch (y), roll (z)
  TVantor3D_MeshInfo* Mesh = nullptr;  // valid while MeshId is in the mesh list
  std::int32_t MeshId = -1;
  std::int32_t EmitterId = -1;  // the part's emitter, looked up in the particle engine
  std::uint8_t Kind = pkNone;
  std::uint8_t SubKind = skTailFlaps;
  std::string Texture;       // file name inside the skin folder
  float Reload = 0.1f;       // seconds
  std::int32_t Weapon = -1;  // 0 machine gun, 1 homing rocket
  TMatrix WorldMatrix = {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};  // hardpoints
  TVehicle* Owner;

 private:
  void SetType(const std::string& type);
  bool HasMeshKind() const;
};
