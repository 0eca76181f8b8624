// Image files decoded from bytes in memory into CPU images, as the texture loader takes them.
// Every decoded level is a GfxPixels: R, G, B, A bytes per texel, rows from the top line down.
// The reported format tells whether the file had an alpha channel (A8R8G8B8) or not
// (X8R8G8B8, whose texels then carry alpha 255). Broken or hostile bytes give an error text,
// never a crash: every size read from a file is checked against the bytes that are there.
// Depends on GfxTypes; the decoders use libpng and stb_image.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Platform/Gfx/GfxTypes.h"

namespace Platform {

// The largest width or height of a texture whose size a file gives (images, cube descriptions,
// inline map textures): larger sizes are taken as a corrupt file, whose texels would cost more
// memory than any texture of the game needs.
constexpr std::uint32_t kMaxTextureSide = 4096;

// Whether both sides are from 1 to kMaxTextureSide.
bool TextureSizeInRange(std::int64_t width, std::int64_t height);

struct DecodedImage {
  GfxFormat format = GfxFormat::Unknown;
  std::vector<GfxPixels> levels;  // [0] the image; more only when the file holds its own mips
  std::string error;              // why decoding failed; empty on success

  bool Ok() const { return error.empty() && !levels.empty(); }
};

// Recognizes the file kind by its contents (PNG, DDS, JPEG, BMP or TGA) and decodes it.
DecodedImage DecodeImage(std::span<const std::uint8_t> bytes);

DecodedImage ImageDecodeError(std::string text);

// A width x height image with every byte zero (transparent black).
GfxPixels MakeBlankImage(int width, int height);

// Whether the image has a size and the bytes of all its texels.
bool HoldsAllTexels(const GfxPixels& pixels);

// The four bytes of texel (x, y).
const std::uint8_t* TexelBytes(const GfxPixels& pixels, int x, int y);
std::uint8_t* TexelBytes(GfxPixels& pixels, int x, int y);

// The texel at (x, y) packed as ARGB.
GfxColor ImageTexel(const GfxPixels& pixels, int x, int y);
void SetImageTexel(GfxPixels& pixels, int x, int y, GfxColor color);

}  // namespace Platform
