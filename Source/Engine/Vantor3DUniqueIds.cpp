// The used-ID set of an item list and its draw (see the header).
#include "Engine/Vantor3DUniqueIds.h"

#include <utility>

#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DUtils.h"

TVantor3D_UniqueIds::TVantor3D_UniqueIds(std::string kind, std::int32_t limit, Reseed reseed)
    : kind_(std::move(kind)), limit_(limit), reseed_(reseed) {}

std::optional<std::int32_t> TVantor3D_UniqueIds::Draw(std::optional<std::int32_t> alsoTaken) {
  const bool extraTaken = alsoTaken && *alsoTaken >= 0 && *alsoTaken < limit_ && !Holds(*alsoTaken);
  const std::size_t taken = held_.size() + (extraTaken ? 1 : 0);
  if (limit_ <= 0 || taken >= static_cast<std::size_t>(limit_)) {
    WriteLog(kind_ + ": no free ID");
    return std::nullopt;
  }
  // Random(limit) runs through every number below the limit within the generator's period, so
  // with one number free the loop ends.
  std::uint32_t lastReading = 0;
  bool reseeded = false;
  for (;;) {
    if (reseed_ == Reseed::BeforeEveryDraw) {
      const std::uint32_t advanced = GetRandomSeed();
      ReseedRandomFromCounter();
      const std::uint32_t reading = GetRandomSeed();
      // A counter that has not moved since the last draw would repeat a taken number forever;
      // the generator then goes on from where it stands instead.
      if (reseeded && reading == lastReading) SetRandomSeed(advanced);
      lastReading = reading;
      reseeded = true;
    }
    const std::int32_t id = Random(limit_);
    if (id == alsoTaken || !held_.insert(id).second) continue;
    return id;
  }
}
