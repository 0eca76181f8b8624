// The device's texture side: creating textures, drawing into render targets, copying the back
// buffer, and binding stage textures with their sampler states.
#include <algorithm>
#include <string>

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxFixedUniforms.h"
#include "Platform/Gfx/GfxGl.h"
#include "Platform/Gfx/GfxGlState.h"
#include "Platform/Gfx/GfxShaderKey.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Platform/Gfx/ImageChain.h"

namespace Platform {
namespace {

// Creates textures, switches drawing between the back buffer and render target textures, copies
// the back buffer into textures, and binds stage textures with their samplers. Each creation
// passes one check of size, format and levels before a GL object is made. Framebuffer, viewport
// and scissor follow renderTarget_, which SetRenderTarget changes and the Target helpers read.
// Sampler states live in one GL sampler object per stage and are sent again only when they differ
// from those last applied, or on each binding when caching is off. ForgetTexture takes a texture
// out of the stages, the GL binding cache and the render target.
template <typename Value>
constexpr std::uint32_t Number(Value value) {
  return static_cast<std::uint32_t>(value);
}

// Whether a texture of this size and format can be made; levels 0 becomes the full chain.
GfxResult CheckTextureRequest(std::uint32_t width, std::uint32_t height, std::uint32_t& levels,
                              GfxFormat format) {
  // Stays 0 if GL gives no answer, and then every size is refused below.
  GLint maximum = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
  const auto limit = static_cast<std::uint32_t>(maximum);
  if (width == 0 || height == 0 || width > limit || height > limit || !GfxIsTextureFormat(format)) {
    return GfxResult::InvalidCall;
  }
  // The chain halves down to a single texel, so 256 by 64 has 9 levels; asking for 10 is refused.
  const std::uint32_t fullChain = FullMipLevelCount(width, height);
  if (levels == 0) levels = fullChain;
  return levels <= fullChain ? GfxResult::Ok : GfxResult::InvalidCall;
}

// GL folds the minifying and the mip filter into one value: linear with a point mip filter gives
// GL_LINEAR_MIPMAP_NEAREST. Filters numbered above Linear count as linear. A mip filter of None
// keeps sampling to the base level.
GLint MinFilter(std::uint32_t minFilter, std::uint32_t mipFilter) {
  const bool linear = minFilter >= Number(GfxTextureFilter::Linear);
  if (mipFilter == Number(GfxTextureFilter::None)) return linear ? GL_LINEAR : GL_NEAREST;
  const bool mipLinear = mipFilter >= Number(GfxTextureFilter::Linear);
  if (linear) return mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
  return mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
}

GLint AddressMode(std::uint32_t address) {
  switch (static_cast<GfxTextureAddress>(address)) {
    case GfxTextureAddress::Mirror: return GL_MIRRORED_REPEAT;
    case GfxTextureAddress::Clamp: return GL_CLAMP_TO_EDGE;
    case GfxTextureAddress::Border: return GL_CLAMP_TO_BORDER;
    // A 3.3 context has no mirror-once mode; mirroring is its closest relative.
    case GfxTextureAddress::MirrorOnce: return GL_MIRRORED_REPEAT;
    // Any value not listed above repeats.
    default: return GL_REPEAT;
  }
}

// Anisotropic filtering came to core GL after 3.3; its extensions share the core names' numbers.
constexpr GLenum kMaxAnisotropy = 0x84FE;

bool HasAnisotropicFiltering() {
  // Worked out on the first call and kept for the life of the process, so that call needs a
  // current GL context.
  static const bool present = [] {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint index = 0; index < count; ++index) {
      const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, index));
      // glGetStringi returns null on an error, and a string cannot be built from null; the empty
      // text simply matches neither name.
      const std::string text = name != nullptr ? name : "";
      if (text == "GL_EXT_texture_filter_anisotropic" ||
          text == "GL_ARB_texture_filter_anisotropic") {
        return true;
      }
    }
    return false;
  }();
  return present;
}

GfxRect WholeRect(std::uint32_t width, std::uint32_t height) {
  return {0, 0, static_cast<int>(width), static_cast<int>(height)};
}

