// Material groups and contact records on the physics layer's material pairs.
#include "Engine/Vantor3DPhysicsEffect.h"

#include <algorithm>

#include "Base/TextRules.h"
#include "Platform/Physics/PhysicsMaterials.h"
#include "Platform/Physics/PhysicsWorld.h"

// Tracks how hard two bodies touch and ties that record to pairs of material groups. The list
// registers each pair's record with the physics layer as user data; the three contact callbacks
// fetch it from there and forward the begin, the contact points and the end. Begin clears the peak
// speeds, processing raises them, and the end reports what exceeded the thresholds. A pair has one
// record, so its contacts share the same bodies and peaks.
bool TVantor3D_PhysicsEffectDefault::BeginContact(Platform::PhysicsBody* body0,
                                                  Platform::PhysicsBody* body1) {
  Body0 = body0;
  Body1 = body1;
  HighestNormalSpeed = 0;
  HighestTangentSpeed = 0;
  return Enabled;
}

bool TVantor3D_PhysicsEffectDefault::ProcessContact(float normalSpeed, float tangentSpeed0,
                                                    float tangentSpeed1, const TVector3& position) {
  if (normalSpeed > HighestNormalSpeed) {
    HighestNormalSpeed = normalSpeed;
    // Both peaks share this position, so it belongs to whichever peak rose last; if both rise at
    // one contact point, it is the same point.
    ContactPosition = position;
  }
  const float tangentSpeed = std::max(tangentSpeed0, tangentSpeed1);
  if (tangentSpeed > HighestTangentSpeed) {
    HighestTangentSpeed = tangentSpeed;
    ContactPosition = position;
  }
  return Enabled;
}

void TVantor3D_PhysicsEffectDefault::EndContact() {
  if (!Enabled) return;
  // The hooks receive the excess, not the speed: a peak of 7 over a threshold of 5 passes 2. The
  // two tests are independent, so one hard contact can trigger both hooks, the first threshold's
  // before the second's.
  if (HighestNormalSpeed > FirstThreshold) {
    NormalSpeedAboveFirstThreshold(HighestNormalSpeed - FirstThreshold);
  }
  if (HighestNormalSpeed > SecondThreshold) {
    NormalSpeedAboveSecondThreshold(HighestNormalSpeed - SecondThreshold);
  }
  ContactEnded();
}

namespace {

TVantor3D_PhysicsEffectDefault& RecordOf(const Platform::PhysicsMaterial& material) {
  // The cast relies on AddMaterialPair, which installs these callbacks only together with a record
  // of this type.
  return *static_cast<TVantor3D_PhysicsEffectDefault*>(material.PairUserData());
}

}  // namespace

bool ContactBeginCallback(const Platform::PhysicsMaterial& material, Platform::PhysicsBody& body0,
                          Platform::PhysicsBody& body1) {
  return RecordOf(material).BeginContact(&body0, &body1);
}

bool ContactProcessCallback(const Platform::PhysicsMaterial& material) {
  return RecordOf(material).ProcessContact(
      material.ContactNormalSpeed(), material.ContactTangentSpeed(0),
      material.ContactTangentSpeed(1), material.ContactPosition());
}

void ContactEndCallback(const Platform::PhysicsMaterial& material) {
  RecordOf(material).EndContact();
}

void TVantor3D_PhysicsEffectList::SetWorld(Platform::PhysicsWorld* world) {
  world_ = world;
  ResetMaterials();
}

void TVantor3D_PhysicsEffectList::FreePairs() {
  if (world_) {
    for (const PairEntry& pair : pairs_) {
      // The layer holds raw pointers to the records, so each pair is unhooked before clear()
      // destroys its record; otherwise a later contact would call into freed memory.
      world_->Materials().SetCollisionCallback(pair.groupA, pair.groupB, nullptr, nullptr, nullptr,
                                               nullptr);
    }
  }
  pairs_.clear();
}

void TVantor3D_PhysicsEffectList::ResetMaterials() {
  FreePairs();
  const TVantor3D_Material material = AddMaterial(kDefaultMaterial);
  AddMaterialPair("Default_Default", material, material, 0.1f, 2.0f, 2.0f, 0.1f, true);
}

TVantor3D_Material TVantor3D_PhysicsEffectList::AddMaterial(const std::string& name) {
  // Without a world there is nobody to hand out group IDs, so materials made then all share the
  // default group.
  const std::int32_t group =
      world_ ? world_->Materials().CreateGroupID() : Platform::PhysicsMaterials::kDefaultGroupID;
  materials_.push_back({name, group});
  // The material is returned by value, so it stays valid when a later push_back moves the list's
  // storage.
  return materials_.back();
}

void TVantor3D_PhysicsEffectList::AddMaterialPair(const std::string& name,
                                                  const TVantor3D_Material& materialA,
                                                  const TVantor3D_Material& materialB,
                                                  float elasticity, float staticFriction,
                                                  float kineticFriction, float softness,
                                                  bool collidable) {
  auto record = std::make_unique<TVantor3D_PhysicsEffectDefault>(name);
  if (world_) {
    Platform::PhysicsMaterials& groups = world_->Materials();
    const int a = materialA.GroupID, b = materialB.GroupID;
    groups.SetDefaultElasticity(a, b, elasticity);
    groups.SetDefaultFriction(a, b, staticFriction, kineticFriction);
    groups.SetDefaultCollidable(a, b, collidable);
    groups.SetDefaultSoftness(a, b, softness);
    // The layer keeps the record's address. Moving the unique_ptr into pairs_ below, or growing
    // that list, does not move the record itself.
    groups.SetCollisionCallback(a, b, record.get(), ContactBeginCallback, ContactProcessCallback,
                                ContactEndCallback);
  }
  pairs_.push_back({std::move(record), materialA.GroupID, materialB.GroupID});
}

std::int32_t TVantor3D_PhysicsEffectList::GetMaterialID(const std::string& name) const {
  const std::string wanted = Base::LowerCaseAscii(name);
  std::int32_t found = -1;
  for (const TVantor3D_Material& material : materials_) {
    // The search runs on after a match, so the newest material of a name wins: with "Default"
    // added as group 1 and later as group 2, the result is 2. Case is ignored, and -1 means no
    // such name, which the callers test for.
    if (Base::LowerCaseAscii(material.Name) == wanted) found = material.GroupID;
  }
  return found;
}
