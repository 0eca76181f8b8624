// The images of the player's and the computer pilots' jet: its "Default" skin (the paint atlas
// of body and control surfaces, the afterburner flame, the muzzle flash), the placeholder that
// every aircraft part shows until its skin is applied, and the smoke of a damaged aircraft.
// Depends on ProceduralTexture.
#pragma once

#include "ProceduralTexture.h"

namespace DataGen {

GfxPixels JetPaintTexture();
GfxPixels AfterburnerTexture();
GfxPixels MuzzleFlashTexture();
GfxPixels PlaceholderTexture();
GfxPixels SmokeTexture();

}  // namespace DataGen
