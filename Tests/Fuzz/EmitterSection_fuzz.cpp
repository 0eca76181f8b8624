// Fuzz target: a "{?EMITTERS" section into the particle engine's reader, then a few particle
// updates of what it made, so that the numbers the lines give also reach the spawning and the
// motion. The emitters are cleared before every input, as the scene is before every map.
#include "Engine/Vantor3DParticles.h"
#include "FuzzEngine.h"
#include "FuzzMapSection.h"

namespace {

TVantor3D_ParticleEngine* particles = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  particles = DevicelessFuzzEngine().Particles.get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  particles->ClearEmitters();
  ReadFuzzedSection("{?EMITTERS", data, size,
                    [](std::string_view text) { particles->ReadMapSection(text); });
  for (const float dt : {0.0f, 0.016f, 0.5f}) particles->UpdateEmitters(dt);
  return 0;
}
