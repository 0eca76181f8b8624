// The fixed-function part of OpenGL's state that the device's render states map onto (depth,
// blending, culling, fill mode, write masks, stencil, scissor), and a shadow of what GL holds now
// (that state, the viewport, clear values, and the texture and sampler of each unit), so that only
// real changes reach GL. Counts the calls it makes and the calls it saves. A cache made without
// filtering makes every call, which is how the shadows are shown to be right.
// Depends on GfxStates, GfxCounters and the GL entry points; private to the device.
#pragma once

#include <array>
#include <cstdint>

#include "Platform/Gfx/GfxCounters.h"
#include "Platform/Gfx/GfxGl.h"
#include "Platform/Gfx/GfxStates.h"
#include "Platform/Gfx/GfxTypes.h"

namespace Platform {

// What the render states ask of GL's fixed state. Render targets and an offscreen back buffer
// are drawn with row 0 as their top line, so a triangle that is clockwise on screen is
// counter-clockwise to GL there; front faces stay GL's counter-clockwise default and culling
// picks the side accordingly. The window's own framebuffer keeps GL's rows from the bottom, and
// GfxTurnBottomUp adapts the state to it.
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
  GLenum frontFace = GL_CCW;
  GLenum polygonMode = GL_FILL;
  std::uint32_t colorWriteMask = 0xF;  // GfxColorWrite bits
  bool scissorTest = false;
  GfxRect scissorBox;  // in GL's rows of the target (from the top unless turned bottom-up)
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

// Turns blending off where it would only copy fragments of alpha one: source factor one or
// source alpha, destination factor zero or one minus source alpha, added, for color and alpha.
// The targets hold 8-bit channels, so the copy is exact and the rasterizer skips reading them.
void GfxDropCopyingBlend(GfxGlFixedState& fixed);

// A rectangle with rows from the top of a target of `targetHeight` rows, with GL's rows from
// its bottom (top and bottom trade places).
GfxRect GfxRowsFromBottom(const GfxRect& rect, std::uint32_t targetHeight);
GfxViewport GfxRowsFromBottom(const GfxViewport& viewport, std::uint32_t targetHeight);

// The state for a target whose rows run from the bottom: the picture is no longer turned over
// there, so what is clockwise on screen is clockwise to GL, and the scissor box counts its rows
// from the bottom.
void GfxTurnBottomUp(GfxGlFixedState& fixed, std::uint32_t targetHeight);

class GfxGlStateCache {
 public:
  explicit GfxGlStateCache(bool filtering) : filtering_(filtering) { Invalidate(); }

  // Forgets what GL holds, so that the next calls are all made (after a new context).
  void Invalidate();
  void Apply(const GfxGlFixedState& wanted);
  void SetViewport(const GfxViewport& viewport);
  void SetClearValues(GfxColor color, float depth, std::uint32_t stencil);
  // Binds `name` to `target` (GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP) of texture unit `unit`.
  void BindTexture(std::uint32_t unit, GLenum target, GLuint name);
  void BindSampler(std::uint32_t unit, GLuint sampler);
  // Forgets the texture bindings, which GL drops by itself when a bound texture is deleted.
  void ForgetTextures();

  bool Filtering() const { return filtering_; }
  const GfxGlCallCounters& Counters() const { return counters_; }

 private:
  // True when the call must be made; counts it either way.
  bool Needed(bool differs);

  static constexpr std::uint32_t kUnits = kGfxTextureStages;

  bool filtering_;
  bool known_ = false;
  GfxGlFixedState fixed_;
  bool viewportKnown_ = false;
  GfxViewport viewport_;
  bool clearKnown_ = false;
  GfxColor clearColor_ = 0;
  float clearDepth_ = 1;
  std::uint32_t clearStencil_ = 0;
  // Per unit: the 2D and cube textures and the sampler; ~0 means not known.
  static constexpr GLuint kUnknown = ~GLuint{0};
  std::uint32_t activeUnit_ = kUnknown;
  std::array<GLuint, kUnits> textures2D_{};
  std::array<GLuint, kUnits> texturesCube_{};
  std::array<GLuint, kUnits> samplers_{};
  GfxGlCallCounters counters_;
};

}  // namespace Platform
