// Maps render states to GL's fixed state and keeps the shadow that filters redundant GL calls.
#include "Platform/Gfx/GfxGlState.h"

namespace Platform {
namespace {

// The enumerator's number is the index, so the table must be laid out in the enum's order. The
// word comes back raw; each caller decides whether it is a flag, an enum value or a packed color.
std::uint32_t StateOf(const GfxRenderStateTable& states, GfxRenderState state) {
  return states[static_cast<std::uint32_t>(state)];
}

// The word comes from the table unchecked and may match no enumerator. Such a value leaves the
// switch and becomes GL_ALWAYS, a test that passes everything.
GLenum CompareFunction(std::uint32_t value) {
  switch (static_cast<GfxCompare>(value)) {
    case GfxCompare::Never: return GL_NEVER;
    case GfxCompare::Less: return GL_LESS;
    case GfxCompare::Equal: return GL_EQUAL;
    case GfxCompare::LessEqual: return GL_LEQUAL;
    case GfxCompare::Greater: return GL_GREATER;
    case GfxCompare::NotEqual: return GL_NOTEQUAL;
    case GfxCompare::GreaterEqual: return GL_GEQUAL;
    case GfxCompare::Always: return GL_ALWAYS;
  }
  return GL_ALWAYS;
}

// The fallback is the caller's, because a neutral factor depends on the side: GL_ONE for a source
// and GL_ZERO for a destination. If both are unrecognized and the equation is add, the result is
// src * 1 + dst * 0, a plain overwrite.
GLenum BlendFactor(std::uint32_t value, GLenum unknown) {
  switch (static_cast<GfxBlend>(value)) {
    case GfxBlend::Zero: return GL_ZERO;
    case GfxBlend::One: return GL_ONE;
    case GfxBlend::SrcColor: return GL_SRC_COLOR;
    case GfxBlend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case GfxBlend::SrcAlpha: return GL_SRC_ALPHA;
    case GfxBlend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case GfxBlend::DestAlpha: return GL_DST_ALPHA;
    case GfxBlend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case GfxBlend::DestColor: return GL_DST_COLOR;
    case GfxBlend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case GfxBlend::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
    // Both constant factors read the color that Apply sends through glBlendColor. Used as an alpha
    // factor, GL takes that constant's alpha.
    case GfxBlend::BlendFactor: return GL_CONSTANT_COLOR;
    case GfxBlend::InvBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
  }
  return unknown;
}

GLenum BlendEquation(std::uint32_t value) {
  switch (static_cast<GfxBlendOp>(value)) {
    case GfxBlendOp::Add: return GL_FUNC_ADD;
    case GfxBlendOp::Subtract: return GL_FUNC_SUBTRACT;
    case GfxBlendOp::ReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case GfxBlendOp::Min: return GL_MIN;
    case GfxBlendOp::Max: return GL_MAX;
  }
  return GL_FUNC_ADD;
}

GLenum StencilOperation(std::uint32_t value) {
  switch (static_cast<GfxStencilOp>(value)) {
    case GfxStencilOp::Keep: return GL_KEEP;
    case GfxStencilOp::Zero: return GL_ZERO;
    case GfxStencilOp::Replace: return GL_REPLACE;
    // The unqualified GL names are the clamping ones, so the saturating operations map to GL_INCR
    // and GL_DECR, while plain increment and decrement map to the _WRAP forms below.
    case GfxStencilOp::IncrementSaturate: return GL_INCR;
    case GfxStencilOp::DecrementSaturate: return GL_DECR;
    case GfxStencilOp::Invert: return GL_INVERT;
    case GfxStencilOp::Increment: return GL_INCR_WRAP;
    case GfxStencilOp::Decrement: return GL_DECR_WRAP;
  }
  return GL_KEEP;
}

GLenum PolygonMode(std::uint32_t value) {
  switch (static_cast<GfxFillMode>(value)) {
    case GfxFillMode::Point: return GL_POINT;
    case GfxFillMode::Wireframe: return GL_LINE;
    case GfxFillMode::Solid: return GL_FILL;
  }
  return GL_FILL;
}

// Maps 0..255 onto 0..1 with both ends exact: 0 gives 0.0, 255 gives 1.0, and 128 gives about
// 0.502.
float ColorChannel(std::uint8_t byte) { return static_cast<float>(byte) / 255.0f; }

}  // namespace

// Makes no GL call; the result is a value to adjust and then hand to GfxGlStateCache::Apply. Every
// field is overwritten except frontFace, which keeps its counter-clockwise default until
// GfxTurnBottomUp changes it. The scissor rectangle is a separate argument because the table holds
// only the switch for the test.
GfxGlFixedState GfxFixedStateFromRenderStates(const GfxRenderStateTable& states,
                                              const GfxRect& scissorRect) {
  auto state = [&states](GfxRenderState name) { return StateOf(states, name); };
  GfxGlFixedState fixed;
  fixed.depthTest = state(GfxRenderState::ZEnable) != 0;
  fixed.depthWrite = state(GfxRenderState::ZWriteEnable) != 0;
  fixed.depthFunc = CompareFunction(state(GfxRenderState::ZFunc));

  fixed.blend = state(GfxRenderState::AlphaBlendEnable) != 0;
  fixed.blendSourceColor = BlendFactor(state(GfxRenderState::SrcBlend), GL_ONE);
  fixed.blendDestColor = BlendFactor(state(GfxRenderState::DestBlend), GL_ZERO);
  fixed.blendEquationColor = BlendEquation(state(GfxRenderState::BlendOp));
  // Apply always sends color and alpha settings through GL's separate calls, so without separate
  // alpha blending the alpha fields must repeat the color ones. The alpha states in the table are
  // then ignored.
  if (state(GfxRenderState::SeparateAlphaBlendEnable) != 0) {
    fixed.blendSourceAlpha = BlendFactor(state(GfxRenderState::SrcBlendAlpha), GL_ONE);
    fixed.blendDestAlpha = BlendFactor(state(GfxRenderState::DestBlendAlpha), GL_ZERO);
    fixed.blendEquationAlpha = BlendEquation(state(GfxRenderState::BlendOpAlpha));
  } else {
    fixed.blendSourceAlpha = fixed.blendSourceColor;
    fixed.blendDestAlpha = fixed.blendDestColor;
    fixed.blendEquationAlpha = fixed.blendEquationColor;
  }
  fixed.blendColor = state(GfxRenderState::BlendFactor);

  // Clockwise on screen is counter-clockwise to GL (see GfxGlFixedState).
  const auto cull = static_cast<GfxCull>(state(GfxRenderState::CullMode));
  // Any value other than the two windings leaves culling off, and the mode chosen below then has
  // no effect.
  fixed.cullFace = cull == GfxCull::Clockwise || cull == GfxCull::CounterClockwise;
  fixed.cullFaceMode = cull == GfxCull::Clockwise ? GL_FRONT : GL_BACK;
  fixed.polygonMode = PolygonMode(state(GfxRenderState::FillMode));
  // Only the four channel bits are kept, so stray higher bits cannot make two equal masks compare
  // as different and cause a needless glColorMask.
  fixed.colorWriteMask = state(GfxRenderState::ColorWriteEnable) & 0xF;

  fixed.scissorTest = state(GfxRenderState::ScissorTestEnable) != 0;
  fixed.scissorBox = scissorRect;

  fixed.stencilTest = state(GfxRenderState::StencilEnable) != 0;
  fixed.stencilFunc = CompareFunction(state(GfxRenderState::StencilFunc));
  fixed.stencilRef = static_cast<GLint>(state(GfxRenderState::StencilRef));
  fixed.stencilReadMask = state(GfxRenderState::StencilMask);
  fixed.stencilWriteMask = state(GfxRenderState::StencilWriteMask);
  fixed.stencilFail = StencilOperation(state(GfxRenderState::StencilFail));
  fixed.stencilDepthFail = StencilOperation(state(GfxRenderState::StencilZFail));
  fixed.stencilPass = StencilOperation(state(GfxRenderState::StencilPass));
  return fixed;
}

// Fragment alpha is not visible here, so the caller must know it is one. With alpha 1, src * 1 +
// dst * (1 - 1) is just src; with alpha 0.5 the same factors would mix in half the target, and
// dropping the blend would change the picture.
void GfxDropCopyingBlend(GfxGlFixedState& fixed) {
  const auto copies = [](GLenum source, GLenum destination, GLenum equation) {
    return (source == GL_ONE || source == GL_SRC_ALPHA) &&
           (destination == GL_ZERO || destination == GL_ONE_MINUS_SRC_ALPHA) &&
           equation == GL_FUNC_ADD;
  };
  // Color and alpha share one blend switch, so both must be copies before it can go off. The
  // factors stay as they are, which leaves the cache nothing more than the switch to send.
  if (copies(fixed.blendSourceColor, fixed.blendDestColor, fixed.blendEquationColor) &&
      copies(fixed.blendSourceAlpha, fixed.blendDestAlpha, fixed.blendEquationAlpha)) {
    fixed.blend = false;
  }
}

// With 480 rows, top 10 and bottom 110 become top 370 and bottom 470: still 100 rows, with top
// still the smaller number. The height is made signed first so that a rectangle reaching below the
// target gives a negative top.
GfxRect GfxRowsFromBottom(const GfxRect& rect, std::uint32_t targetHeight) {
  const int height = static_cast<int>(targetHeight);
  return {rect.left, height - rect.bottom, rect.right, height - rect.top};
}

GfxViewport GfxRowsFromBottom(const GfxViewport& viewport, std::uint32_t targetHeight) {
  GfxViewport turned = viewport;
  // The new y is the viewport's lower edge counted from the bottom: in 480 rows, y 10 with height
  // 100 becomes 370. Horizontal placement and depth range are unchanged.
  turned.y = targetHeight - viewport.y - viewport.height;
  return turned;
}

// Only the meaning of front is swapped, so the cullFaceMode already chosen still removes the right
// side. Call it once on a freshly built state, before Apply: a second call would turn the scissor
// box back while frontFace stayed clockwise.
void GfxTurnBottomUp(GfxGlFixedState& fixed, std::uint32_t targetHeight) {
  fixed.frontFace = GL_CW;
  fixed.scissorBox = GfxRowsFromBottom(fixed.scissorBox, targetHeight);
}

// The stored values remain but are ignored while their flags are false. Bindings use kUnknown
// rather than 0, because 0 is a real binding (none) and a request for it would otherwise be
// skipped. The counters keep running.
void GfxGlStateCache::Invalidate() {
  known_ = false;
  viewportKnown_ = false;
  clearKnown_ = false;
  ForgetTextures();
  samplers_.fill(kUnknown);
}

// GL may hand a deleted texture's name to a new one. If the old name stayed in the shadow, binding
// the new texture would look redundant and be skipped. Samplers are separate objects, so their
// shadow is kept.
void GfxGlStateCache::ForgetTextures() {
  activeUnit_ = kUnknown;
  textures2D_.fill(kUnknown);
  texturesCube_.fill(kUnknown);
}

// Counts decisions, not single GL calls: one true answer may cover several, such as the two in
// SetViewport or the three in SetClearValues. A caller that gets true must make the call and then
// update its shadow.
bool GfxGlStateCache::Needed(bool differs) {
  if (differs || !filtering_) {
    ++counters_.issued;
    return true;
  }
  ++counters_.avoided;
  return false;
}

void GfxGlStateCache::Apply(const GfxGlFixedState& wanted) {
  const GfxGlFixedState& had = fixed_;
  // While known_ is false the contents of fixed_ mean nothing, so every group is sent whatever the
  // comparisons say.
  const bool all = !known_ || !filtering_;
  auto enable = [](GLenum capability, bool on) {
    if (on) {
      glEnable(capability);
    } else {
      glDisable(capability);
    }
  };

  if (Needed(all || had.depthTest != wanted.depthTest)) enable(GL_DEPTH_TEST, wanted.depthTest);
  if (Needed(all || had.depthWrite != wanted.depthWrite)) glDepthMask(wanted.depthWrite);
  if (Needed(all || had.depthFunc != wanted.depthFunc)) glDepthFunc(wanted.depthFunc);

  if (Needed(all || had.blend != wanted.blend)) enable(GL_BLEND, wanted.blend);
  // GL takes all four factors in one call, so a change in any of them resends the set. The
  // equations, stencil function and stencil operations are grouped for the same reason.
  if (Needed(all || had.blendSourceColor != wanted.blendSourceColor ||
             had.blendDestColor != wanted.blendDestColor ||
             had.blendSourceAlpha != wanted.blendSourceAlpha ||
             had.blendDestAlpha != wanted.blendDestAlpha)) {
    glBlendFuncSeparate(wanted.blendSourceColor, wanted.blendDestColor, wanted.blendSourceAlpha,
                        wanted.blendDestAlpha);
  }
  if (Needed(all || had.blendEquationColor != wanted.blendEquationColor ||
             had.blendEquationAlpha != wanted.blendEquationAlpha)) {
    glBlendEquationSeparate(wanted.blendEquationColor, wanted.blendEquationAlpha);
  }
  if (Needed(all || had.blendColor != wanted.blendColor)) {
    glBlendColor(
        ColorChannel(GfxRedOf(wanted.blendColor)), ColorChannel(GfxGreenOf(wanted.blendColor)),
        ColorChannel(GfxBlueOf(wanted.blendColor)), ColorChannel(GfxAlphaOf(wanted.blendColor)));
  }

  if (Needed(all || had.cullFace != wanted.cullFace)) enable(GL_CULL_FACE, wanted.cullFace);
  if (Needed(all || had.cullFaceMode != wanted.cullFaceMode)) glCullFace(wanted.cullFaceMode);
  if (Needed(all || had.frontFace != wanted.frontFace)) glFrontFace(wanted.frontFace);
  if (Needed(all || had.polygonMode != wanted.polygonMode)) {
    // The core profile accepts only GL_FRONT_AND_BACK here; the fill mode cannot differ by side.
    glPolygonMode(GL_FRONT_AND_BACK, wanted.polygonMode);
  }
  if (Needed(all || had.colorWriteMask != wanted.colorWriteMask)) {
    const std::uint32_t mask = wanted.colorWriteMask;
    glColorMask((mask & kGfxColorWriteRed) != 0, (mask & kGfxColorWriteGreen) != 0,
                (mask & kGfxColorWriteBlue) != 0, (mask & kGfxColorWriteAlpha) != 0);
  }

  if (Needed(all || had.scissorTest != wanted.scissorTest)) {
    enable(GL_SCISSOR_TEST, wanted.scissorTest);
  }
  if (Needed(all || had.scissorBox != wanted.scissorBox)) {
    const GfxRect& box = wanted.scissorBox;
    // GL wants the lowest row and a size, not two edges: rows 370 to 470 become y 370, height 100.
    // The edges must be in order, since GL rejects a negative width or height.
    glScissor(box.left, box.top, box.right - box.left, box.bottom - box.top);
  }

  if (Needed(all || had.stencilTest != wanted.stencilTest)) {
    enable(GL_STENCIL_TEST, wanted.stencilTest);
  }
  if (Needed(all || had.stencilFunc != wanted.stencilFunc || had.stencilRef != wanted.stencilRef ||
             had.stencilReadMask != wanted.stencilReadMask)) {
    glStencilFunc(wanted.stencilFunc, wanted.stencilRef, wanted.stencilReadMask);
  }
  if (Needed(all || had.stencilWriteMask != wanted.stencilWriteMask)) {
    // This mask limits glClear as well as drawing, as do the depth mask, color mask and scissor
    // test above, so a clear is affected by whatever was applied last.
    glStencilMask(wanted.stencilWriteMask);
  }
  if (Needed(all || had.stencilFail != wanted.stencilFail ||
             had.stencilDepthFail != wanted.stencilDepthFail ||
             had.stencilPass != wanted.stencilPass)) {
    glStencilOp(wanted.stencilFail, wanted.stencilDepthFail, wanted.stencilPass);
  }

  // The shadow is replaced only now because had refers to fixed_ itself; assigning earlier would
  // make the remaining comparisons see no difference.
  fixed_ = wanted;
  known_ = true;
}

// Rectangle and depth range travel as one unit, so a change of only minZ resends both. The y value
// is passed on as given; for a bottom-up target it must already have gone through
// GfxRowsFromBottom.
void GfxGlStateCache::SetViewport(const GfxViewport& viewport) {
  if (!Needed(!viewportKnown_ || viewport != viewport_)) return;
  glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
             static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
  glDepthRange(viewport.minZ, viewport.maxZ);
  viewport_ = viewport;
  viewportKnown_ = true;
}

// Sets only the values that a later glClear will use; nothing is cleared here. A change in one
// value resends all three.
void GfxGlStateCache::SetClearValues(GfxColor color, float depth, std::uint32_t stencil) {
  if (!Needed(!clearKnown_ || color != clearColor_ || depth != clearDepth_ ||
              stencil != clearStencil_)) {
    return;
  }
  glClearColor(ColorChannel(GfxRedOf(color)), ColorChannel(GfxGreenOf(color)),
               ColorChannel(GfxBlueOf(color)), ColorChannel(GfxAlphaOf(color)));
  glClearDepth(depth);
  glClearStencil(static_cast<GLint>(stencil));
  clearColor_ = color;
  clearDepth_ = depth;
  clearStencil_ = stencil;
  clearKnown_ = true;
}

void GfxGlStateCache::BindTexture(std::uint32_t unit, GLenum target, GLuint name) {
  // Each unit has separate 2D and cube bindings in GL, so binding one leaves the other's shadow
  // valid. The unit indexes the arrays directly and must be below kUnits.
  GLuint& bound = (target == GL_TEXTURE_CUBE_MAP ? texturesCube_ : textures2D_)[unit];
  // When the texture is already bound this returns without selecting the unit, so callers cannot
  // count on the unit being active afterwards.
  if (!Needed(bound != name)) return;
  // glBindTexture acts on the active unit, so the unit must be selected first. This is a second
  // counted decision: a real bind adds one issued call for itself and one issued or avoided for
  // the unit.
  if (Needed(activeUnit_ != unit)) {
    glActiveTexture(GL_TEXTURE0 + unit);
    activeUnit_ = unit;
  }
  glBindTexture(target, name);
  bound = name;
}

// glBindSampler names its unit directly, so the active unit is neither needed nor changed.
void GfxGlStateCache::BindSampler(std::uint32_t unit, GLuint sampler) {
  if (!Needed(samplers_[unit] != sampler)) return;
  glBindSampler(unit, sampler);
  samplers_[unit] = sampler;
}

}  // namespace Platform
