// The device's textures: CPU copies per level, their lazy upload, and render-target framebuffers.
#include "Platform/Gfx/GfxTexture.h"

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxTextureGl.h"
#include "Platform/Gfx/Image.h"

namespace Platform {
namespace {

// Keeps the texels of ordinary and cube textures in CPU memory and copies them to GL only when a
// texture's GL name is asked for. Locks and whole-level writes change the CPU bytes and mark the
// level dirty; GlName then uploads the levels that are dirty and not locked, and records whether
// what GL now holds is opaque. Opaque therefore describes the last upload, not writes made since.
// Render targets have no CPU copy: they are drawn to through their own framebuffer and read back
// from it. Constructors, destructors, GlName and read-back call GL, so they need the device's
// context to be current.
GLuint NewGlTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  return name;
}

// Allocates GL storage for every level of `target` (a 2D target or one cube face).
void AllocateLevels(GLenum target, std::uint32_t width, std::uint32_t height,
                    std::uint32_t levelCount) {
  for (std::uint32_t level = 0; level < levelCount; ++level) {
    // The null pointer reserves storage without filling it. It must exist before UploadDirtyLevels
    // runs, because glTexSubImage2D can only replace texels of a level that is already allocated.
    // The internal format is RGBA8 whatever the texture's own format is.
    glTexImage2D(target, static_cast<GLint>(level), GL_RGBA8,
                 static_cast<GLsizei>(GfxLevelSize(width, level)),
                 static_cast<GLsizei>(GfxLevelSize(height, level)), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
  }
}

std::vector<GfxTexelLevel> MakeLevels(GfxFormat format, std::uint32_t width, std::uint32_t height,
                                      std::uint32_t levelCount) {
  // Uses the same GfxLevelSize as AllocateLevels, so that each CPU level matches its GL level in
  // size.
  std::vector<GfxTexelLevel> levels;
  levels.reserve(levelCount);
  for (std::uint32_t level = 0; level < levelCount; ++level) {
    levels.emplace_back(format, GfxLevelSize(width, level), GfxLevelSize(height, level));
  }
  return levels;
}

// Sends the changed levels of a chain to `target` of the bound texture.
void UploadDirtyLevels(GLenum target, GfxFormat format, std::vector<GfxTexelLevel>& levels) {
  const GfxGlTexelFormat layout = GfxGlTexelFormatOf(format);
  for (std::size_t level = 0; level < levels.size(); ++level) {
    GfxTexelLevel& texels = levels[level];
    // A locked level is skipped because its writer may still be filling the bytes. It stays dirty,
    // so a GlName call after the unlock sends it.
    if (!texels.Dirty() || texels.Locked()) continue;
    glTexSubImage2D(target, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(texels.Width()),
                    static_cast<GLsizei>(texels.Height()), layout.format, layout.type,
                    texels.Bytes().data());
    // GL has taken its copy by the time glTexSubImage2D returns, so the CPU bytes may change again
    // from here on.
    texels.MarkUploaded();
  }
}

// One level with transparency is enough to say no, since sampling can reach any level of the
// chain.
bool AllUploadedOpaque(const std::vector<GfxTexelLevel>& levels) {
  for (const GfxTexelLevel& level : levels) {
    if (!level.UploadedOpaque()) return false;
  }
  return true;
}

bool AnyDirty(const std::vector<GfxTexelLevel>& levels) {
  for (const GfxTexelLevel& level : levels) {
    // The same test as in UploadDirtyLevels, so a texture whose only changes are under a lock
    // isn't bound for nothing.
    if (level.Dirty() && !level.Locked()) return true;
  }
  return false;
}

// Rows come in GL's order, starting with the framebuffer's row 0, and aren't flipped here.
GfxPixels ReadFramebuffer(GLuint framebuffer, std::uint32_t width, std::uint32_t height) {
  GfxPixels pixels;
  pixels.width = static_cast<int>(width);
  pixels.height = static_cast<int>(height);
  // The cast comes first so that the product is computed in size_t and not in 32 bits.
  pixels.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  GLint previous = 0;
  // The earlier read framebuffer is put back afterwards, so reading doesn't disturb the caller's
  // binding.
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  // The buffer has no padding between rows. With an alignment of 8, a row of 3 texels would take
  // 16 bytes instead of 12 and overrun it.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  return pixels;
}

}  // namespace

// The GL name is made here, before any derived constructor body runs, so those bodies can bind it
// and allocate its storage.
GfxBaseTexture::GfxBaseTexture(GfxDevice& device, std::uint32_t width, std::uint32_t height,
                               std::uint32_t levelCount, GfxFormat format)
    : device_(device),
      width_(width),
      height_(height),
      levelCount_(levelCount),
      format_(format),
      glTexture_(NewGlTexture()) {}

GfxBaseTexture::~GfxBaseTexture() {
  // The device must outlive its textures, as it's told here to drop its pointer before the GL name
  // goes. The derived part is already destroyed at this point, so ForgetTexture can't rely on
  // overrides such as GlName.
  device_.ForgetTexture(this);
  GLuint name = glTexture_;
  glDeleteTextures(1, &name);
}

GfxSurfaceDesc GfxBaseTexture::LevelDesc(std::uint32_t level) const {
  // A level past the end gives an empty description rather than an error.
  if (level >= levelCount_) return {};
  return {format_, GfxLevelSize(width_, level), GfxLevelSize(height_, level)};
}

GfxTexelLevel::GfxTexelLevel(GfxFormat format, std::uint32_t width, std::uint32_t height)
    : format_(format),
      width_(width),
      height_(height),
      bytes_(static_cast<std::size_t>(width) * height * GfxTexelBytes(format)) {}

// Hands out a pointer straight into the level's bytes, valid for one lock at a time. A null
// rectangle means the whole level. Right and bottom are exclusive, so they may equal the width and
// height, and an empty rectangle is accepted. On failure `locked` is left untouched.
GfxResult GfxTexelLevel::Lock(const GfxRect* rect, std::uint32_t flags, GfxLockedRect& locked) {
  const GfxRect whole{0, 0, static_cast<int>(width_), static_cast<int>(height_)};
  const GfxRect box = rect != nullptr ? *rect : whole;
  const bool inside = box.left >= 0 && box.top >= 0 && box.left <= box.right &&
                      box.top <= box.bottom && box.right <= whole.right &&
                      box.bottom <= whole.bottom;
  if (locked_ || !inside) return GfxResult::InvalidCall;
  locked_ = true;
  // Remembered until Unlock, which marks the level dirty only after a lock that could write.
  lockWrites_ = (flags & kGfxLockReadOnly) == 0;
  locked.pitch = static_cast<std::int32_t>(Pitch());
  // The pitch is that of the full level even for a partial lock. For a level 8 texels wide with
  // 2-byte texels and a pitch of 16, a box at left 3, top 2 starts at byte 2 * 16 + 3 * 2 = 38.
  locked.bits = bytes_.data() + static_cast<std::size_t>(box.top) * Pitch() +
                static_cast<std::size_t>(box.left) * GfxTexelBytes(format_);
  return GfxResult::Ok;
}

// Formats without alpha sample alpha as one (see GfxTextureGl.h); for the others the last writer's
// word holds, or else every texel is looked at.
void GfxTexelLevel::MarkUploaded() {
  dirty_ = false;
  // The scan is skipped when the writer has vouched for the level, which saves a pass over every
  // texel on each upload.
  uploadedOpaque_ = vouchedOpaque_ || GfxAllTexelsOpaque(format_, bytes_);
}

// Ends the lock and takes the writer's word on alpha. That word stands for the whole level, so
// after a partial write AllOpaque must also be true of the texels outside the box.
GfxResult GfxTexelLevel::Unlock(GfxLevelAlpha alpha) {
  if (!locked_) return GfxResult::InvalidCall;
  locked_ = false;
  // The old flag is kept, so a read-only lock doesn't cancel an upload that is still pending.
  dirty_ = dirty_ || lockWrites_;
  // A read-only lock changed no texels, so the earlier word still holds.
  if (lockWrites_) vouchedOpaque_ = alpha == GfxLevelAlpha::AllOpaque;
  return GfxResult::Ok;
}

GfxPixels GfxTexelLevel::ToPixels() const {
  GfxPixels pixels = MakeBlankImage(static_cast<int>(width_), static_cast<int>(height_));
  const std::uint32_t texelBytes = GfxTexelBytes(format_);
  for (std::uint32_t y = 0; y < height_; ++y) {
    for (std::uint32_t x = 0; x < width_; ++x) {
      const std::uint8_t* texel = bytes_.data() + y * Pitch() + x * texelBytes;
      SetImageTexel(pixels, static_cast<int>(x), static_cast<int>(y), GfxReadTexel(format_, texel));
    }
  }
  return pixels;
}

GfxResult GfxTexelLevel::FromPixels(const GfxPixels& pixels) {
  // The image must match the level exactly, as nothing is scaled or cropped, and a locked level is
  // refused because its bytes are in the hands of the lock's owner.
  if (locked_ || !HoldsAllTexels(pixels) || pixels.width != static_cast<int>(width_) ||
      pixels.height != static_cast<int>(height_)) {
    return GfxResult::InvalidCall;
  }
  const std::uint32_t texelBytes = GfxTexelBytes(format_);
  for (std::uint32_t y = 0; y < height_; ++y) {
    for (std::uint32_t x = 0; x < width_; ++x) {
      GfxWriteTexel(format_, ImageTexel(pixels, static_cast<int>(x), static_cast<int>(y)),
                    bytes_.data() + y * Pitch() + x * texelBytes);
    }
  }
  dirty_ = true;
  // The new texels may have any alpha, so an earlier word no longer counts and the next upload
  // scans them.
  vouchedOpaque_ = false;
  return GfxResult::Ok;
}

GfxTexture::GfxTexture(GfxDevice& device, std::uint32_t width, std::uint32_t height,
                       std::uint32_t levelCount, GfxFormat format, std::uint32_t usage,
                       GfxPool pool)
    : GfxBaseTexture(device, width, height, levelCount, format),
      levels_(MakeLevels(format, width, height, levelCount)),
      usage_(usage),
      pool_(pool) {
  GfxGlTextureBindingGuard guard(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, TextureName());
  GfxPrepareGlTexture(GL_TEXTURE_2D, levelCount, format);
  // Only storage is made here; texels follow at the first GlName that finds a dirty level.
  AllocateLevels(GL_TEXTURE_2D, width, height, levelCount);
}

GfxTexture::~GfxTexture() = default;

std::uint32_t GfxTexture::GlTarget() const { return GL_TEXTURE_2D; }

bool GfxTexture::Opaque() const { return AllUploadedOpaque(levels_); }

// Call this before drawing, and before asking Opaque, so that both reflect the latest writes. When
// nothing is dirty it makes no GL calls.
std::uint32_t GfxTexture::GlName() {
  if (AnyDirty(levels_)) {
    GfxGlTextureBindingGuard guard(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, TextureName());
    // CPU rows are packed tightly. A row of 3 two-byte texels has 6 bytes, but GL's default
    // alignment of 4 would step 8 and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    UploadDirtyLevels(GL_TEXTURE_2D, Format(), levels_);
  }
  return TextureName();
}

GfxResult GfxTexture::LockRect(std::uint32_t level, GfxLockedRect& locked, const GfxRect* rect,
                               std::uint32_t flags) {
  // Levels lock independently of one another, so UnlockRect must be given the same level as the
  // lock.
  if (level >= levels_.size()) return GfxResult::InvalidCall;
  return levels_[level].Lock(rect, flags, locked);
}

GfxResult GfxTexture::UnlockRect(std::uint32_t level, GfxLevelAlpha alpha) {
  if (level >= levels_.size()) return GfxResult::InvalidCall;
  return levels_[level].Unlock(alpha);
}

GfxPixels GfxTexture::ReadLevel(std::uint32_t level) const {
  return level < levels_.size() ? levels_[level].ToPixels() : GfxPixels{};
}

GfxResult GfxTexture::WriteLevel(std::uint32_t level, const GfxPixels& pixels) {
  if (level >= levels_.size()) return GfxResult::InvalidCall;
  return levels_[level].FromPixels(pixels);
}

GfxCubeTexture::GfxCubeTexture(GfxDevice& device, std::uint32_t edge, std::uint32_t levelCount,
                               GfxFormat format, std::uint32_t usage, GfxPool pool)
    : GfxBaseTexture(device, edge, edge, levelCount, format), usage_(usage), pool_(pool) {
  GfxGlTextureBindingGuard guard(GL_TEXTURE_CUBE_MAP);
  glBindTexture(GL_TEXTURE_CUBE_MAP, TextureName());
  GfxPrepareGlTexture(GL_TEXTURE_CUBE_MAP, levelCount, format);
  for (std::uint32_t face = 0; face < kGfxCubeFaces; ++face) {
    faces_[face] = MakeLevels(format, edge, edge, levelCount);
    // GL numbers the six face targets consecutively from positive X, so the face index can be
    // added: face 4 is positive Z. The values of GfxCubeFace must keep to that order.
    AllocateLevels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, edge, edge, levelCount);
  }
}

