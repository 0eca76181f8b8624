/*
 * Flies bullets and rockets and keeps each one's mesh item in step with it. The list that owns
 * them calls Start once, Update until it returns false and then Finish, which gives back the mesh
 * item and the rocket's trail. A bullet keeps its launch velocity, while a rocket takes a new
 * direction on each update.
 */
#include "Game/Projectiles.h"

#include <algorithm>

#include "Engine/Vantor3DMeshInfo.h"
#include "Engine/Vantor3DParticles.h"
#include "Game/GameRoutines.h"
#include "Game/VehicleList.h"
#include "Platform/Physics/PhysicsRotation.h"

namespace {

// The point of the segment from a to b nearest to p.
TVector3 NearestOnSegment(const TVector3& a, const TVector3& b, const TVector3& p) {
  const TVector3 ab = b - a;
  const float lengthSquared = LengthSquared(ab);
  // A bullet that did not move gives a segment of no length, and t = 0 avoids dividing by zero.
  // For a = (0,0,0), b = (25,0,0) and p = (10,5,0), t is 250 / 625 = 0.4.
  const float t = lengthSquared > 0 ? std::clamp(Dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0;
  return a + ab * t;
}

}  // namespace

void TProjectile::CreateMesh() {
  mesh_ = LoadMeshItem("Gun", kProjectileMesh, kProjectileTexture);
  if (mesh_ == nullptr) return;
  meshId_ = mesh_->ID;
  mesh_->PlacedByOwner = true;
  mesh_->Matrix = Matrix;
  mesh_->Position = Position();
  mesh_->Rotation = Platform::EulerAnglesFromMatrix(Matrix);
}

void TProjectile::PlaceMesh() {
  if (mesh_ == nullptr) return;
  mesh_->Position = Position();
  mesh_->Matrix = Matrix;
}

void TProjectile::DeleteMesh() {
  DeleteMeshItemById(meshId_);
  mesh_ = nullptr;
  meshId_ = -1;
}

void TProjectileGun::Start() {
  CreateMesh();
  Velocity = BodyToWorld({-kBulletSpeed, 0, 0}, Platform::EulerAnglesFromMatrix(Matrix));
  Life = kProjectileLife;
}

bool TProjectileGun::Update(float dt) {
  const TVector3 from = Position();
  Matrix = Translated(Matrix, Velocity * dt);
  const TVector3 to = Position();
  PlaceMesh();
  Life -= dt;
  for (int index = 0; index < vehicles_.Count(); ++index) {
    TVehicle* vehicle = vehicles_.GetVehicle(index);
    if (vehicle == Owner || std::find(hit_.begin(), hit_.end(), vehicle) != hit_.end()) continue;
    const TVector3 body = vehicle->BodyPosition();
    // The whole step is tested, not just its end: in 0.05 s a bullet moves 75 units and could jump
    // over the 52-unit span of the hit radius.
    const TVector3 passed = NearestOnSegment(from, to, body);
    if (VecDistance(passed, body) >= kBulletHitRadius) continue;
    hit_.push_back(vehicle);
    vehicle->Damage(passed, kBulletDamage);
  }
  // A hit does not end the bullet; it can damage further aircraft until Life runs out.
  return Life > 0;
}

void TProjectileRocket::Start() {
  TProjectile::Start();
  CreateMesh();
  const TVantor3D_ParticleEmitter* trail = CreateEmitterFromString(kRocketTrail);
  trailId_ = trail ? trail->ID : -1;
  Life = kProjectileLife;
  // The walk from the end picks the last computer-flown aircraft in the list, not the nearest.
  for (int index = vehicles_.Count() - 1; index >= 0; --index) {
    if (vehicles_.GetVehicle(index)->Mode == vmComputer) {
      target_ = vehicles_.GetVehicle(index);
      break;
    }
  }
}

// A rocket exactly at its aim point has no direction and holds its place for that update.
bool TProjectileRocket::Update(float dt) {
  // The list is asked before the target is followed, as the aircraft may have left; the rocket
  // then heads for the world origin.
  if (target_ != nullptr && !vehicles_.Contains(target_)) target_ = nullptr;
  const TVector3 aim = target_ ? target_->BodyPosition() : TVector3{};
  const TVector3 away = Normalized(Position() - aim);
  // away points from the aim to the rocket, so the minus sign closes in: from x = 100 with the aim
  // at 0, 0.02 s leads to x = 80.
  Matrix = Translated(Matrix, away * (-kRocketSpeed * dt));
  PlaceMesh();
  Life -= dt;
  if (TVantor3D_ParticleEmitter* trail = EmitterById(trailId_)) trail->Position = Position();
  return Life > 0;
}

void TProjectileRocket::Finish() {
  DeleteMesh();
  DeleteEmitterById(trailId_);
  trailId_ = -1;
}
