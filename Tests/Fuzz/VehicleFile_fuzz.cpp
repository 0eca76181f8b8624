// Fuzz target: definition text into an aircraft's loading on an engine without a device, with the
// game's own meshes for the parts it names. A loaded aircraft gives its engine objects back before
// the next input, as a map load has it do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "Game/Vehicle.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Engine = &DevicelessFuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TVehicle vehicle;
  if (vehicle.LoadFromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt"))
    vehicle.DestroyParts();
  return 0;
}