GfxCubeTexture::~GfxCubeTexture() = default;

std::uint32_t GfxCubeTexture::GlTarget() const { return GL_TEXTURE_CUBE_MAP; }

// Sampling can cross from one face to another, so every level of every face has to be opaque.
bool GfxCubeTexture::Opaque() const {
  for (const auto& face : faces_) {
    if (!AllUploadedOpaque(face)) return false;
  }
  return true;
}

std::uint32_t GfxCubeTexture::GlName() {
  bool dirty = false;
  // All faces are checked first, so that one bind serves every upload below.
  for (const auto& face : faces_) dirty = dirty || AnyDirty(face);
  if (dirty) {
    GfxGlTextureBindingGuard guard(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, TextureName());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Cube faces are addressed with row 0 at the top in GL as well, so top-down copies fit.
    for (std::uint32_t face = 0; face < kGfxCubeFaces; ++face) {
      UploadDirtyLevels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, Format(), faces_[face]);
    }
  }
  return TextureName();
}

// The shared range check of the cube methods: a face value outside the six or a level past the end
// gives null, which callers turn into InvalidCall or an empty image. The pointer leads into the
// face's own vector and stays owned by the texture.
GfxTexelLevel* GfxCubeTexture::Level(GfxCubeFace face, std::uint32_t level) {
  const auto index = static_cast<std::uint32_t>(face);
  if (index >= kGfxCubeFaces || level >= faces_[index].size()) return nullptr;
  return &faces_[index][level];
}

