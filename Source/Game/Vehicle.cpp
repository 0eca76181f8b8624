/*
 * Flies one aircraft, with the work split between the physics step and the frame. Loading turns
 * the definition text into parts, then hangs a rigid body on the first part's mesh item, with the
 * aircraft as the body's user data. Inside the physics step the force callback reads and smooths
 * the controls and applies the flight forces, and the transform callback places the parts and
 * moves the camera. Update does the per-frame work: cooldowns, pilot, smoke and bounds. Both sides
 * share Controls, PreviousPosition and the body's mesh item, and DestroyParts gives the engine
 * objects back.
 */
#include "Game/Vehicle.h"

#include <cmath>
#include <optional>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMeshList.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DPhysics.h"
#include "Engine/Vantor3DQuaternion.h"
#include "Engine/Vantor3DTextures.h"
#include "Game/Effects.h"
#include "Game/Game.h"
#include "Game/GameRoutines.h"
#include "Game/Game_Race.h"
#include "Game/Main.h"
#include "Game/VehicleLoader.h"
#include "Platform/Files/FileText.h"
#include "Platform/Files/PathResolver.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsRotation.h"

namespace {

// CreateBody stores the TVehicle pointer as user data, and the cast has to name that same type.
// The result is null for a body whose user data is null, so each callback tests it first.
TVehicle* VehicleOf(const Platform::PhysicsBody& body) {
  return static_cast<TVehicle*>(body.UserData());
}

void PlaceMesh(TVantor3D_MeshInfo* mesh, const TVector3& position, const TVector3& rotation,
               const TMatrix& matrix) {
  if (mesh == nullptr) return;
  mesh->Position = position;
  mesh->Rotation = rotation;
  mesh->Matrix = matrix;
}

// The turn or stretch of an animated part for the smoothed controls; largest is its largest turn.
TMatrix AnimationOf(std::uint8_t subKind, const TVector3& largest,
                    const TVehicleControls& controls) {
  TMatrix x;
  switch (subKind) {
    case skTailFlaps:
      MatrixRotationYawPitchRoll(x, largest.x * controls.Pitch, largest.y * controls.Pitch,
                                 largest.z * controls.Pitch);
      break;
    // The 0.01 keeps the flame's length above zero at idle: throttle 0 gives a scale of 0.01,
    // throttle 1 gives 1.01.
    case skAfterburner: MatrixScaling(x, 0.01f + controls.Throttle, 1, 1); break;
    case skWingFlaps:
      MatrixRotationYawPitchRoll(x, largest.x * controls.Roll, largest.y * controls.Roll,
                                 largest.z * controls.Roll);
      break;
    // The z turn is negative whichever way the yaw goes: with largest.z at 20, yaw 0.5 and yaw
    // -0.5 both give -10, while the x and y turns change sign with the yaw.
    case skTailRudder:
      MatrixRotationYawPitchRoll(x, largest.x * controls.Yaw, largest.y * controls.Yaw,
                                 -std::fabs(largest.z * controls.Yaw));
      break;
    // A rocket has a fixed turn, independent of the controls.
    case skRocket: MatrixRotationYawPitchRoll(x, largest.x, largest.y, largest.z); break;
    default: break;
  }
  return x;
}

// The chase camera's place behind and above the aircraft, the point it looks at ahead of it, how
// near it may come before it stops closing in, and its approach per step.
constexpr TVector3 kCameraBehind = {60, 0, 0};
constexpr TVector3 kCameraLift = {0, 20, 0};
// The nose points along -x in body axes, so a point ahead has a negative x and kCameraBehind a
// positive one.
constexpr TVector3 kCameraLookAhead = {-60, -10, 0};
constexpr float kCameraNearest = 40;
constexpr float kCameraTimeConstant = 0.05f;
constexpr float kCameraStep = 0.016f;

}  // namespace

// The pilot starts in the same mode as the Mode member's default, vmPlayer; SetMode changes both
// later.
TVehicle::TVehicle(const TVehicleList* vehicles)
    : Pilot(std::make_unique<TEnemyAI>(vmPlayer, vehicles)) {
  CreateSmoke();
}

