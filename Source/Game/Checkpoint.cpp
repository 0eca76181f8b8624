/*
 * Compares centre distance with radius plus margin: 10 + 2 excludes exactly 12.
 */
#include "Game/Checkpoint.h"

bool TCheckpoint::Contains(const TVector3& position, float margin) const {
  return VecDistance(position, Position) < Radius + margin;
}
