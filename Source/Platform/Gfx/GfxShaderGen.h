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

}  // namespace Platform
