// The images of what the aircraft fire and leave behind: the tracer that bullets and rockets fly
// as, the rocket trail's ribbon, the rocket under a hardpoint and the debris of a hit.
// Depends on ProceduralTexture.
#pragma once

#include "ProceduralTexture.h"

namespace DataGen {

GfxPixels TracerTexture();
GfxPixels WingTipTrailTexture();
GfxPixels RocketTexture();
GfxPixels DebrisTexture();

}  // namespace DataGen
