// Fuzz target: DDS bytes into the DDS decoder; every image it answers holds all its texels.
#include <cstddef>
#include <cstdint>

#include "Fuzz/FuzzChecks.h"
#include "Platform/Gfx/ImageDds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RequireConsistentImage(Platform::DecodeDds({data, size}));
  return 0;
}
