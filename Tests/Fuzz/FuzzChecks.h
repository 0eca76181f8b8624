// What every fuzz target asks of a reader's answer beyond not crashing: decoded images hold all
// their texels within the size ceiling. A broken promise aborts, which libFuzzer reports.
#pragma once

#include <cstdlib>

#include "Platform/Gfx/Image.h"

inline void RequireConsistentImage(const Platform::DecodedImage& image) {
  for (const Platform::GfxPixels& level : image.levels) {
    if (!Platform::TextureSizeInRange(level.width, level.height) ||
        !Platform::HoldsAllTexels(level))
      std::abort();
  }
}
