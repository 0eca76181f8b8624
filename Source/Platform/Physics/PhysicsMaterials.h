// Material groups and the settings of each pair of groups: how contacts between bodies of the two
// groups behave and which callbacks watch them. Group 0 is every body's group until it is given
// another; a face of a static triangle tree contacts as the group of its face attribute.
//
// Mapping onto Bullet, per contact point of the pair: elasticity is the restitution; the friction
// coefficient is the static one while the surfaces slide slower than kStaticFrictionSpeed and the
// kinetic one above; softness s (0 to 1) weakens Bullet's penetration correction to (1 - s) of
// its own error reduction, so a softer pair sinks in further and recovers more slowly; a pair
// that is not collidable has its contact points removed before the solver sees them.
// A pair never set has elasticity 0.4, static friction 0.9, kinetic friction 0.5, softness 0.1,
// is collidable and has no callbacks.
// Callbacks run inside the step for every two bodies that have contact points in it (not for
// boxes that merely overlap): begin once, then process for each point, then end unless begin
// refused; points on tree faces of different groups go to their own pairs, one round each.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "Platform/Physics/PhysicsTypes.h"

namespace Platform {

class PhysicsBody;
class PhysicsMaterial;

// Return true to keep the contact (begin: all of the pair's points of this step; process: one).
using PhysicsContactBeginCallback = bool (*)(const PhysicsMaterial& material, PhysicsBody& body0,
                                             PhysicsBody& body1);
using PhysicsContactProcessCallback = bool (*)(const PhysicsMaterial& material);
using PhysicsContactEndCallback = void (*)(const PhysicsMaterial& material);

// What a contact callback sees: the pair's user data and, in the process callback, the contact
// point at hand. The normal points from body 1 toward body 0; the normal speed is the speed at
// which the two surfaces close in (positive while approaching); tangent direction 0 is the
// direction in which body 0 slides over body 1, so its speed is the sliding speed (never
// negative) and direction 1, perpendicular to it and the normal, has speed 0.
class PhysicsMaterial {
 public:
  void* PairUserData() const { return userData_; }
  float ContactNormalSpeed() const { return normalSpeed_; }
  float ContactTangentSpeed(int direction) const { return direction == 0 ? slidingSpeed_ : 0; }
  PhysicsVector ContactPosition() const { return position_; }  // halfway between the surfaces
  PhysicsVector ContactNormal() const { return normal_; }

 private:
  friend class PhysicsContactDispatcher;
  void* userData_ = nullptr;
  PhysicsVector position_;
  PhysicsVector normal_;
  float normalSpeed_ = 0;
  float slidingSpeed_ = 0;
};

struct PhysicsMaterialPair {
  float elasticity = 0.4f;
  float staticFriction = 0.9f;
  float kineticFriction = 0.5f;
  float softness = 0.1f;
  bool collidable = true;
  void* userData = nullptr;
  PhysicsContactBeginCallback begin = nullptr;
  PhysicsContactProcessCallback process = nullptr;
  PhysicsContactEndCallback end = nullptr;

  bool HasCallbacks() const { return begin || process || end; }
};

class PhysicsMaterials {
 public:
  static constexpr int kDefaultGroupID = 0;
  static constexpr float kStaticFrictionSpeed = 0.1f;  // units per second

  int CreateGroupID();
  int GroupCount() const { return groupCount_; }

  // Each acts on the pair (a, b), which is the pair (b, a); unknown groups are ignored.
  void SetDefaultElasticity(int groupA, int groupB, float elasticity);
  void SetDefaultFriction(int groupA, int groupB, float staticFriction, float kineticFriction);
  void SetDefaultCollidable(int groupA, int groupB, bool collidable);
  void SetDefaultSoftness(int groupA, int groupB, float softness);
  void SetCollisionCallback(int groupA, int groupB, void* userData,
                            PhysicsContactBeginCallback begin,
                            PhysicsContactProcessCallback process, PhysicsContactEndCallback end);

  // The settings of a pair; a pair with an unknown group has the defaults.
  const PhysicsMaterialPair& Pair(int groupA, int groupB) const;

 private:
  PhysicsMaterialPair* EditPair(int groupA, int groupB);
  static std::uint64_t PairKey(int groupA, int groupB);

  int groupCount_ = 1;
  // Only the pairs that were set: groups are made at every reset of the engine's materials, and
  // a whole table would grow with the square of their number. Nodes keep their addresses.
  std::unordered_map<std::uint64_t, PhysicsMaterialPair> pairs_;
  PhysicsMaterialPair defaults_;
};

}  // namespace Platform
