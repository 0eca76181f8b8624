// Fuzz target: map text into the engine's map reader with the engine's own section readers, on
// an engine without a device (the headless drivers, no Init). The scene is cleared before every
// input, as before every map load.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Platform/App/Application.h"

namespace {

TVantor3D_Engine* engine = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  CreateLogForm();
  static Platform::Form form{"fuzz", 64, 64};
  // The meshes and descriptions a map names are read from the game's data.
  static TVantor3D_Engine instance(&form, ZINDAR_SOURCE_DIR "/Data/");
  engine = &instance;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine->ClearScene();
  engine->ParseMap(std::string(reinterpret_cast<const char*>(data), size), "fuzz.map");
  return 0;
}