// Right and bottom are exclusive, so right may equal the width. Empty and inverted rectangles
// fail, and a rectangle that sticks out is refused rather than clipped.
bool Within(const GfxRect& rect, std::uint32_t width, std::uint32_t height) {
  return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
         rect.right <= static_cast<int>(width) && rect.bottom <= static_cast<int>(height);
}

}  // namespace

std::unique_ptr<GfxTexture> GfxDevice::CreateTexture(std::uint32_t width, std::uint32_t height,
                                                     std::uint32_t levels, std::uint32_t usage,
                                                     GfxFormat format, GfxPool pool,
                                                     GfxResult& result) {
  result = CheckTextureRequest(width, height, levels, format);
  // Render targets need a framebuffer and a completeness check, so they are made only by
  // CreateRenderTargetTexture.
  if ((usage & kGfxUsageRenderTarget) != 0) result = GfxResult::InvalidCall;
  if (!GfxSucceeded(result)) return nullptr;
  return MakeGlObject<GfxTexture>(result, *this, width, height, levels, format, usage, pool);
}

std::unique_ptr<GfxCubeTexture> GfxDevice::CreateCubeTexture(std::uint32_t edge,
                                                             std::uint32_t levels,
                                                             std::uint32_t usage, GfxFormat format,
                                                             GfxPool pool, GfxResult& result) {
  // Cube faces are square, so the one edge stands for both width and height.
  result = CheckTextureRequest(edge, edge, levels, format);
  if (!GfxSucceeded(result)) return nullptr;
  return MakeGlObject<GfxCubeTexture>(result, *this, edge, levels, format, usage, pool);
}

std::unique_ptr<GfxRenderTargetTexture> GfxDevice::CreateRenderTargetTexture(std::uint32_t width,
                                                                             std::uint32_t height,
                                                                             GfxFormat format,
                                                                             GfxResult& result) {
  // The check takes levels by reference, hence a variable; render targets have the base level
  // only.
  std::uint32_t levels = 1;
  result = CheckTextureRequest(width, height, levels, format);
  if (!GfxSucceeded(result)) return nullptr;
  auto target = MakeGlObject<GfxRenderTargetTexture>(result, *this, width, height, format);
  if (target == nullptr) return nullptr;
  // The draw binding is saved and put back, so creating a target does not disturb the one being
  // drawn to.
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->Framebuffer());
  const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
  // A driver may turn down a format as a color attachment even though the texture itself was made.
  // The caller then gets null, and the unfinished target is destroyed on return.
  if (!complete) {
    result = GfxResult::OutOfVideoMemory;
    return nullptr;
  }
  return target;
}

GfxResult GfxDevice::SetRenderTarget(GfxRenderTargetTexture* target) {
  // Refused before anything changes, so the current target stays in place.
  if (target != nullptr && &target->Device() != this) return GfxResult::InvalidCall;
  // Set first, because TargetFramebuffer, TargetWidth and TargetHeight below all read it.
  renderTarget_ = target;
  glBindFramebuffer(GL_FRAMEBUFFER, TargetFramebuffer());
  if (target != nullptr) {
    // Targets of the back buffer's size share its depth (one of their own when the back buffer
    // is the window); other sizes get their own.
    const bool sameSize = target->Width() == parameters_.backBufferWidth &&
                          target->Height() == parameters_.backBufferHeight;
    target->AttachDepthStencil(parameters_.enableAutoDepthStencil,
                               sameSize ? SharedDepthStencil() : 0);
  }
  // Switching targets resets viewport and scissor to the whole target, so callers with their own
  // rectangles must set them afterwards.
  viewport_ = GfxViewport{0, 0, TargetWidth(), TargetHeight(), 0, 1};
  scissorRect_ = WholeRect(TargetWidth(), TargetHeight());
  fixedStateDirty_ = true;
  // The projection's y turns with the rows of the target (GfxFixedUniforms.cpp).
  dirtyUniforms_ |= GfxRangeBit(kGfxRangeViewport) | GfxRangeBit(kGfxRangeProjection);
  return GfxResult::Ok;
}

