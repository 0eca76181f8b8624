// The least number of bytes a whole image file holds for the size its header declares, so that a
// header announcing a large image over a few bytes is refused before any texel buffer exists.
// For compressed kinds the bound is what their coding can do at best, so no real file is below
// it. Each routine takes the file's bytes (fields past the end read as zero) and the size its
// decoder has already read. Depends on nothing but the header layouts.
#pragma once

#include <cstdint>
#include <span>

namespace Platform {

// Deflate codes at best 258 bytes in 2 bits, and a PNG's texels are at least its pixel bits.
std::uint64_t LeastPngFileBytes(std::span<const std::uint8_t> bytes, std::uint32_t width,
                                std::uint32_t height);
// Huffman coding gives every 8 x 8 block of the largest component at least one bit.
std::uint64_t LeastJpegFileBytes(std::uint32_t width, std::uint32_t height);
// The headers and the rows of texels, the last row without its padding.
std::uint64_t LeastBmpFileBytes(std::span<const std::uint8_t> bytes, std::uint32_t width,
                                std::uint32_t height);
// The header, identification and palette, then every texel; a run-length file covers at most
// 128 texels by a packet of one count byte and one texel.
std::uint64_t LeastTgaFileBytes(std::span<const std::uint8_t> bytes, std::uint32_t width,
                                std::uint32_t height);

}  // namespace Platform