const GfxTexelLevel* GfxCubeTexture::Level(GfxCubeFace face, std::uint32_t level) const {
  // Dropping const is harmless here because the other overload only looks the level up, and the
  // result is const again.
  return const_cast<GfxCubeTexture*>(this)->Level(face, level);
}

GfxResult GfxCubeTexture::LockRect(GfxCubeFace face, std::uint32_t level, GfxLockedRect& locked,
                                   const GfxRect* rect, std::uint32_t flags) {
  GfxTexelLevel* texels = Level(face, level);
  return texels != nullptr ? texels->Lock(rect, flags, locked) : GfxResult::InvalidCall;
}

GfxResult GfxCubeTexture::UnlockRect(GfxCubeFace face, std::uint32_t level) {
  GfxTexelLevel* texels = Level(face, level);
  // No alpha word is passed on, so Unlock's default applies.
  return texels != nullptr ? texels->Unlock() : GfxResult::InvalidCall;
}

GfxPixels GfxCubeTexture::ReadLevel(GfxCubeFace face, std::uint32_t level) const {
  const GfxTexelLevel* texels = Level(face, level);
  return texels != nullptr ? texels->ToPixels() : GfxPixels{};
}

GfxResult GfxCubeTexture::WriteLevel(GfxCubeFace face, std::uint32_t level,
                                     const GfxPixels& pixels) {
  GfxTexelLevel* texels = Level(face, level);
  return texels != nullptr ? texels->FromPixels(pixels) : GfxResult::InvalidCall;
}