std::uint32_t GfxDevice::TargetWidth() const {
  return renderTarget_ != nullptr ? renderTarget_->Width() : parameters_.backBufferWidth;
}

std::uint32_t GfxDevice::TargetHeight() const {
  return renderTarget_ != nullptr ? renderTarget_->Height() : parameters_.backBufferHeight;
}

std::uint32_t GfxDevice::TargetFramebuffer() const {
  return renderTarget_ != nullptr ? renderTarget_->Framebuffer() : backBufferFramebuffer_;
}

// Copies on the GPU, scaling if the rectangles differ in size. A null rectangle means the whole
// surface.
GfxResult GfxDevice::StretchBackBuffer(const GfxRect* sourceRect, GfxRenderTargetTexture& target,
                                       const GfxRect* destRect, GfxTextureFilter filter) {
  const GfxRect source = sourceRect != nullptr
                             ? *sourceRect
                             : WholeRect(parameters_.backBufferWidth, parameters_.backBufferHeight);
  const GfxRect dest = destRect != nullptr ? *destRect : WholeRect(target.Width(), target.Height());
  if (&target.Device() != this ||
      !Within(source, parameters_.backBufferWidth, parameters_.backBufferHeight) ||
      !Within(dest, target.Width(), target.Height())) {
    return GfxResult::InvalidCall;
  }
  // A lost device accepts a well-formed copy and does nothing, as the draws do.
  if (lost_) return GfxResult::Ok;
  // A blit still obeys the scissor box, so writes to the destination have to be opened up first.
  OpenWritesTo(dest);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backBufferFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.Framebuffer());
  // Targets are stored top-down. So is an offscreen back buffer, and its rectangle carries over;
  // the window's rows run from the bottom, so its rectangle is turned and the copy flipped.
  GfxRect from = source;
  if (drawsToWindow_) {
    // With 480 rows, source rows 0 to 100 lie at 380 to 480 counted from the bottom. Handing the
    // blit 480 as top and 380 as bottom makes it read them in reverse, which turns the picture
    // upright in the target.
    const GfxRect turned = GfxRowsFromBottom(source, parameters_.backBufferHeight);
    from.top = turned.bottom;
    from.bottom = turned.top;
  }
  // Equal sizes map texel to texel, so there is nothing to filter and nearest gives an exact copy.
  const bool sameSize = source.right - source.left == dest.right - dest.left &&
                        source.bottom - source.top == dest.bottom - dest.top;
  const bool nearest =
      sameSize || filter == GfxTextureFilter::None || filter == GfxTextureFilter::Point;
  glBlitFramebuffer(from.left, from.top, from.right, from.bottom, dest.left, dest.top, dest.right,
                    dest.bottom, GL_COLOR_BUFFER_BIT, nearest ? GL_NEAREST : GL_LINEAR);
  // Binds both the read and the draw side, undoing the two separate bindings above, so later draws
  // reach the current target.
  glBindFramebuffer(GL_FRAMEBUFFER, TargetFramebuffer());
  return GfxResult::Ok;
}

// Unlike StretchBackBuffer this goes through main memory: the pixels are read back, resized there
// if the texture's top level has another size, and written to level 0.
GfxResult GfxDevice::CopyBackBufferToTexture(GfxTexture& texture) {
  if (&texture.Device() != this) return GfxResult::InvalidCall;
  const GfxPixels screen = ReadBackBuffer();
  // An incomplete image means the read failed; the lost flag decides which error the caller sees.
  if (!HoldsAllTexels(screen)) return lost_ ? GfxResult::DeviceLost : GfxResult::InvalidCall;
  const GfxSurfaceDesc top = texture.LevelDesc(0);
  const bool sameSize =
      screen.width == static_cast<int>(top.width) && screen.height == static_cast<int>(top.height);
  return texture.WriteLevel(
      0, sameSize ? screen
                  : ResizeImage(screen, static_cast<int>(top.width), static_cast<int>(top.height),
                                ImageFilter::Linear));
}

