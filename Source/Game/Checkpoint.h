// One checkpoint of a race track: a sphere around a point, and its place in the lap.
#pragma once

#include <cstdint>

#include "Engine/Vantor3DUtils.h"

class TCheckpoint {
 public:
  // Whether the position lies inside the sphere grown by the margin (strictly).
  bool Contains(const TVector3& position, float margin) const;

  TVector3 Position;
  std::int32_t Index = -1;  // from 0
  float Radius = 0;
};
