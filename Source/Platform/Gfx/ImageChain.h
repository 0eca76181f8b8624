// Turns a decoded image into the levels of a texture as the engine's textures expect them: sizes
// rounded up to powers of two, the image resampled to that size, and a mip chain down to 1 x 1
// made by averaging 2 x 2 texels.
// Depends on Image.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Gfx/Image.h"

namespace Platform {

enum class ImageFilter {
  None,    // no resampling: the image sits in the top-left corner, the rest is transparent black
  Point,   // nearest texel
  Linear,  // bilinear between the four nearest texels
  Box,     // average of the source texels each target texel covers
};

struct TextureChainOptions {
  std::uint32_t width = 0;      // 0: the image's width; either way rounded up to a power of two
  std::uint32_t height = 0;     // 0: the image's height, rounded up likewise
  std::uint32_t mipLevels = 0;  // 0: the full chain; more than the full chain gives the full chain
  ImageFilter filter = ImageFilter::Box;
  // For the lower levels; None makes them as Point does (every other texel).
  ImageFilter mipFilter = ImageFilter::Box;
  // Texels equal to this opaque ARGB color become transparent black; 0 keeps every texel.
  GfxColor colorKey = 0;
};

// The number of levels of a full chain for a width x height top level.
std::uint32_t FullMipLevelCount(std::uint32_t width, std::uint32_t height);

// Resamples an image to width x height (both at least 1).
GfxPixels ResizeImage(const GfxPixels& source, int width, int height, ImageFilter filter);

// The next smaller level: half the size in each direction, at least 1.
GfxPixels HalveImage(const GfxPixels& source, ImageFilter filter);

// The texture levels from the decoded levels. A file's own smaller levels are kept when its
// top level needs no resampling and no color key applies; missing levels are made from the last
// one. Empty when the image has no levels.
std::vector<GfxPixels> BuildTextureChain(const DecodedImage& image,
                                         const TextureChainOptions& options = {});

}  // namespace Platform
