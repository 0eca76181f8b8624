// The engine's matrices and the graphics device's share one layout (sixteen floats, row by row,
// row-vector convention); these copy one into the other.
#pragma once

#include <cstring>

#include "Engine/Vantor3DUtils.h"
#include "Platform/Gfx/GfxTypes.h"

inline Platform::GfxMatrix ToGfxMatrix(const TMatrix& matrix) {
  Platform::GfxMatrix out;
  static_assert(sizeof(out.values) == sizeof(matrix.m));
  std::memcpy(out.values.data(), matrix.m, sizeof(matrix.m));
  return out;
}

inline TMatrix ToEngineMatrix(const Platform::GfxMatrix& matrix) {
  TMatrix out;
  std::memcpy(out.m, matrix.values.data(), sizeof(out.m));
  return out;
}
