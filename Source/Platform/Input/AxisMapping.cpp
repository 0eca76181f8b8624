// Range and dead-zone mapping in integers, so that equal input gives equal output everywhere.
#include "Platform/Input/AxisMapping.h"

#include <algorithm>
#include <cstdlib>

namespace Platform::Input {

std::int32_t MapAxis(std::int16_t raw, const AxisSettings& settings) {
  constexpr std::int64_t FullTravel = 32767;  // both halves use the shorter one, so 0 is center
  const std::int64_t travel = std::min<std::int64_t>(std::abs(static_cast<int>(raw)), FullTravel);
  const std::int64_t deadZone = std::clamp(settings.deadZone, 0, 100) * FullTravel / 100;
  if (travel <= deadZone || deadZone >= FullTravel) return 0;
  const std::int64_t range = std::max(settings.range, 0);
  const std::int64_t span = FullTravel - deadZone;
  const std::int64_t magnitude = ((travel - deadZone) * range * 2 + span) / (span * 2);
  return static_cast<std::int32_t>(raw < 0 ? -magnitude : magnitude);
}

}  // namespace Platform::Input
