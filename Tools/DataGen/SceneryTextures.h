// The images of the maps' scenery: airfield surfaces, hangar walls, checkpoint rings, the sky
// and the shade ramp that static objects use as their lightmap.
// Depends on ProceduralTexture.
#pragma once

#include "ProceduralTexture.h"

namespace DataGen {

GfxPixels ShadeRampTexture();
GfxPixels RunwayTexture();
GfxPixels TarmacTexture();
GfxPixels HangarTexture();
GfxPixels CheckpointTexture();
GfxPixels SkyTexture();

}  // namespace DataGen
