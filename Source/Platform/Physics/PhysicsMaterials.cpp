// The pair table of the material groups.
#include "Platform/Physics/PhysicsMaterials.h"

#include <algorithm>

namespace Platform {

// Keeps one settings record for each unordered pair of groups in a triangular table, which starts
// with the single record for group 0 paired with itself. The setters reach a record through
// EditPair, and contact processing reads it through Pair. Both check the group numbers before
// PairIndex turns them into a position.
PhysicsMaterials::PhysicsMaterials() : pairs_(1) {}

int PhysicsMaterials::CreateGroupID() {
  const int group = groupCount_++;
  // A new group appends its own row, so existing pairs keep their indices; growth may move the
  // records, ending references from Pair.
  pairs_.resize(size_t(PairIndex(group, group)) + 1);
  return group;
}

int PhysicsMaterials::PairIndex(int groupA, int groupB) {
  const int high = std::max(groupA, groupB), low = std::min(groupA, groupB);
  // Rows 0 to high - 1 hold high * (high + 1) / 2 records: (1, 2) and (2, 1) both give 3 + 1 = 4.
  return high * (high + 1) / 2 + low;
}

PhysicsMaterialPair* PhysicsMaterials::EditPair(int groupA, int groupB) {
  if (groupA < 0 || groupB < 0 || groupA >= groupCount_ || groupB >= groupCount_) return nullptr;
  return &pairs_[PairIndex(groupA, groupB)];
}

const PhysicsMaterialPair& PhysicsMaterials::Pair(int groupA, int groupB) const {
  if (groupA < 0 || groupB < 0 || groupA >= groupCount_ || groupB >= groupCount_) {
    return defaults_;
  }
  return pairs_[PairIndex(groupA, groupB)];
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
    // Keeps the dispatcher's factor 1 - softness within 0 to 1; 1.5 is stored as 1.
    pair->softness = std::clamp(softness, 0.0f, 1.0f);
  }
}

void PhysicsMaterials::SetCollisionCallback(int groupA, int groupB, void* userData,
                                            PhysicsContactBeginCallback begin,
                                            PhysicsContactProcessCallback process,
                                            PhysicsContactEndCallback end) {
  if (PhysicsMaterialPair* pair = EditPair(groupA, groupB)) {
    // All four are replaced together, so a null callback removes the earlier one.
    pair->userData = userData;
    pair->begin = begin;
    pair->process = process;
    pair->end = end;
  }
}

}  // namespace Platform
