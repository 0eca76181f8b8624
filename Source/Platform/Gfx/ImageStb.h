// JPEG, BMP and TGA decoding through stb_image.
// Depends on Image and stb_image.
#pragma once

#include "Platform/Gfx/Image.h"

#include <cstdint>
#include <span>

namespace Platform {

DecodedImage DecodeWithStb(std::span<const std::uint8_t> bytes);

}  // namespace Platform
