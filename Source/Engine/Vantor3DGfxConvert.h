// The engine's values in the graphics device's forms. Matrices share one layout (sixteen floats,
// row by row, row-vector convention) and are copied; colours of four reals are packed.
#pragma once

#include <cstdint>
#include <cstring>

#include "Engine/Vantor3DUtils.h"
#include "Platform/Gfx/GfxTypes.h"

inline Platform::GfxMatrix ToGfxMatrix(const TMatrix& matrix) { return matrix; }

inline TMatrix ToEngineMatrix(const Platform::GfxMatrix& matrix) { return matrix; }

// A device colour from four reals: each component clamped to 0..1 and scaled to 0..255 with
// rounding half up, packed alpha, red, green, blue from the top byte down.
inline Platform::GfxColor ToDeviceColor(float r, float g, float b, float a) {
  const auto byte = [](float x) -> std::uint32_t {
    if (x > 1) return 255;
    if (x < 0) return 0;
    return static_cast<std::uint32_t>(x * 255 + 0.5f);
  };
  return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}
