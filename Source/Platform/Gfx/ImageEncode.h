// The file image of an RGBA image (rows top-down) in the kind a file name's extension asks for:
// ".png" through libpng, ".tga" (32-bit with alpha, uncompressed), ".bmp" and ".jpg" (opaque)
// through stb_image_write.
// Depends on Image, ImagePng and stb_image_write.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Platform/Gfx/Image.h"

namespace Platform {

// Empty when the extension is none of those above or the image cannot be encoded.
std::vector<std::uint8_t> EncodeImageFile(std::string_view fileName, const GfxPixels& pixels);

}  // namespace Platform
