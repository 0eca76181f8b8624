// Least file sizes of PNG, JPEG, BMP and TGA images.
#include "Platform/Gfx/ImageFileBounds.h"

#include <algorithm>
#include <cstddef>

namespace Platform {

namespace {

std::uint64_t ByteAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return at < bytes.size() ? bytes[at] : 0;
}

// The 64-bit operands let callers shift and multiply without overflow; bytes 0x10, 0x02 give
// 0x0210 = 528.
std::uint64_t Little16At(std::span<const std::uint8_t> bytes, std::size_t at) {
  return ByteAt(bytes, at) | ByteAt(bytes, at + 1) << 8;
}

std::uint64_t Little32At(std::span<const std::uint8_t> bytes, std::size_t at) {
  return Little16At(bytes, at) | Little16At(bytes, at + 2) << 16;
}

// Rounds up, so 9 bits take 2 bytes.
std::uint64_t BytesOfBits(std::uint64_t bits) { return (bits + 7) / 8; }

// The most bytes one deflate code pair (a 258-byte match, one bit each for length and distance)
// stands for, per byte of compressed data.
constexpr std::uint64_t kDeflateBestRatio = 258 * 8 / 2;

constexpr std::size_t kPngBitDepthAt = 24;
constexpr std::size_t kPngColorTypeAt = 25;

constexpr std::size_t kBmpFileHeaderBytes = 14;
constexpr std::size_t kBmpInfoSizeAt = 14;
constexpr std::uint64_t kBmpCoreHeaderBytes = 12;
constexpr std::size_t kBmpCoreBitCountAt = 24;
constexpr std::size_t kBmpInfoBitCountAt = 28;

constexpr std::uint64_t kTgaHeaderBytes = 18;
constexpr std::size_t kTgaIdLengthAt = 0;
constexpr std::size_t kTgaColorMapTypeAt = 1;
constexpr std::size_t kTgaImageTypeAt = 2;
constexpr std::size_t kTgaColorMapLengthAt = 5;
constexpr std::size_t kTgaColorMapBitsAt = 7;
constexpr std::size_t kTgaBitsPerPixelAt = 16;
constexpr std::uint64_t kTgaRunLengthTypes = 8;
constexpr std::uint64_t kTgaMostTexelsPerPacket = 128;

}  // namespace

// An 8-bit RGBA image of 1024 x 1024 has 4194304 bytes of texels, and divided by 1032 that gives a
// bound of 4064. Chunk headers and filter bytes are left out and the division rounds down; both
// only lower the bound, so a valid file still passes. An unknown color type counts as one channel.
std::uint64_t LeastPngFileBytes(std::span<const std::uint8_t> bytes, std::uint32_t width,
                                std::uint32_t height) {
  std::uint64_t channels = 1;  // grey and palette
  switch (ByteAt(bytes, kPngColorTypeAt)) {
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
  }
  const std::uint64_t pixelBits =
      std::uint64_t{width} * height * ByteAt(bytes, kPngBitDepthAt) * channels;
  return BytesOfBits(pixelBits) / kDeflateBestRatio;
}

// Partial blocks at the edges count as whole: 100 x 50 gives 13 x 7 = 91 blocks, and at one bit
// each at least 11 bytes.
std::uint64_t LeastJpegFileBytes(std::uint32_t width, std::uint32_t height) {
  const std::uint64_t blocks = (std::uint64_t{width} + 7) / 8 * ((std::uint64_t{height} + 7) / 8);
  return blocks / 8;
}

std::uint64_t LeastBmpFileBytes(std::span<const std::uint8_t> bytes, std::uint32_t width,
                                std::uint32_t height) {
  const std::uint64_t infoBytes = Little32At(bytes, kBmpInfoSizeAt);
  // The 12-byte core header stores width and height in 16 bits each, so its bit count lies 4 bytes
  // earlier than in the longer headers.
  const std::size_t bitCountAt =
      infoBytes == kBmpCoreHeaderBytes ? kBmpCoreBitCountAt : kBmpInfoBitCountAt;
  const std::uint64_t bitsPerTexel = std::max<std::uint64_t>(1, Little16At(bytes, bitCountAt));
  const std::uint64_t rowBits = width * bitsPerTexel;
  const std::uint64_t paddedRowBytes = (rowBits + 31) / 32 * 4;
  // Rows are padded to 4 bytes: 3 x 2 texels of 24 bits take 12 + 9 = 21 bytes. Without the test
  // for zero, height - 1 would wrap around to a huge count.
  const std::uint64_t rows = height > 0 ? (height - 1) * paddedRowBytes + BytesOfBits(rowBits) : 0;
  return kBmpFileHeaderBytes + infoBytes + rows;
}

// For 100 x 100 texels of 24 bits without palette or identification, the plain kind needs 18 +
// 30000 bytes; the run-length kind needs 79 packets of 4 bytes, so 18 + 316.
std::uint64_t LeastTgaFileBytes(std::span<const std::uint8_t> bytes, std::uint32_t width,
                                std::uint32_t height) {
  const bool hasPalette = ByteAt(bytes, kTgaColorMapTypeAt) != 0;
  const std::uint64_t paletteBytes = hasPalette ? Little16At(bytes, kTgaColorMapLengthAt) *
                                                      BytesOfBits(ByteAt(bytes, kTgaColorMapBitsAt))
                                                : 0;
  // A bit count of zero still counts as one byte per texel, so the bound keeps growing with the
  // image size.
  const std::uint64_t texelBytes =
      std::max<std::uint64_t>(1, BytesOfBits(ByteAt(bytes, kTgaBitsPerPixelAt)));
  const std::uint64_t texels = std::uint64_t{width} * height;
  const bool runLength = ByteAt(bytes, kTgaImageTypeAt) >= kTgaRunLengthTypes;
  const std::uint64_t packets = (texels + kTgaMostTexelsPerPacket - 1) / kTgaMostTexelsPerPacket;
  const std::uint64_t texelData = runLength ? packets * (1 + texelBytes) : texels * texelBytes;
  return kTgaHeaderBytes + ByteAt(bytes, kTgaIdLengthAt) + paletteBytes + texelData;
}

}  // namespace Platform
