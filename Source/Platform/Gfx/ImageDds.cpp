// A DDS file is the magic "DDS ", a 124-byte header whose pixel-format block says how texels
// are stored, then the levels from the largest down, each tightly packed.
#include "Platform/Gfx/ImageDds.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <optional>

#include "Platform/Gfx/ImageDxt.h"

namespace Platform {

namespace {

constexpr std::size_t kMagicBytes = 4;
constexpr std::size_t kHeaderBytes = 124;
constexpr std::size_t kPixelFormatBytes = 32;

// Header fields, as byte offsets from the start of the header (after the magic).
constexpr std::size_t kHeightAt = 8;
constexpr std::size_t kWidthAt = 12;
constexpr std::size_t kMipCountAt = 24;
constexpr std::size_t kPixelFormatAt = 72;
constexpr std::size_t kCaps2At = 108;
constexpr std::uint32_t kCaps2Volume = 0x200000;

// Pixel-format block fields, as offsets from the header's start too.
constexpr std::size_t kFormatSizeAt = kPixelFormatAt;
constexpr std::size_t kFormatFlagsAt = kPixelFormatAt + 4;
constexpr std::size_t kFourCcAt = kPixelFormatAt + 8;
constexpr std::size_t kBitCountAt = kPixelFormatAt + 12;
constexpr std::size_t kMasksAt = kPixelFormatAt + 16;  // red, green, blue, alpha
constexpr std::uint32_t kFormatHasAlphaPixels = 0x1;
constexpr std::uint32_t kFormatAlphaOnly = 0x2;
constexpr std::uint32_t kFormatFourCc = 0x4;
constexpr std::uint32_t kFormatLuminance = 0x20000;

std::uint32_t ReadUint32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

constexpr std::uint32_t FourCc(const char (&code)[5]) {
  return static_cast<std::uint32_t>(code[0]) | static_cast<std::uint32_t>(code[1]) << 8 |
         static_cast<std::uint32_t>(code[2]) << 16 | static_cast<std::uint32_t>(code[3]) << 24;
}

// One channel of an uncompressed texel: where its bits are and how to widen them to 8 bits.
struct ChannelMask {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t maximum = 0;

  explicit ChannelMask(std::uint32_t bits) : mask(bits) {
    if (bits == 0) return;
    shift = std::countr_zero(bits);
    maximum = bits >> shift;  // not necessarily contiguous; treated as its span
  }
  std::uint8_t Extract(std::uint32_t texel, std::uint8_t absent) const {
    if (mask == 0) return absent;
    const std::uint64_t value = (texel & mask) >> shift;
    return static_cast<std::uint8_t>((value * 255 + maximum / 2) / maximum);
  }
};

struct UncompressedLayout {
  int bytesPerTexel = 0;
  ChannelMask red{0};
  ChannelMask green{0};
  ChannelMask blue{0};
  ChannelMask alpha{0};
  bool luminance = false;
};

// How the texels of every level are stored: blocks of one DXT kind, or masked texels.
struct TexelLayout {
  std::optional<DxtKind> blocks;
  UncompressedLayout texels;
  bool hasAlpha = false;

