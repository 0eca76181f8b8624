// Fuzz target: definition text into an aircraft's loading on an engine without a device (the
// headless drivers, no Init), with the game's own meshes for the parts it names. A loaded
// aircraft gives its engine objects back before the next input, as a map load has it do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Game/Vehicle.h"
#include "Platform/App/Application.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  CreateLogForm();
  static Platform::Form form{"fuzz", 64, 64};
  static TVantor3D_Engine instance(&form, ZINDAR_SOURCE_DIR "/Data/");
  Engine = &instance;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TVehicle vehicle;
  if (vehicle.LoadFromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt"))
    vehicle.DestroyParts();
  return 0;
}
