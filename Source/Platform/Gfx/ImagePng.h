// PNG decoding and encoding through libpng's memory interface.
// Depends on Image and libpng.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Platform/Gfx/Image.h"

namespace Platform {

bool IsPngData(std::span<const std::uint8_t> bytes);
DecodedImage DecodePng(std::span<const std::uint8_t> bytes);

// The PNG file image of an RGBA image (rows top-down); empty when the image is not encodable
// (no texels, or fewer bytes than width x height x 4).
std::vector<std::uint8_t> EncodePng(const GfxPixels& pixels);

// Writes the PNG of the image to a file; false (with the reason in error) when that fails.
bool SavePngFile(const std::string& path, const GfxPixels& pixels, std::string* error = nullptr);

}  // namespace Platform
