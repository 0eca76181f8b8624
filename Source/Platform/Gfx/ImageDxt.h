// Software decoding of the block-compressed texel formats DXT1, DXT3 and DXT5: each 4 x 4 block
// becomes 16 RGBA texels.
// Depends on nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Platform {

enum class DxtKind { Dxt1, Dxt3, Dxt5 };

// 16 texels of a block, row by row, R, G, B, A each.
using DxtBlockTexels = std::array<std::uint8_t, 16 * 4>;

// The bytes one block takes: 8 for DXT1, 16 for DXT3 and DXT5.
std::size_t DxtBlockBytes(DxtKind kind);

// Decodes one block; block points to DxtBlockBytes(kind) bytes.
DxtBlockTexels DecodeDxtBlock(DxtKind kind, const std::uint8_t* block);

}  // namespace Platform
