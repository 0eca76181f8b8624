// Writes the GLSL 330 vertex and fragment programs that do what the fixed-function state named
// by a key does: transform (or take pre-transformed screen positions), light per vertex, fog,
// run the texture stages, add specular, alpha-test. Both read the uniform array of
// GfxFixedUniforms.h as "u" and take the vertex elements at the GfxVertexAttribute numbers;
// stage i samples "s<i>" on texture unit i.
// Depends on GfxShaderKey.
#pragma once

#include <string>

#include "Platform/Gfx/GfxShaderKey.h"

namespace Platform {

struct GfxShaderSource {
  std::string vertex;
  std::string fragment;
};

GfxShaderSource GfxGenerateShader(const GfxShaderKey& key);

// Whether every fragment of the key's program leaves with alpha one, given whether stage 0's
// texture samples alpha one: true where stage 0 selects its texel's alpha and no later stage
// or test changes it.
bool GfxFragmentAlphaIsOne(const GfxShaderKey& key, bool stage0TextureOpaque);

}  // namespace Platform
