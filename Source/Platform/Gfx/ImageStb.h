// JPEG, BMP and TGA decoding through stb_image.
// Depends on Image and stb_image.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/Gfx/Image.h"

namespace Platform {

DecodedImage DecodeWithStb(std::span<const std::uint8_t> bytes);

}  // namespace Platform