// Grey puffs behind a damaged aircraft, swelling and darkening as they go; off until the health
// falls low.
void TVehicle::CreateSmoke() {
  TVantor3D_ParticleEmitter* smoke = AddGameEmitter("Smoke");
  if (smoke == nullptr) return;
  // Only the id is kept. Later uses look the emitter up again and skip the smoke when the lookup
  // gives null; without an emitter SmokeId stays -1.
  SmokeId = smoke->ID;
  smoke->TextureName = "Textures\\Smoke.jpg";
  smoke->TextureIndex = Engine->Textures->LoadTexture(smoke->TextureName);
  // At one puff per interval, at most about 1.5 / 0.05 = 30 puffs are alive together, which fits
  // in 50.
  smoke->SetMaxParticles(50);
  smoke->MinLife = 0.6f;
  smoke->MaxLife = 1.5f;
  smoke->SpawnInterval = 0.05f;
  smoke->BlendMode = 1;
  smoke->Offset = {5, 5, 5};
  smoke->MinScale = {10, 10, 0};
  smoke->MaxScale = {15, 15, 0};
  smoke->MinRotation = {0, 0, 0};
  smoke->MaxRotation = {6, 6, 6};
  smoke->MinVelocity = {-50, -50, -50};
  smoke->MaxVelocity = {50, 50, 50};
  smoke->MinRotationSpeed = smoke->MaxRotationSpeed = {0, 0, 0};
  smoke->MinScaleSpeed = smoke->MaxScaleSpeed = {20, 20, 0};
  SetEmitterColor(smoke->BeginColor, 128, 128, 128);
  SetEmitterColor(smoke->EndColor, 10, 10, 10);
  smoke->Gravity = {0, 0, 0};
  smoke->Enabled = false;
}

// Defaulted here and not in the header, where TVehicleGameRaceData is only declared: the
// unique_ptr to it needs the full type to delete it. DestroyParts is not called from here.
TVehicle::~TVehicle() = default;

bool TVehicle::Load(const std::string& fileName) {
  const std::optional<std::filesystem::path> path =
      Platform::ResolveExistingPath(Engine->GetBasePath(), fileName);
  // A path that does not resolve and a file that cannot be read both end as an empty optional, so
  // one test below covers both.
  const std::optional<std::string> text = path ? Platform::ReadWholeFile(*path) : std::nullopt;
  if (!text) {
    WriteLog("Unable to open vehicle file " + fileName);
    return false;
  }
  return LoadFromText(*text, fileName);
}

bool TVehicle::LoadFromText(const std::string& text, const std::string& fileName) {
  try {
    // The constructor does all the reading and appends parts as it goes, so an exception can leave
    // some parts already in the list; the handler releases those.
    TVehicleLoader loader(*this, text);
  } catch (const EVantor3DConvertError& error) {
    const std::string line = error.Line ? ", line " + std::to_string(*error.Line + 1) : "";
    WriteLog("Error in vehicle file " + fileName + line + ": " + error.what());
    DestroyParts();
    return false;
  }
  Constants = TFlightConstants{};
  if (Parts.empty()) {
    WriteLog("No parts defined!!!");
    return false;
  }
  // Has to run before CreateBody, which overwrites the first part's MeshFileName with the
  // collision mesh's name; the log would then name the wrong file.
  LogMissingMeshes(fileName);
  if (!CreateBody(fileName)) {
    DestroyParts();
    return false;
  }
  return true;
}

// The aircraft still flies, but a part whose mesh file gives no mesh is not drawn (the body
// collides through its own collision mesh whatever its visible mesh is).
void TVehicle::LogMissingMeshes(const std::string& fileName) const {
  for (std::size_t index = 0; index < Parts.size(); ++index) {
    const TVantor3D_MeshInfo* mesh = Parts[index]->Mesh;
    if (mesh == nullptr || mesh->MeshIndex >= 0) continue;
    WriteLog("Error in vehicle file " + fileName + ": part " + std::to_string(index + 1) +
             (index == 0 ? " (the body)" : "") + " has no mesh: " + mesh->MeshFileName +
             " cannot be loaded");
  }
}

