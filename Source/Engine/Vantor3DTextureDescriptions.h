// The readers of the two texture descriptions: ".ntx" (up to eight stages combined, with blend
// settings, a material, a shader name and an optional frame animation) and ".ctx" (six faces of
// a cube). Both are INI text; the readers take the text and fill plain records.
// Depends on the INI reader and the engine's number text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Vantor3DTextureStage.h"
#include "Platform/Gfx/GfxTypes.h"

struct TVantor3D_TextureAnimation {
  std::string TextureName;
  std::int32_t TextureIndex = -1;
  std::int32_t TimeToShow = 0;  // milliseconds
};

struct TVantor3D_MultiTextureDescription {
  bool UseAnimation = false;
  std::vector<TVantor3D_TextureAnimation> Frames;
  std::array<TVantor3D_TextureStage, 8> Stages{};
  std::int32_t BlendMode = 0;
  bool ZWrite = false;  // true turns depth writes off while bound
  bool AlphaTest = false;
  std::string ShaderName;
  Platform::GfxMaterial Material{{1, 1, 1, 1}, {1, 1, 1, 1}, {}, {}, 0};
};

// Reads ".ntx" text into the description. A number key whose text is no integer throws
// EVantor3DConvertError, leaving the description partly filled.
void ReadMultiTextureDescription(std::string_view text,
                                 TVantor3D_MultiTextureDescription& description);

struct TVantor3D_CubeDescription {
  std::int32_t Size = 0;  // edge length of every face in texels
  std::array<std::string, 6> FaceNames;
};

TVantor3D_CubeDescription ReadCubeDescription(std::string_view text);