GfxRenderTargetTexture::GfxRenderTargetTexture(GfxDevice& device, std::uint32_t width,
                                               std::uint32_t height, GfxFormat format)
    : GfxBaseTexture(device, width, height, 1, format) {
  {
    // The inner block ends the guard's life before the framebuffer work starts.
    GfxGlTextureBindingGuard guard(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, TextureName());
    GfxPrepareGlTexture(GL_TEXTURE_2D, 1, format);
    GfxAllocateTargetStorage(width, height);
  }
  GLint previous = 0;
  // Making a texture can happen in the middle of a frame, so the draw framebuffer in use is saved
  // and bound again at the end.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  framebuffer_ = framebuffer;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, TextureName(),
                         0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
}

GfxRenderTargetTexture::~GfxRenderTargetTexture() {
  GLuint framebuffer = framebuffer_;
  // Only the renderbuffer made by this target is deleted; a shared one belongs to its maker. If
  // none was made the name is 0, which GL ignores.
  GLuint depthStencil = ownDepthStencil_;
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteRenderbuffers(1, &depthStencil);
}

std::uint32_t GfxRenderTargetTexture::GlTarget() const { return GL_TEXTURE_2D; }

// Drawing changes the texels without the CPU seeing them, so only the format can answer.
bool GfxRenderTargetTexture::Opaque() const { return !GfxFormatHasAlpha(Format()); }

