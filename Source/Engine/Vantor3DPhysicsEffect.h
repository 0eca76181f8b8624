// The physics material groups of the engine and one contact record per pair of groups, whose
// callbacks watch the contacts between bodies of the two groups. Depends on the physics layer's
// world and material pairs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Vantor3DUtils.h"

namespace Platform {
class PhysicsBody;
class PhysicsMaterial;
class PhysicsWorld;
}  // namespace Platform

struct TVantor3D_Material {
  std::string Name;
  std::int32_t GroupID = 0;
};

// The contact record of one material pair: what the current contact has seen so far.
class TVantor3D_PhysicsEffectDefault {
 public:
  explicit TVantor3D_PhysicsEffectDefault(std::string name) : Name(std::move(name)) {}
  virtual ~TVantor3D_PhysicsEffectDefault() = default;

  // The three steps of one contact; Begin and Process answer whether the contact takes effect.
  bool BeginContact(Platform::PhysicsBody* body0, Platform::PhysicsBody* body1);
  bool ProcessContact(float normalSpeed, float tangentSpeed0, float tangentSpeed1,
                      const TVector3& position);
  void EndContact();

  std::string Name;
  TVector3 ContactPosition;  // where the strongest point of the current contact lies
  Platform::PhysicsBody* Body0 = nullptr;
  Platform::PhysicsBody* Body1 = nullptr;
  float HighestNormalSpeed = 0;
  float HighestTangentSpeed = 0;
  float FirstThreshold = 0;
  float SecondThreshold = 0;
  bool Enabled = true;

 protected:
  // End-of-contact hooks for records that react to hard contacts (impact sounds, damage); the
  // engine's own record reacts to none.
  virtual void NormalSpeedAboveFirstThreshold(float /*excess*/) {}
  virtual void NormalSpeedAboveSecondThreshold(float /*excess*/) {}
  virtual void ContactEnded() {}
};

// The physics layer's contact callbacks; the pair's user data is its contact record.
bool ContactBeginCallback(const Platform::PhysicsMaterial& material, Platform::PhysicsBody& body0,
                          Platform::PhysicsBody& body1);
bool ContactProcessCallback(const Platform::PhysicsMaterial& material);
void ContactEndCallback(const Platform::PhysicsMaterial& material);

class TVantor3D_PhysicsEffectList {
 public:
  static constexpr const char* kDefaultMaterial = "Default";

  TVantor3D_PhysicsEffectList() = default;
  ~TVantor3D_PhysicsEffectList() { FreePairs(); }  // the world must still exist
  TVantor3D_PhysicsEffectList(const TVantor3D_PhysicsEffectList&) = delete;
  TVantor3D_PhysicsEffectList& operator=(const TVantor3D_PhysicsEffectList&) = delete;

  // Keeps the world and resets the materials on it.
  void SetWorld(Platform::PhysicsWorld* world);
  // Frees every pair record (their groups lose the callbacks), then adds a new group "Default" and
  // the pair "Default_Default" on it. Earlier "Default" entries stay; the name finds the newest,
  // which the bodies and static faces made after the reset join.
  void ResetMaterials();
  TVantor3D_Material AddMaterial(const std::string& name);
  void AddMaterialPair(const std::string& name, const TVantor3D_Material& materialA,
                       const TVantor3D_Material& materialB, float elasticity, float staticFriction,
                       float kineticFriction, float softness, bool collidable);
  // The group of the last material of that name in any letter case, -1 when none has it.
  std::int32_t GetMaterialID(const std::string& name) const;

  const std::vector<TVantor3D_Material>& Materials() const { return materials_; }
  int PairCount() const { return int(pairs_.size()); }
  TVantor3D_PhysicsEffectDefault& Pair(int index) { return *pairs_[size_t(index)].record; }

 private:
  // A record and the groups whose callbacks point at it, so that freeing it can unhook them.
  struct PairEntry {
    std::unique_ptr<TVantor3D_PhysicsEffectDefault> record;
    std::int32_t groupA = 0;
    std::int32_t groupB = 0;
  };
  void FreePairs();

  Platform::PhysicsWorld* world_ = nullptr;
  std::vector<PairEntry> pairs_;
  std::vector<TVantor3D_Material> materials_;
};
