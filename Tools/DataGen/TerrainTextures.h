// The splat masks and the shade map of the race map's height-grid terrain "Hills", made from the
// heights of the map's own "{?TERRAIN" section so that the layers follow the ground it describes,
// and the crag and snow that its upper layers tile.
// Depends on the engine's terrain reader and ProceduralTexture.
#pragma once

#include <string_view>

#include "ProceduralTexture.h"

namespace DataGen {

// Reads the terrain named "Hills" from a map's text. Without it the masks are clear and the
// shade map even.
void SetTerrainSource(std::string_view mapText);

GfxPixels HillsRockMask();
GfxPixels HillsSnowMask();
GfxPixels HillsShade();
GfxPixels SnowTexture();
GfxPixels CragTexture();

}  // namespace DataGen
