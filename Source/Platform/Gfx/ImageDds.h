// DDS files: uncompressed texels of 8 to 32 bits described by channel masks, and DXT1/3/5
// blocks, all decoded to RGBA with the file's own mip levels. Cube and volume files give their
// first face or slice only. Every size is checked against the file's length first.
// Depends on Image and ImageDxt.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/Gfx/Image.h"

namespace Platform {

bool IsDdsData(std::span<const std::uint8_t> bytes);
DecodedImage DecodeDds(std::span<const std::uint8_t> bytes);

}  // namespace Platform