// Acts on whichever draw framebuffer is bound, so this target's must be bound first. There are
// three cases: a shared renderbuffer is used if one is given, otherwise the target's own, and if
// no depth is wanted, 0 detaches what was there.
void GfxRenderTargetTexture::AttachDepthStencil(bool wanted, std::uint32_t sharedRenderbuffer) {
  std::uint32_t renderbuffer = 0;
  if (wanted && sharedRenderbuffer != 0) {
    renderbuffer = sharedRenderbuffer;
  } else if (wanted) {
    // Made on first need and kept for later calls, at the size of the texture, which never
    // changes.
    if (ownDepthStencil_ == 0) {
      GLuint name = 0;
      glGenRenderbuffers(1, &name);
      glBindRenderbuffer(GL_RENDERBUFFER, name);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(Width()),
                            static_cast<GLsizei>(Height()));
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
      ownDepthStencil_ = name;
    }
    renderbuffer = ownDepthStencil_;
  }
  // Attached on every call: a reset makes the back buffer's depth again, possibly under the
  // name of the one this framebuffer still holds.
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            renderbuffer);
}

GfxPixels GfxRenderTargetTexture::ReadBack() const {
  GfxPixels pixels = ReadFramebuffer(framebuffer_, Width(), Height());
  if (!GfxFormatHasAlpha(Format())) {
    // Draws may have left any alpha in the framebuffer, but a format without alpha must read as
    // opaque. Bytes 3, 7, 11 and so on are the alpha of each RGBA texel.
    for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 255;
  }
  return pixels;
}

}  // namespace Platform