// Returns false for an empty stage and then leaves the unit's earlier texture and sampler bound.
bool GfxDevice::BindStageTexture(std::uint32_t stage) {
  GfxBaseTexture* texture = GetTexture(stage);
  if (texture == nullptr) return false;
  const GLuint name = texture->GlName();  // uploads first, leaving the unit's bindings alone
  gl_->BindTexture(stage, texture->GlTarget(), name);
  // Must come before the sampler is bound, since the stage's sampler object is created here on
  // first use.
  ApplySamplerStates(stage);
  gl_->BindSampler(stage, samplerObjects_[stage]);
  return true;
}

void GfxDevice::ApplySamplerStates(std::uint32_t stage) {
  const GfxSamplerTable& wanted = samplerStates_[stage];
  // A new sampler object starts with GL's defaults, so it must receive every state even if the
  // table of applied states already equals the wanted one.
  const bool fresh = samplerObjects_[stage] == 0;
  if (fresh) {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    samplerObjects_[stage] = sampler;
  } else if (caching_ && appliedSamplerStates_[stage] == wanted) {
    return;
  }
  const GLuint sampler = samplerObjects_[stage];
  // The tables hold raw 32-bit numbers; each use below decides whether one is an enumerator, a
  // packed color, a count or the bits of a float.
  const auto value = [&](GfxSamplerState state) { return wanted[Number(state)]; };
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                      value(GfxSamplerState::MagFilter) >= Number(GfxTextureFilter::Linear)
                          ? GL_LINEAR
                          : GL_NEAREST);
  glSamplerParameteri(
      sampler, GL_TEXTURE_MIN_FILTER,
      MinFilter(value(GfxSamplerState::MinFilter), value(GfxSamplerState::MipFilter)));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(value(GfxSamplerState::AddressU)));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(value(GfxSamplerState::AddressV)));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressMode(value(GfxSamplerState::AddressW)));
  const GfxColor border = value(GfxSamplerState::BorderColor);
  const GLfloat borderColor[4] = {GfxRedOf(border) / 255.0f, GfxGreenOf(border) / 255.0f,
                                  GfxBlueOf(border) / 255.0f, GfxAlphaOf(border) / 255.0f};
  glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColor);
  // The bias is a float kept by its bits in an integer table, so it is reinterpreted, not
  // converted: 0x3F800000 means 1.0.
  glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS,
                      GfxBitsFloat(value(GfxSamplerState::MipMapLodBias)));
  // The most detailed level a sampler may use.
  glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD,
                      static_cast<float>(value(GfxSamplerState::MaxMipLevel)));
  if (HasAnisotropicFiltering()) {
    const bool anisotropic =
        value(GfxSamplerState::MinFilter) == Number(GfxTextureFilter::Anisotropic) ||
        value(GfxSamplerState::MagFilter) == Number(GfxTextureFilter::Anisotropic);
    // GL rejects a degree below 1, so a stored 0 is raised to 1.
    const auto degree = std::max<std::uint32_t>(1, value(GfxSamplerState::MaxAnisotropy));
    // Written even when neither filter is anisotropic, because the sampler object would otherwise
    // keep the degree of an earlier setting.
    glSamplerParameterf(sampler, kMaxAnisotropy, anisotropic ? static_cast<float>(degree) : 1);
  }
  // Recorded once all parameters are sent, so that the next call with the same table can return
  // early.
  appliedSamplerStates_[stage] = wanted;
}

void GfxDevice::ForgetTexture(const GfxBaseTexture* texture) {
  // The same texture may sit on several stages, so the search does not stop at the first match.
  for (std::uint32_t stage = 0; stage < kGfxTextureStages; ++stage) {
    if (textures_[stage] == texture) SetTexture(stage, nullptr);
  }
  gl_->ForgetTextures();  // GL unbinds a deleted texture from every unit
  // Goes through SetRenderTarget so that framebuffer, viewport, scissor and the affected uniforms
  // return to the back buffer together.
  if (renderTarget_ != nullptr && renderTarget_ == texture) SetRenderTarget(nullptr);
}

}  // namespace Platform
