// Textures of the graphics device: 2D textures with levels, cube textures and render-target
// textures. 2D and cube textures keep a CPU copy of every level in the texel format's own byte
// layout (what a lock hands out); a changed level reaches GL the next time the texture is
// sampled, so a caller writing texel by texel pays for one upload. Every texture is stored top
// down: row 0 of a level is its top line, the line that texture coordinate v = 0 samples.
// Depends on GfxTypes; GL only in its sources.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Platform/Gfx/GfxTypes.h"
#include "Platform/Gfx/GfxVertexBuffer.h"

namespace Platform {

class GfxDevice;

enum class GfxTextureKind { Texture2D, Cube, RenderTarget };

// Cube faces in Direct3D's numbering, which is also GL's order of cube-map targets.
enum class GfxCubeFace : std::uint32_t {
  PositiveX = 0,
  NegativeX = 1,
  PositiveY = 2,
  NegativeY = 3,
  PositiveZ = 4,
  NegativeZ = 5,
};
constexpr std::uint32_t kGfxCubeFaces = 6;

// What a lock hands out: the first texel of the locked rectangle and the bytes from one row to
// the next.
struct GfxLockedRect {
  std::int32_t pitch = 0;
  void* bits = nullptr;
};

// What a writer knows, when it unlocks, of the alpha of a whole level: with AllOpaque it vouches
// that every texel of the level now has full alpha, and the upload takes its word instead of
// looking at every texel.
enum class GfxLevelAlpha { Unknown, AllOpaque };

// Bytes per texel of the formats textures can hold; 0 for formats they cannot.
std::uint32_t GfxTexelBytes(GfxFormat format);
bool GfxIsTextureFormat(GfxFormat format);

// Conversions between a texel in a format's byte layout and packed ARGB (absent alpha reads 255).
GfxColor GfxReadTexel(GfxFormat format, const std::uint8_t* texel);
void GfxWriteTexel(GfxFormat format, GfxColor color, std::uint8_t* texel);

// The size of level `level` of a chain whose top level is `size` (halved per level, at least 1).
constexpr std::uint32_t GfxLevelSize(std::uint32_t size, std::uint32_t level) {
  const std::uint32_t halved = level < 32 ? size >> level : 0;
  return halved > 0 ? halved : 1;
}

// What the drawing pipeline needs from any texture to sample it.
class GfxBaseTexture {
 public:
  virtual ~GfxBaseTexture();
  GfxBaseTexture(const GfxBaseTexture&) = delete;
  GfxBaseTexture& operator=(const GfxBaseTexture&) = delete;

  virtual GfxTextureKind Kind() const = 0;
  // GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP.
  virtual std::uint32_t GlTarget() const = 0;
  // The GL texture, after any changed CPU copy has been uploaded, so that it samples current
  // texels.
  virtual std::uint32_t GlName() = 0;
  // Whether every texel GL samples has alpha one: a format without alpha, or texels uploaded
  // with full alpha in every level.
  virtual bool Opaque() const = 0;

  std::uint32_t LevelCount() const { return levelCount_; }
  GfxFormat Format() const { return format_; }
  std::uint32_t Width() const { return width_; }
  std::uint32_t Height() const { return height_; }
  GfxSurfaceDesc LevelDesc(std::uint32_t level) const;
  GfxDevice& Device() const { return device_; }

 protected:
  GfxBaseTexture(GfxDevice& device, std::uint32_t width, std::uint32_t height,
                 std::uint32_t levelCount, GfxFormat format);
  std::uint32_t TextureName() const { return glTexture_; }

 private:
  GfxDevice& device_;
  std::uint32_t width_;
  std::uint32_t height_;
  std::uint32_t levelCount_;
  GfxFormat format_;
  std::uint32_t glTexture_ = 0;
};

// The texels of one level (or one cube face's level) in the format's byte layout, rows top-down
// and packed without padding, with the part that GL has not seen yet.
class GfxTexelLevel {
 public:
  GfxTexelLevel(GfxFormat format, std::uint32_t width, std::uint32_t height);

  // Null `rect`: the whole level. Fails on a second lock or a rectangle outside the level.
  GfxResult Lock(const GfxRect* rect, std::uint32_t flags, GfxLockedRect& locked);
  GfxResult Unlock(GfxLevelAlpha alpha = GfxLevelAlpha::Unknown);
  bool Locked() const { return locked_; }
  bool Dirty() const { return dirty_; }
  // Called once GL holds the texels; notes whether each has full alpha.
  void MarkUploaded();
  bool UploadedOpaque() const { return uploadedOpaque_; }

