// How the texel formats of textures reach GL, for the texture sources only (includes GL).
// Every format is stored as RGBA8 in GL, so that any texture can also be drawn into and read
// back alike; formats without alpha sample alpha as one through the texture's swizzle.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Gfx/GfxGl.h"
#include "Platform/Gfx/GfxTypes.h"

namespace Platform {

struct GfxGlTexelFormat {
  GLenum format = 0;  // how the CPU copy's bytes are laid out
  GLenum type = 0;
};

// The upload layout of a texture format's bytes (zeros for formats textures cannot hold).
GfxGlTexelFormat GfxGlTexelFormatOf(GfxFormat format);
bool GfxFormatHasAlpha(GfxFormat format);
// Whether every texel of a level's bytes in the format has full alpha (always, without alpha).
bool GfxAllTexelsOpaque(GfxFormat format, const std::vector<std::uint8_t>& bytes);

// Sets up the bound texture of `target` for a chain of `levelCount` levels of the format.
void GfxPrepareGlTexture(GLenum target, std::uint32_t levelCount, GfxFormat format);

// Gives level 0 of the bound 2D texture storage for drawing into: 8-bit channels kept as blue,
// green, red, alpha bytes, the order of the window system's color buffers, so that a same-size
// copy from the back buffer is a plain memory copy (a software rasterizer copies only between
// like layouts, and draws the copy otherwise). The unsized internal format lets GL take that
// order from the layout given.
void GfxAllocateTargetStorage(std::uint32_t width, std::uint32_t height);

// Restores the texture binding of the active unit when it goes out of scope, so that uploads
// leave the drawing pipeline's bindings as they were.
class GfxGlTextureBindingGuard {
 public:
  explicit GfxGlTextureBindingGuard(GLenum target);
  ~GfxGlTextureBindingGuard();
  GfxGlTextureBindingGuard(const GfxGlTextureBindingGuard&) = delete;
  GfxGlTextureBindingGuard& operator=(const GfxGlTextureBindingGuard&) = delete;

 private:
  GLenum target_;
  GLint previous_ = 0;
};

}  // namespace Platform