// Needs at least one part, which LoadFromText has checked. On failure it leaves Body and BodyId as
// they are, and the caller cleans up through DestroyParts.
bool TVehicle::CreateBody(const std::string& fileName) {
  Body = Parts.front()->Mesh;
  if (Body == nullptr) {
    WriteLog("Error in vehicle file " + fileName + ": the first part has no mesh for the body");
    return false;
  }
  BodyId = Body->ID;
  // The collision settings are written to the item before CreateMeshItemBody, which builds the
  // body from that item.
  Body->HasCol = true;
  Body->Mass = kVehicleMass;
  Body->ColType = ctConvexHull;
  Body->MeshFileName = kVehicleCollisionMesh;
  Body->CreateMeshItemBody();
  Platform::PhysicsBody* body = Body->Body;
  if (body == nullptr) {
    WriteLog("Error in vehicle file " + fileName + ": no physics body for its first part");
    return false;
  }
  // The callbacks find the aircraft through this raw pointer, so the object must stay at its
  // address while the body lives; copying is deleted in the class.
  body->SetUserData(this);
  body->SetForceAndTorqueCallback(VehicleForceAndTorqueCallback);
  body->SetTransformCallback(VehicleTransformCallback);
  body->SetDestructorCallback(VehicleDestructorCallback);
  body->SetAutoFreeze(false);
  return true;
}

// Keeps two copies of the mode in step: ReadControls, Update and DestroyParts test Mode, while
// CameraFollow asks the pilot. Writing Mode alone would leave the camera on the old mode.
void TVehicle::SetMode(std::int32_t mode) {
  Mode = mode;
  Pilot->SetMode(mode);
}

void TVehicle::SetSkin(const std::string& skin) {
  for (const auto& part : Parts) part->ApplySkin(skin);
}

// Call SetSkin before this: the rockets are pkAnimated parts, so a later skin would replace their
// own texture too.
void TVehicle::AddRocketVisuals(bool on) {
  if (!on) return;
  // The count is taken first because the loop appends to Parts, and indices stay valid when the
  // vector reallocates. Six parts with two hardpoints become eight.
  const size_t partsBefore = Parts.size();
  for (size_t i = 0; i < partsBefore; ++i) {
    if (Parts[i]->Kind != pkHardpoint) continue;
    auto rocket = std::make_unique<TVehiclePart>(*this);
    rocket->Kind = pkAnimated;
    rocket->SubKind = skRocket;
    rocket->Offset = Parts[i]->Offset;
    rocket->AttachMesh("Rocket", "Meshes\\Powerups\\Rocket.mesh", "Textures\\Powerups\\Rocket.jpg");
    Parts.push_back(std::move(rocket));
  }
}

// The position last written to the body's mesh item, or the zero vector without a body.
TVector3 TVehicle::BodyPosition() const { return Body ? Body->Position : TVector3{}; }

void TVehicle::Update(float dt) {
  for (const auto& part : Parts) part->UpdateCooldown(dt);
  const TVector3 position = BodyPosition();
  if (Body != nullptr) Pilot->Update(position, PreviousPosition, dt, Body->Matrix);
  // The test is strict, so an aircraft at exactly 25 health does not smoke yet.
  if (TVantor3D_ParticleEmitter* smoke = EmitterById(SmokeId))
    smoke->Enabled = Health < kVehicleSmokingHealth;
  WriteLog(FloatToGeneralText(position.x) + ", " + FloatToGeneralText(position.y));
  if (Mode == vmPlayer) KeepInBounds();
}

// The indicator box lies inside the boundary box: at x = 13000 the indicator shows without harm,
// at x = 15001 the damage of 10000 also ends a full health of 100 at once.
void TVehicle::KeepInBounds() {
  const TVector3 p = BodyPosition();
  const bool far = p.x > kTurnAroundReach || p.x < -kTurnAroundReach || p.z > kTurnAroundReach ||
                   p.z < -kTurnAroundReach || p.y > kTurnAroundHeight || p.y < -kTurnAroundHeight;
  Engine->GUI->Desktop->SetVisible(kTurnAroundIndicator, far);
  const bool out = p.x > kBoundaryReach || p.x < -kBoundaryReach || p.z > kBoundaryReach ||
                   p.z < -kBoundaryReach || p.y > kBoundaryCeiling || p.y < kBoundaryFloor;
  if (out) Damage(p, kBoundaryDamage);
}

