// The pair table of the material groups.
#include "Platform/Physics/PhysicsMaterials.h"

#include <algorithm>

namespace Platform {

// Group 0 exists from the start (the count begins at 1), so the first call returns 1. Ids are
// never reused, and the count is the bound EditPair checks against.
int PhysicsMaterials::CreateGroupID() { return groupCount_++; }

// The larger id goes in the upper half, so (2, 5) and (5, 2) both give 5 << 32 | 2.
std::uint64_t PhysicsMaterials::PairKey(int groupA, int groupB) {
  const auto high = std::uint32_t(std::max(groupA, groupB));
  const auto low = std::uint32_t(std::min(groupA, groupB));
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return std::uint64_t(high) << 32 | low;
}

PhysicsMaterialPair* PhysicsMaterials::EditPair(int groupA, int groupB) {
  if (groupA < 0 || groupB < 0 || groupA >= groupCount_ || groupB >= groupCount_) return nullptr;
  // The first edit copies the defaults, so setting only friction leaves elasticity at 0.4; later
  // edits find the same entry and keep its other settings.
  return &pairs_.try_emplace(PairKey(groupA, groupB), defaults_).first->second;
}

const PhysicsMaterialPair& PhysicsMaterials::Pair(int groupA, int groupB) const {
  // A lookup adds no entry. A negative id wraps to a large key half that EditPair never stores, so
  // it ends at the defaults.
  const auto pair = pairs_.find(PairKey(groupA, groupB));
  return pair == pairs_.end() ? defaults_ : pair->second;
}

void PhysicsMaterials::SetDefaultElasticity(int groupA, int groupB, float elasticity) {
  if (PhysicsMaterialPair* pair = EditPair(groupA, groupB)) pair->elasticity = elasticity;
}

void PhysicsMaterials::SetDefaultFriction(int groupA, int groupB, float staticFriction,
                                          float kineticFriction) {
  if (PhysicsMaterialPair* pair = EditPair(groupA, groupB)) {
    pair->staticFriction = staticFriction;
    pair->kineticFriction = kineticFriction;
  }
}

void PhysicsMaterials::SetDefaultCollidable(int groupA, int groupB, bool collidable) {
  if (PhysicsMaterialPair* pair = EditPair(groupA, groupB)) pair->collidable = collidable;
}

void PhysicsMaterials::SetDefaultSoftness(int groupA, int groupB, float softness) {
  if (PhysicsMaterialPair* pair = EditPair(groupA, groupB)) {
    // Keeps the correction factor 1 - s within 0 to 1.
    pair->softness = std::clamp(softness, 0.0f, 1.0f);
  }
}

void PhysicsMaterials::SetCollisionCallback(int groupA, int groupB, void* userData,
                                            PhysicsContactBeginCallback begin,
                                            PhysicsContactProcessCallback process,
                                            PhysicsContactEndCallback end) {
  if (PhysicsMaterialPair* pair = EditPair(groupA, groupB)) {
    // All four are replaced together; null callbacks remove earlier ones.
    pair->userData = userData;
    pair->begin = begin;
    pair->process = process;
    pair->end = end;
  }
}

}  // namespace Platform
