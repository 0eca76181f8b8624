// Fuzz target: map text into the engine's map reader with the engine's own section readers, on
// an engine without a device. The scene is cleared before every input, as before every map load.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEngine.h"

namespace {

TVantor3D_Engine* engine = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine = &DevicelessFuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine->ClearScene();
  engine->ParseMap(std::string(reinterpret_cast<const char*>(data), size), "fuzz.map");
  return 0;
}
