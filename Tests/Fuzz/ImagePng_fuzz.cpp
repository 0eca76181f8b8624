// Fuzz target: PNG bytes into libpng's decoder; every image it answers holds all its texels.
#include <cstddef>
#include <cstdint>

#include "Fuzz/FuzzChecks.h"
#include "Platform/Gfx/ImagePng.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RequireConsistentImage(Platform::DecodePng({data, size}));
  return 0;
}