// From health 100, a hit of 30 leaves 70 and debris; a further hit of 80 leaves -10 and adds the
// explosion and its sound. The first test keeps later hits from repeating the explosion. Removing
// the aircraft is left to the vehicle list.
void TVehicle::Damage(const TVector3& position, float amount) {
  if (Health <= 0) return;
  Health -= amount;
  TEffectList& effects = *MainForm->Game->Effects;
  effects.AddEffect(std::make_unique<TEffectExplosionDebris>(position));
  if (Health > 0) return;
  effects.AddEffect(std::make_unique<TEffectExplosion>(position));
  MainForm->PlaySound(kExplosionSound);
}

void TVehicle::FireAll() {
  for (const auto& part : Parts) part->Fire();
}

void TVehicle::DestroyParts() {
  DeleteMeshItemById(BodyId);
  // Cleared after the deletion, so that a destructor callback run during it still finds the item
  // to detach from.
  Body = nullptr;
  BodyId = -1;
  for (const auto& part : Parts) part->Release();
  Parts.clear();
  DeleteEmitterById(SmokeId);
  SmokeId = -1;
  // A player's aircraft that is gone is no longer out of bounds. The desktop exists from the
  // engine's Init on; an aircraft read without it has no indicator to hide.
  if (Mode == vmPlayer && Engine->GUI && Engine->GUI->Desktop)
    Engine->GUI->Desktop->SetVisible(kTurnAroundIndicator, false);
}

// Runs in the physics step, so shots are also added there. The targets are filled afresh on each
// call; only Controls carries over, moved towards them by ApplyControls.
void TVehicle::ReadControls() {
  TVehicleControls targets;
  if (Mode == vmPlayer) {
    HumanControls(targets);
    if (ReadInputAxis("Fire", true) > 0.5f) FireAll();
  } else {
    AIControls(targets);
    if (Pilot->GetFire()) FireAll();
  }
  ApplyControls(targets);
}

// Pitch, yaw and roll are each the difference of two axes, so equal readings cancel to 0.
void TVehicle::HumanControls(TVehicleControls& targets) const {
  targets.Throttle = ReadInputAxis("Forward", false);
  targets.Pitch = ReadInputAxis("Up", false) - ReadInputAxis("Down", true);
  targets.Yaw = ReadInputAxis("YawLeft", false) - ReadInputAxis("YawRight", true);
  targets.Roll = ReadInputAxis("Right", true) - ReadInputAxis("Left", false);
}

void TVehicle::AIControls(TVehicleControls& targets) const {
  targets.Throttle = Pilot->GetThrottle();
  targets.Pitch = Pilot->GetPitch();
  targets.Yaw = Pilot->GetYaw();
  targets.Roll = Pilot->GetRoll();
}

void TVehicle::ApplyControls(const TVehicleControls& targets) {
  ApproachControls(Controls, targets);
}

// Parts share the body's position and angles in their mesh items; an offset or animation goes into
// the matrix alone. This also moves the body's own item, which is what BodyPosition reads.
void TVehicle::PlaceParts(const TMatrix& matrix) {
  const TVector3 angles = Platform::EulerAnglesFromMatrix(matrix);
  const TVector3 position = matrix.Translation();
  if (TVantor3D_ParticleEmitter* smoke = EmitterById(SmokeId)) smoke->Position = position;
  for (const auto& part : Parts) {
    switch (part->Kind) {
      case pkVisual: PlaceMesh(part->Mesh, position, angles, matrix); break;
      case pkAnimated: {
        TMatrix placed = Translated(matrix, BodyToWorld(part->Offset, angles));
        // The animation is the left factor so that it turns or stretches the part about its own
        // origin before the placement moves it to the aircraft.
        placed = AnimationOf(part->SubKind, part->MaxRotation, Controls) * placed;
        PlaceMesh(part->Mesh, position, angles, placed);
        break;
      }
      case pkEmitter:
        if (TVantor3D_ParticleEmitter* emitter = EmitterById(part->EmitterId))
          emitter->Position = position + BodyToWorld(part->Offset, angles);
        break;
      case pkHardpoint:
        // Kept on the part as well, because Fire launches projectiles from it.
        part->WorldMatrix = Translated(matrix, BodyToWorld(part->Offset, angles));
        PlaceMesh(part->Mesh, position, angles, part->WorldMatrix);
        break;
      default: break;
    }
  }
}

