/*
 * Holds what one part of an aircraft does: it takes its definition entries one by one, owns a mesh
 * item or emitter by id, and, as a hardpoint, fires a weapon. Kind decides which entries count and
 * what the part may do, so the type entry has to come before those depending on it. Firing starts
 * the cooldown that UpdateCooldown runs down each frame.
 */
#include "Game/VehiclePart.h"

#include "Base/TextRules.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DMeshInfo.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DTextures.h"
#include "Game/Game.h"
#include "Game/GameRoutines.h"
#include "Game/Main.h"
#include "Game/Projectiles.h"
#include "Game/Vehicle.h"

// The whole name has to match, in any letter case. An unknown name leaves Kind and SubKind as they
// were.
void TVehiclePart::SetType(const std::string& type) {
  struct TypeName {
    const char* name;
    std::uint8_t kind;
    int subKind;  // -1: unchanged
  };
  static constexpr TypeName kTypes[] = {
      {"visual", pkVisual, -1},
      {"visual.tailflaps", pkAnimated, skTailFlaps},
      {"visual.afterburner", pkAnimated, skAfterburner},
      {"visual.wingflaps", pkAnimated, skWingFlaps},
      {"visual.tailrudder", pkAnimated, skTailRudder},
      {"visual.emitter", pkEmitter, -1},
      {"powerup.hardpoint", pkHardpoint, -1},
  };
  const std::string lower = Base::LowerCaseAscii(type);
  for (const TypeName& entry : kTypes) {
    if (lower != entry.name) continue;
    Kind = entry.kind;
    if (entry.subKind >= 0) SubKind = static_cast<std::uint8_t>(entry.subKind);
    return;
  }
}

bool TVehiclePart::HasMeshKind() const {
  return Kind == pkVisual || Kind == pkAnimated || Kind == pkHardpoint;
}

// An entry with an unknown key, or one that does not suit the current Kind, is skipped silently. A
// number that cannot be read ends the loading through the conversion error caught in LoadFromText.
void TVehiclePart::ApplyEntry(const std::string& line) {
  std::string key, value;
  SplitKeyValue(line, key, value);
  key = Base::LowerCaseAscii(key);
  if (key == "type") {
    SetType(value);
  } else if (key == "mesh" && HasMeshKind()) {
    AttachMesh("Mesh", value, kVehiclePartTexture);
  } else if (key == "texture" && HasMeshKind()) {
    // Only stored here; the mesh keeps its initial texture until ApplySkin builds the full path.
    Texture = value;
  } else if (key == "offset" && (Kind == pkAnimated || Kind == pkEmitter || Kind == pkHardpoint)) {
    StrToVec3(value, Offset);
  } else if (key == "maxrotation" && Kind == pkAnimated) {
    StrToVec3(value, MaxRotation);
  } else if (key == "weapon" && Kind == pkHardpoint) {
    Weapon = StrToInt(value);
  } else if (key == "data" && Kind == pkEmitter) {
    const TVantor3D_ParticleEmitter* emitter = CreateEmitterFromString(value);
    EmitterId = emitter ? emitter->ID : -1;
  }
}

void TVehiclePart::AttachMesh(const std::string& itemName, const std::string& meshFileName,
                              const std::string& textureFileName) {
  Mesh = LoadMeshItem(itemName, meshFileName, textureFileName);
  // The aircraft writes this item's position and matrix itself, in PlaceParts.
  Mesh->PlacedByOwner = true;
  MeshId = Mesh->ID;
}

void TVehiclePart::ApplySkin(const std::string& skin) {
  if (Mesh == nullptr) return;
  // A hardpoint mesh without a texture name stays that way under every skin.
  if (Kind == pkHardpoint && Mesh->TextureName.empty()) return;
  if (Kind != pkVisual && Kind != pkAnimated && Kind != pkHardpoint) return;
  // Skin "Red" with texture "Body.jpg" gives Vehicles\F16\Red\Body.jpg.
  Mesh->TextureName = "Vehicles\\F16\\" + skin + "\\" + Texture;
  Mesh->TextureIndex = Engine->Textures->LoadTexture(Mesh->TextureName);
}

void TVehiclePart::Release() {
  DeleteMeshItemById(MeshId);
  Mesh = nullptr;
  MeshId = -1;
  DeleteEmitterById(EmitterId);
  EmitterId = -1;
  // Without an owner, Fire does nothing.
  Owner = nullptr;
}

void TVehiclePart::UpdateCooldown(float dt) {
  // A part without a reload time needs no countdown: Fire sets its cooldown to that same value,
  // which never blocks the next shot.
  if (Reload <= 0) return;
  Cooldown -= dt;
  // The gun's mesh shows for the first half of the reload: with Reload 0.2 it is enabled while
  // Cooldown is above 0.1.
  if (Weapon == wpGun && Mesh != nullptr) Mesh->Enabled = Reload / 2 < Cooldown;
}

// The shot starts from the WorldMatrix of the last PlaceParts call. Any other Weapon value starts
// the cooldown but launches nothing.
void TVehiclePart::Fire() {
  if (Kind != pkHardpoint || Cooldown > 0 || Owner == nullptr) return;
  Cooldown = Reload;
  TZindar& game = *MainForm->Game;
  if (Weapon == wpGun) {
    game.Projectiles->AddProjectile(
        std::make_unique<TProjectileGun>(WorldMatrix, Owner, *game.Vehicles));
    if (Owner->Mode == vmPlayer) MainForm->PlaySound(kGunSound);
  } else if (Weapon == wpRocket) {
    game.Projectiles->AddProjectile(
        std::make_unique<TProjectileRocket>(WorldMatrix, Owner, *game.Vehicles));
  }
}