  std::uint64_t LevelBytes(std::uint32_t width, std::uint32_t height) const {
    if (blocks) {
      const std::uint64_t blocksWide = (width + 3) / 4;
      const std::uint64_t blocksHigh = (height + 3) / 4;
      return blocksWide * blocksHigh * DxtBlockBytes(*blocks);
    }
    return std::uint64_t{width} * height * texels.bytesPerTexel;
  }
};

std::optional<DxtKind> DxtKindOf(std::uint32_t fourCc) {
  // The premultiplied variants store the same blocks; their texels are taken as they are.
  if (fourCc == FourCc("DXT1")) return DxtKind::Dxt1;
  if (fourCc == FourCc("DXT2") || fourCc == FourCc("DXT3")) return DxtKind::Dxt3;
  if (fourCc == FourCc("DXT4") || fourCc == FourCc("DXT5")) return DxtKind::Dxt5;
  return std::nullopt;
}

std::optional<TexelLayout> ReadTexelLayout(std::span<const std::uint8_t> header,
                                           std::string& error) {
  const std::uint32_t flags = ReadUint32(header, kFormatFlagsAt);
  TexelLayout layout;
  if (flags & kFormatFourCc) {
    layout.blocks = DxtKindOf(ReadUint32(header, kFourCcAt));
    if (!layout.blocks) {
      error = "unsupported DDS texel format";
      return std::nullopt;
    }
    layout.hasAlpha = true;
    return layout;
  }
  const std::uint32_t bitCount = ReadUint32(header, kBitCountAt);
  if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
    error = "unsupported DDS texel size";
    return std::nullopt;
  }
  UncompressedLayout& texels = layout.texels;
  texels.bytesPerTexel = static_cast<int>(bitCount / 8);
  texels.red = ChannelMask(ReadUint32(header, kMasksAt));
  texels.green = ChannelMask(ReadUint32(header, kMasksAt + 4));
  texels.blue = ChannelMask(ReadUint32(header, kMasksAt + 8));
  layout.hasAlpha = (flags & (kFormatHasAlphaPixels | kFormatAlphaOnly)) != 0;
  if (layout.hasAlpha) texels.alpha = ChannelMask(ReadUint32(header, kMasksAt + 12));
  texels.luminance = (flags & kFormatLuminance) != 0;
  return layout;
}

GfxPixels DecodeBlocks(DxtKind kind, const std::uint8_t* data, std::uint32_t width,
                       std::uint32_t height) {
  GfxPixels pixels = MakeBlankImage(static_cast<int>(width), static_cast<int>(height));
  const std::size_t blockBytes = DxtBlockBytes(kind);
  for (std::uint32_t blockY = 0; blockY < height; blockY += 4) {
    for (std::uint32_t blockX = 0; blockX < width; blockX += 4, data += blockBytes) {
      const DxtBlockTexels texels = DecodeDxtBlock(kind, data);
      // Blocks of a level smaller than 4 texels hold texels beyond its edge; those are dropped.
      for (std::uint32_t y = 0; y < 4 && blockY + y < height; ++y) {
        const std::uint32_t count = std::min<std::uint32_t>(4, width - blockX);
        std::memcpy(TexelBytes(pixels, static_cast<int>(blockX), static_cast<int>(blockY + y)),
                    &texels[y * 16], count * 4);
      }
    }
  }
  return pixels;
}

GfxPixels DecodeMaskedTexels(const UncompressedLayout& layout, const std::uint8_t* data,
                             std::uint32_t width, std::uint32_t height) {
  GfxPixels pixels = MakeBlankImage(static_cast<int>(width), static_cast<int>(height));
  const std::size_t count = std::size_t{width} * height;
  for (std::size_t i = 0; i < count; ++i, data += layout.bytesPerTexel) {
    std::uint32_t texel = 0;
    for (int b = layout.bytesPerTexel - 1; b >= 0; --b) texel = (texel << 8) | data[b];
    std::uint8_t* out = &pixels.rgba[i * 4];
    out[0] = layout.red.Extract(texel, 0);
    out[1] = layout.luminance ? out[0] : layout.green.Extract(texel, 0);
    out[2] = layout.luminance ? out[0] : layout.blue.Extract(texel, 0);
    out[3] = layout.alpha.Extract(texel, 255);
  }
  return pixels;
}

}  // namespace

bool IsDdsData(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kMagicBytes && std::memcmp(bytes.data(), "DDS ", kMagicBytes) == 0;
}

DecodedImage DecodeDds(std::span<const std::uint8_t> bytes) {
  if (!IsDdsData(bytes) || bytes.size() < kMagicBytes + kHeaderBytes)
    return ImageDecodeError("truncated DDS header");
  const std::span<const std::uint8_t> header = bytes.subspan(kMagicBytes, kHeaderBytes);
  if (ReadUint32(header, 0) != kHeaderBytes ||
      ReadUint32(header, kFormatSizeAt) != kPixelFormatBytes)
    return ImageDecodeError("broken DDS header");
  const std::uint32_t width = ReadUint32(header, kWidthAt);
  const std::uint32_t height = ReadUint32(header, kHeightAt);
  if (!TextureSizeInRange(width, height)) return ImageDecodeError("DDS size out of range");

  std::string error;
  const std::optional<TexelLayout> layout = ReadTexelLayout(header, error);
  if (!layout) return ImageDecodeError(error);

  const std::uint32_t fullChain =
      static_cast<std::uint32_t>(std::bit_width(std::max(width, height)));
  std::uint32_t levelCount = 1;
  // A volume's first level holds all its slices, so its smaller levels are not where a flat
  // image's would be.
  const bool isVolume = (ReadUint32(header, kCaps2At) & kCaps2Volume) != 0;
  // The count is taken whether or not the header's flags announce it, as writers differ there.
  if (!isVolume)
    levelCount = std::clamp<std::uint32_t>(ReadUint32(header, kMipCountAt), 1, fullChain);

  DecodedImage result;
  result.format = layout->hasAlpha ? GfxFormat::A8R8G8B8 : GfxFormat::X8R8G8B8;
  std::size_t offset = kMagicBytes + kHeaderBytes;
  for (std::uint32_t level = 0; level < levelCount; ++level) {
    const std::uint32_t levelWidth = std::max<std::uint32_t>(1, width >> level);
    const std::uint32_t levelHeight = std::max<std::uint32_t>(1, height >> level);
    const std::uint64_t size = layout->LevelBytes(levelWidth, levelHeight);
    if (size > bytes.size() - offset) {
      // The first level is the image; a file cut short in its smaller levels still gives it.
      if (level == 0) return ImageDecodeError("truncated DDS texel data");
      break;
    }
    const std::uint8_t* data = bytes.data() + offset;
    result.levels.push_back(
        layout->blocks ? DecodeBlocks(*layout->blocks, data, levelWidth, levelHeight)
                       : DecodeMaskedTexels(layout->texels, data, levelWidth, levelHeight));
    offset += static_cast<std::size_t>(size);
  }
  return result;
}

}  // namespace Platform
