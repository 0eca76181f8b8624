// The pictures of the race map's animated billboard: diagonal bands that its script scrolls, and
// stars on a clear ground that its script turns over them.
// Depends on ProceduralTexture.
#pragma once

#include "ProceduralTexture.h"

namespace DataGen {

GfxPixels BillboardBandsTexture();
GfxPixels BillboardStarTexture();

}  // namespace DataGen
