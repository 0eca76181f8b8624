// The one translation unit that compiles stb_image, limited to the kinds it decodes for us
// (PNG goes through libpng). Its buffers are allocated zeroed: a JPEG component that no scan
// covers is never written by the decoder, and must not show what the memory held before.
#include "Platform/Gfx/ImageStb.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Platform/Gfx/ImageFileBounds.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 4096
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(pointer, size) std::realloc(pointer, size)
#define STBI_FREE(pointer) std::free(pointer)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace Platform {

namespace {

constexpr std::uint8_t kMarkerStart = 0xFF;
constexpr std::uint8_t kStuffedZero = 0x00;
constexpr std::uint8_t kHuffmanTableMarker = 0xC4;
constexpr std::uint8_t kStartOfImageMarker = 0xD8;
constexpr std::uint8_t kEndOfImageMarker = 0xD9;
constexpr int kMaxHuffmanSymbols = 256;

bool IsRestartMarker(std::uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// Reads past the end as zero, as stb_image does.
std::uint8_t ByteAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return at < bytes.size() ? bytes[at] : 0;
}

// Walks the tables of one huffman-table segment the way stb_image reads them (it may run past
// the segment's declared length before it checks it).
bool HuffmanSegmentOverflows(std::span<const std::uint8_t> bytes, std::size_t at, int length) {
  while (length > 0) {
    const std::uint8_t kind = ByteAt(bytes, at);
    if ((kind >> 4) > 1 || (kind & 15) > 3) return false;  // the decoder refuses these itself
    int symbols = 0;
    for (int i = 1; i <= 16; ++i) symbols += ByteAt(bytes, at + i);
    if (symbols > kMaxHuffmanSymbols) return true;
    at += 17 + static_cast<std::size_t>(symbols);
    length -= 17 + symbols;
  }
  return false;
}

// The stb_image in use trusts the symbol counts of a JPEG's huffman tables and writes past its
// table when they add up to more than 256, so such files are refused before it sees them.
bool HasOversizedJpegHuffmanTable(std::span<const std::uint8_t> bytes) {
  // The decoder takes any number of fill bytes before the start-of-image marker.
  std::size_t at = 0;
  while (ByteAt(bytes, at) == kMarkerStart) ++at;
  if (at == 0 || ByteAt(bytes, at) != kStartOfImageMarker) return false;
  ++at;
  while (at + 1 < bytes.size()) {
    const std::uint8_t marker = bytes[at + 1];
    // Entropy-coded data, fill bytes, stuffed zeros and restart markers carry no segment.
    if (bytes[at] != kMarkerStart || marker == kMarkerStart) {
      ++at;
      continue;
    }
    if (marker == kStuffedZero || IsRestartMarker(marker)) {
      at += 2;
      continue;
    }
    if (marker == kEndOfImageMarker) return false;
    const int length = (ByteAt(bytes, at + 2) << 8 | ByteAt(bytes, at + 3)) - 2;
    if (marker == kHuffmanTableMarker && HuffmanSegmentOverflows(bytes, at + 4, length))
      return true;
    at += 4 + static_cast<std::size_t>(std::max(length, 0));
  }
  return false;
}

enum class StbKind { Jpeg, Bmp, Tga };

// The kind stb_image takes the bytes for, tried in its order: JPEG (after any fill bytes), BMP,
// then TGA, which has no signature.
StbKind StbKindOf(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  while (ByteAt(bytes, at) == kMarkerStart) ++at;
  if (at > 0 && ByteAt(bytes, at) == kStartOfImageMarker) return StbKind::Jpeg;
  if (ByteAt(bytes, 0) == 'B' && ByteAt(bytes, 1) == 'M') return StbKind::Bmp;
  return StbKind::Tga;
}

std::uint64_t LeastFileBytes(StbKind kind, std::span<const std::uint8_t> bytes, std::uint32_t width,
                             std::uint32_t height) {
  switch (kind) {
    case StbKind::Jpeg: return LeastJpegFileBytes(width, height);
    case StbKind::Bmp: return LeastBmpFileBytes(bytes, width, height);
    case StbKind::Tga: return LeastTgaFileBytes(bytes, width, height);
  }
  return 0;
}

// Some of the decoder's failures set no reason; an earlier one must not be taken for theirs.
std::string FailureReason() {
  const char* reason = stbi_failure_reason();
  return reason != nullptr && *reason != '\0' ? reason : "corrupt data";
}

}  // namespace

static_assert(static_cast<std::uint32_t>(STBI_MAX_DIMENSIONS) == kMaxTextureSide);

DecodedImage DecodeWithStb(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return ImageDecodeError("image too large");
  if (HasOversizedJpegHuffmanTable(bytes)) return ImageDecodeError("broken JPEG huffman table");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels))
    return ImageDecodeError("not a PNG, DDS, JPEG, BMP or TGA image");
  const StbKind kind = StbKindOf(bytes);
  // A BMP stored top-down announces a negative height.
  const std::int64_t rows = kind == StbKind::Bmp ? std::abs(std::int64_t{height}) : height;
  if (!TextureSizeInRange(width, rows)) return ImageDecodeError("image size out of range");
  if (bytes.size() < LeastFileBytes(kind, bytes, width, static_cast<std::uint32_t>(rows)))
    return ImageDecodeError("image file too short for its size");

  stbi__g_failure_reason = nullptr;
  std::unique_ptr<stbi_uc, void (*)(void*)> texels(
      stbi_load_from_memory(data, length, &width, &height, &channels, 4), stbi_image_free);
  if (!texels) return ImageDecodeError("broken image: " + FailureReason());

  GfxPixels pixels = MakeBlankImage(width, height);
  std::memcpy(pixels.rgba.data(), texels.get(), pixels.rgba.size());
  DecodedImage result;
  const bool hasAlpha = channels == 2 || channels == 4;
  result.format = hasAlpha ? GfxFormat::A8R8G8B8 : GfxFormat::X8R8G8B8;
  result.levels.push_back(std::move(pixels));
  return result;
}

}  // namespace Platform
