// One texture stage as descriptions store it, and the tables that turn the numbers stored in
// descriptions and passed by callers (blend modes, stage operations, coordinate sources) into
// device states.
// Depends on the graphics device's state names only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Gfx/GfxStates.h"

struct TVantor3D_TextureStage {
  bool Enabled = false;
  std::string TextureName;
  std::int32_t TextureIndex = 0;
  std::uint8_t Operation = 0;    // 0 to 23, see TextureStageColorOp
  std::uint8_t CoordSource = 0;  // 0 to 5, see TextureStageCoordIndex
  float Mat00 = 0;
  float Mat01 = 0;
  float Mat10 = 0;
  float Mat11 = 0;
  float Scale = 0;
  float Offset = 0;
};

struct TVantor3D_BlendFactors {
  Platform::GfxBlend source;
  Platform::GfxBlend destination;
};

constexpr std::int32_t kBlendModeOff = -1;

// The factors of a blend mode; numbers outside 0 to 13 blend as mode 0.
TVantor3D_BlendFactors BlendFactorsOf(std::int32_t mode);
// The color operation of a stage operation; none above 23.
std::optional<Platform::GfxTextureOp> TextureStageColorOp(std::uint8_t operation);
// Whether the operation reads the bump-mapping matrix.
bool TextureStageUsesBumpMatrix(std::uint8_t operation);
// The coordinate index of a coordinate source; none above 5.
std::optional<std::uint32_t> TextureStageCoordIndex(std::uint8_t coordSource);