void TVehicle::CameraFollow() const {
  if (Pilot->GetMode() != vmPlayer || Body == nullptr) return;
  TQuaternion q;
  QuatFromEuler(q, Body->Rotation.x, Body->Rotation.y, Body->Rotation.z);
  const TVector3& p = Body->Position;
  // The lift is added after the rotation, so it points up in the world even when the aircraft
  // rolls. In level flight the place is about 63 units away, beyond the 40 at which the camera
  // stops closing in.
  const TVector3 behind = RotateVector(kCameraBehind, q, {0, 0, 0}) + kCameraLift;
  const TVector3 ahead = RotateVector(kCameraLookAhead, q, {0, 0, 0});
  TVantor3D_Camera& camera = *Engine->Camera;
  camera.LookAtPoint = p + ahead;
  if (VecDistance(camera.Position, p) > kCameraNearest) {
    SmoothVec3(camera.Position, p + behind, kCameraTimeConstant, kCameraStep);
  }
}

// The texture counts only on the call that creates the bars; a skin set afterwards does not change
// them.
void TVehicle::ForceBars() { Bars.Show(Body ? Body->TextureName : std::string(), Controls); }

void VehicleForceAndTorqueCallback(Platform::PhysicsBody& body) {
  TVehicle* vehicle = VehicleOf(body);
  if (vehicle == nullptr) return;
  const float mass = body.MassMatrix().mass;
  const TMatrix matrix = body.Matrix();
  vehicle->Angles = Platform::EulerAnglesFromMatrix(matrix);
  vehicle->ReadControls();
  // The distance covered since the stored position, not divided by time: from (0, 0, 0) to (3, 0,
  // 4) gives 5.
  const float speed = VecDistance(vehicle->PreviousPosition, matrix.Translation());
  const TVantor3D_Physics* physics = TVantor3D_Physics::OfWorld(body.World());
  const float gravity = physics ? physics->GetGravity() : 0;
  const TFlightForces forces = ComputeFlightForces(vehicle->Constants, vehicle->Controls,
                                                   vehicle->Angles, speed, mass, gravity);
  // The climb part of the nose direction: its height component alone.
  vehicle->Bars.ShowClimb({0, BodyToWorld({-1, 0, 0}, vehicle->Angles).y, 0});
  vehicle->Lift = forces.Lift;
  vehicle->Damping = forces.Damping;
  body.SetAngularDamping({1, 1, 1});
  body.SetLinearDamping(forces.Damping);
  body.AddForce(forces.Force);
  body.AddTorque(forces.Torque);
}

void VehicleTransformCallback(Platform::PhysicsBody& body, const TMatrix& matrix) {
  TVehicle* vehicle = VehicleOf(body);
  if (vehicle == nullptr) return;
  // Must come before PlaceParts, which overwrites the body item's position; afterwards the old
  // position would be lost and the measured speed would drop to 0. The camera comes last because
  // it follows the new position.
  vehicle->PreviousPosition = vehicle->BodyPosition();
  vehicle->PlaceParts(matrix);
  vehicle->CameraFollow();
}

void VehicleDestructorCallback(Platform::PhysicsBody& body) {
  TVehicle* vehicle = VehicleOf(body);
  if (vehicle == nullptr || vehicle->Body == nullptr) return;
  vehicle->Body->HasCol = false;
  vehicle->Body->Body = nullptr;  // the handle must not outlive the body
}
