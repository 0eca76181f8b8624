// Fuzz target: a "{?TERRAIN" section into the terrain engine's reader, which sizes each grid,
// reads its heights and bakes its colors (the vertex buffer needs a device, which the fuzz
// engine has not). The terrains are cleared before every input, as the scene is before every map.
#include "Engine/Vantor3DTerrain.h"
#include "FuzzEngine.h"
#include "FuzzMapSection.h"

namespace {

TVantor3D_TerrainEngine* terrains = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  terrains = DevicelessFuzzEngine().Terrain.get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  terrains->ClearTerrains();
  ReadFuzzedSection("{?TERRAIN", data, size,
                    [](std::string_view text) { terrains->ReadMapSection(text); });
  return 0;
}
