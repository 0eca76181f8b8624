// Fuzz target: JPEG, BMP and TGA bytes into stb_image's decoder; every image it answers holds
// all its texels.
#include <cstddef>
#include <cstdint>

#include "Fuzz/FuzzChecks.h"
#include "Platform/Gfx/ImageStb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RequireConsistentImage(Platform::DecodeWithStb({data, size}));
  return 0;
}
