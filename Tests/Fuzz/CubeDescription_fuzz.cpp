// Fuzz target: ".ctx" text into the cube description reader.
#include <cstddef>
#include <cstdint>

#include "Engine/Vantor3DTextureDescriptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReadCubeDescription({reinterpret_cast<const char*>(data), size});
  return 0;
}
