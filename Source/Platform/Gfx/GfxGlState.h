// The fixed-function part of OpenGL's state that the device's render states map onto (depth,
// blending, culling, fill mode, write masks, stencil, scissor), and a shadow of what GL holds now,
// so that only real changes reach GL. Counts the calls it makes and the calls it saves.
// Depends on GfxStates and the GL entry points.
#pragma once

#include <cstdint>

#include "Platform/Gfx/GfxGl.h"
#include "Platform/Gfx/GfxStates.h"
#include "Platform/Gfx/GfxTypes.h"

namespace Platform {

// What the render states ask of GL's fixed state. Everything renders with row 0 of a target as
// its top line, so a triangle that is clockwise on screen is counter-clockwise to GL; front faces
// stay GL's counter-clockwise default and culling picks the side accordingly.
struct GfxGlFixedState {
  bool depthTest = false;
  bool depthWrite = true;
  GLenum depthFunc = GL_LEQUAL;
  bool blend = false;
  GLenum blendSourceColor = GL_ONE;
  GLenum blendDestColor = GL_ZERO;
  GLenum blendSourceAlpha = GL_ONE;
  GLenum blendDestAlpha = GL_ZERO;
  GLenum blendEquationColor = GL_FUNC_ADD;
  GLenum blendEquationAlpha = GL_FUNC_ADD;
  GfxColor blendColor = 0xFFFFFFFF;
  bool cullFace = false;
  GLenum cullFaceMode = GL_BACK;
  GLenum polygonMode = GL_FILL;
  std::uint32_t colorWriteMask = 0xF;  // GfxColorWrite bits
  bool scissorTest = false;
  GfxRect scissorBox;  // rows from the top, as every target is drawn
  bool stencilTest = false;
  GLenum stencilFunc = GL_ALWAYS;
  GLint stencilRef = 0;
  GLuint stencilReadMask = 0xFFFFFFFF;
  GLuint stencilWriteMask = 0xFFFFFFFF;
  GLenum stencilFail = GL_KEEP;
  GLenum stencilDepthFail = GL_KEEP;
  GLenum stencilPass = GL_KEEP;

  bool operator==(const GfxGlFixedState&) const = default;
};

GfxGlFixedState GfxFixedStateFromRenderStates(const GfxRenderStateTable& states,
                                              const GfxRect& scissorRect);

struct GfxGlCallCounters {
  std::uint64_t issued = 0;   // GL state calls made
  std::uint64_t avoided = 0;  // GL state calls skipped because GL already held the value
};

class GfxGlStateCache {
 public:
  // Forgets what GL holds, so that the next calls are all made (after a new context).
  void Invalidate();
  void Apply(const GfxGlFixedState& wanted);
  void SetViewport(const GfxViewport& viewport);
  void SetClearValues(GfxColor color, float depth, std::uint32_t stencil);

  const GfxGlCallCounters& Counters() const { return counters_; }

 private:
  // True when the call must be made; counts it either way.
  bool Needed(bool differs);

  bool known_ = false;
  GfxGlFixedState fixed_;
  bool viewportKnown_ = false;
  GfxViewport viewport_;
  bool clearKnown_ = false;
  GfxColor clearColor_ = 0;
  float clearDepth_ = 1;
  std::uint32_t clearStencil_ = 0;
  GfxGlCallCounters counters_;
};

}  // namespace Platform