  std::uint32_t Width() const { return width_; }
  std::uint32_t Height() const { return height_; }
  std::uint32_t Pitch() const { return width_ * GfxTexelBytes(format_); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  // The level as RGBA bytes, and the level set from RGBA bytes of its own size.
  GfxPixels ToPixels() const;
  GfxResult FromPixels(const GfxPixels& pixels);

 private:
  GfxFormat format_;
  std::uint32_t width_;
  std::uint32_t height_;
  std::vector<std::uint8_t> bytes_;
  bool locked_ = false;
  bool lockWrites_ = false;
  bool dirty_ = true;           // a new level has never been uploaded
  bool vouchedOpaque_ = false;  // the last writer vouched for full alpha in every texel
  bool uploadedOpaque_ = false;
};

class GfxTexture : public GfxBaseTexture {
 public:
  // Made by GfxDevice::CreateTexture; must be freed before its device.
  GfxTexture(GfxDevice& device, std::uint32_t width, std::uint32_t height, std::uint32_t levelCount,
             GfxFormat format, std::uint32_t usage, GfxPool pool);
  ~GfxTexture() override;

  GfxTextureKind Kind() const override { return GfxTextureKind::Texture2D; }
  std::uint32_t GlTarget() const override;
  std::uint32_t GlName() override;
  bool Opaque() const override;

  GfxResult LockRect(std::uint32_t level, GfxLockedRect& locked, const GfxRect* rect,
                     std::uint32_t flags);
  GfxResult UnlockRect(std::uint32_t level, GfxLevelAlpha alpha = GfxLevelAlpha::Unknown);
  // A level's texels as RGBA, rows top-down (empty for a level that does not exist).
  GfxPixels ReadLevel(std::uint32_t level) const;
  GfxResult WriteLevel(std::uint32_t level, const GfxPixels& pixels);

  std::uint32_t Usage() const { return usage_; }
  GfxPool Pool() const { return pool_; }

 private:
  std::vector<GfxTexelLevel> levels_;
  std::uint32_t usage_;
  GfxPool pool_;
};

class GfxCubeTexture : public GfxBaseTexture {
 public:
  // Made by GfxDevice::CreateCubeTexture; faces are edge x edge. Must be freed before its device.
  GfxCubeTexture(GfxDevice& device, std::uint32_t edge, std::uint32_t levelCount, GfxFormat format,
                 std::uint32_t usage, GfxPool pool);
  ~GfxCubeTexture() override;

  GfxTextureKind Kind() const override { return GfxTextureKind::Cube; }
  std::uint32_t GlTarget() const override;
  std::uint32_t GlName() override;
  bool Opaque() const override;

  GfxResult LockRect(GfxCubeFace face, std::uint32_t level, GfxLockedRect& locked,
                     const GfxRect* rect, std::uint32_t flags);
  GfxResult UnlockRect(GfxCubeFace face, std::uint32_t level);
  GfxPixels ReadLevel(GfxCubeFace face, std::uint32_t level) const;
  GfxResult WriteLevel(GfxCubeFace face, std::uint32_t level, const GfxPixels& pixels);

 private:
  GfxTexelLevel* Level(GfxCubeFace face, std::uint32_t level);
  const GfxTexelLevel* Level(GfxCubeFace face, std::uint32_t level) const;

  std::array<std::vector<GfxTexelLevel>, kGfxCubeFaces> faces_;
  std::uint32_t usage_;
  GfxPool pool_;
};

// A texture the device can draw into: one level, held only by GL. Drawn with row 0 as its top
// line, like the back buffer, so it samples top-down as every texture does.
class GfxRenderTargetTexture : public GfxBaseTexture {
 public:
  // Made by GfxDevice::CreateRenderTargetTexture; must be freed before its device.
  GfxRenderTargetTexture(GfxDevice& device, std::uint32_t width, std::uint32_t height,
                         GfxFormat format);
  ~GfxRenderTargetTexture() override;

  GfxTextureKind Kind() const override { return GfxTextureKind::RenderTarget; }
  std::uint32_t GlTarget() const override;
  std::uint32_t GlName() override { return TextureName(); }
  // What was drawn into it is not known: opaque only by its format.
  bool Opaque() const override;

  std::uint32_t Framebuffer() const { return framebuffer_; }
  // With `wanted`, points the depth-stencil attachment at the shared renderbuffer (the back
  // buffer's, when the sizes agree) or, given none, at the target's own, made on first need;
  // without, detaches it. The caller has this target's framebuffer bound for drawing.
  void AttachDepthStencil(bool wanted, std::uint32_t sharedRenderbuffer);
  bool HasOwnDepthStencil() const { return ownDepthStencil_ != 0; }
  // The texels as RGBA, rows top-down.
  GfxPixels ReadBack() const;

 private:
  std::uint32_t framebuffer_ = 0;
  std::uint32_t ownDepthStencil_ = 0;
};

}  // namespace Platform
