// What the hardpoints fire: machine-gun bullets that fly straight along the firing aircraft's nose
// and damage any other aircraft they pass close to, and homing rockets that close in on a
// computer-flown aircraft behind a ribbon trail; and the game's list of them, updated once per
// frame. Each projectile is drawn through a mesh item it makes and gives back.
// Depends on the aircraft list (Vehicle, VehicleList), the engine's mesh list and particle engine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Vantor3DUtils.h"
#include "Game/GameObjectList.h"

class TVantor3D_MeshInfo;
class TVehicle;
class TVehicleList;

inline constexpr const char* kProjectileMesh = "Meshes\\Gun.mesh";
inline constexpr const char* kProjectileTexture = "Textures\\Weapons\\Gun.ntx";
inline constexpr float kBulletSpeed = 1500;  // units per second, along the nose
inline constexpr float kBulletHitRadius = 26;
inline constexpr float kBulletDamage = 30;
inline constexpr float kRocketSpeed = 1000;  // units per second, toward the target
inline constexpr float kProjectileLife = 5;  // seconds
// The rocket's trail: 50 ribbon particles of a second's life, one every 0.03 s, fading from white.
inline constexpr const char* kRocketTrail =
    "Emitter=Emitter 1;Pos=(0,0,200000);Rot=(0,0,0);Scale=(0,0,0);Enabled=-1;Offset=(0,0,0);"
    "MaxlifeTime=100000;MinlifeTime=100000;MinScale=(-100000,-100000,-100000);"
    "MaxScale=(-100000,-100000,-100000);MinRotation=(0,0,0);MaxRotation=(0,0,0);"
    "MaxVelocity=(100000,100000,100000);MinVelocity=(-100000,-100000,-100000);"
    "MaxRotVelocity=(0,0,0);MinRotVelocity=(0,0,0);"
    "MinScaleVelocity=(-100000,-100000,-100000);MaxScaleVelocity=(-100000,-100000,-100000);"
    "Gravity=(0,0,0);br=255;bg=255;bb=255;er=5;eg=5;eb=5;MaxParticles=50;"
    "TextureName=Textures\\Effects\\WingTipTrial.jpg;TextureColums=0;TextureRows=0;Sequence=-1;"
    "BlendMode=1;MeshName=;SpawnInterval=3000;PT=2;";

class TProjectile {
 public:
  // start: the firing hardpoint's world matrix; vehicles: the aircraft the projectile looks at.
  TProjectile(const TMatrix& start, TVehicle* owner, const TVehicleList& vehicles)
      : Matrix(start), Owner(owner), vehicles_(vehicles) {}
  virtual ~TProjectile() = default;
  TProjectile(const TProjectile&) = delete;
  TProjectile& operator=(const TProjectile&) = delete;

  virtual void Start() { Life = 2.0f; }
  // True while the projectile lives.
  virtual bool Update(float dt) = 0;
  virtual void Finish() {}

  TVector3 Position() const { return Matrix.Translation(); }

  float Life = 0;
  TMatrix Matrix;   // the translation moves as the projectile flies
  TVehicle* Owner;  // compared only, never followed: the owner may be gone

 protected:
  // The projectile's mesh item at the start matrix, turned as the launch turned it.
  void CreateMesh();
  // The mesh item follows the projectile's matrix.
  void PlaceMesh();
  void DeleteMesh();

  const TVehicleList& vehicles_;
  TVantor3D_MeshInfo* mesh_ = nullptr;  // valid while meshId_ is in the mesh list
  std::int32_t meshId_ = -1;
};

// A bullet damages each aircraft it passes at most once, wherever its path over a frame comes
// within the hit radius: one bullet deals the same damage at any frame rate.
class TProjectileGun : public TProjectile {
 public:
  using TProjectile::TProjectile;
  void Start() override;
  bool Update(float dt) override;
  void Finish() override { DeleteMesh(); }

  TVector3 Velocity;

 private:
  std::vector<const TVehicle*> hit_;
};

class TProjectileRocket : public TProjectile {
 public:
  using TProjectile::TProjectile;
  void Start() override;
  bool Update(float dt) override;
  void Finish() override;

  // The aircraft it homes on; none once that aircraft has left the list.
  const TVehicle* Target() const { return target_; }
  std::int32_t TrailId() const { return trailId_; }

 private:
  const TVehicle* target_ = nullptr;
  std::int32_t trailId_ = -1;  // the trail emitter, looked up in the particle engine
};

class TProjectileList : public TGameObjectList<TProjectile> {
 public:
  void AddProjectile(std::unique_ptr<TProjectile> item) { Add(std::move(item)); }
  void UpdateProjectiles(float dt) { Update(dt); }
};
