// Fuzz target: a "{?SOUNDS" section into the map sounds' reader. Only the lines are read: the
// sound files they name are the sound engine's to open after the load. The items are cleared
// before every input, as the scene is before every map.
#include "Engine/Vantor3DSound.h"
#include "FuzzEngine.h"
#include "FuzzMapSection.h"

namespace {

TVantor3D_Sound* sounds = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sounds = DevicelessFuzzEngine().Sound.get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sounds->ClearSounds();
  ReadFuzzedSection("{?SOUNDS", data, size,
                    [](std::string_view text) { sounds->ReadMapSection(text); });
  return 0;
}
