// Fuzz target: ".ntx" text into the multi-layer description reader; a number that is no number
// is the one error it may raise.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Engine/Vantor3DTextureDescriptions.h"
#include "Engine/Vantor3DUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TVantor3D_MultiTextureDescription description;
  try {
    ReadMultiTextureDescription({reinterpret_cast<const char*>(data), size}, description);
  } catch (const EVantor3DConvertError&) {
  }
  return 0;
}
