// PNG through libpng's simplified interface, which converts every color type and bit depth to
// 8-bit RGBA and reports broken data through its message instead of a long jump.
#include "Platform/Gfx/ImagePng.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>

#include "Platform/Gfx/ImageFileBounds.h"

namespace Platform {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Frees libpng's read or write state on every way out.
struct PngImage {
  // Zeroed first, because libpng keeps its state pointer in here and the destructor frees through
  // it; a copy would free the same state twice, hence the deleted copy operations.
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

}  // namespace

bool IsPngData(std::span<const std::uint8_t> bytes) {
  // The length test comes first, since std::equal would otherwise read past the end of a short
  // input.
  return bytes.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

DecodedImage DecodePng(std::span<const std::uint8_t> bytes) {
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()))
    return ImageDecodeError(std::string("broken PNG: ") + png.image.message);
  const std::uint32_t width = png.image.width;
  const std::uint32_t height = png.image.height;
  if (!TextureSizeInRange(width, height)) return ImageDecodeError("PNG size out of range");
  if (bytes.size() < LeastPngFileBytes(bytes, width, height))
    return ImageDecodeError("PNG too short for its size");
  // Must be read before the next assignment replaces the file's own format with the requested
  // RGBA.
  const bool hasAlpha = (png.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;

  png.image.format = PNG_FORMAT_RGBA;
  GfxPixels pixels = MakeBlankImage(static_cast<int>(width), static_cast<int>(height));
  // The zero row stride means tightly packed rows, top row first. No background color is needed
  // because the output keeps its alpha.
  if (!png_image_finish_read(&png.image, nullptr, pixels.rgba.data(), 0, nullptr))
    return ImageDecodeError(std::string("broken PNG: ") + png.image.message);

  DecodedImage result;
  // The texels are RGBA either way; the format only records whether the file had alpha.
  result.format = hasAlpha ? GfxFormat::A8R8G8B8 : GfxFormat::X8R8G8B8;
  result.levels.push_back(std::move(pixels));
  return result;
}

// Encodes in two passes: the first only measures, the second writes into a buffer of that size.
// The size is then updated to the bytes really written, and the vector is cut to it.
std::vector<std::uint8_t> EncodePng(const GfxPixels& pixels) {
  if (!HoldsAllTexels(pixels)) return {};
  PngImage png;
  png.image.width = static_cast<png_uint_32>(pixels.width);
  png.image.height = static_cast<png_uint_32>(pixels.height);
  png.image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // This is a libpng macro that takes the addresses itself, so image and size are passed by name,
  // unlike in the call below.
  if (!png_image_write_get_memory_size(png.image, size, 0, pixels.rgba.data(), 0, nullptr))
    return {};
  std::vector<std::uint8_t> file(size);
  if (!png_image_write_to_memory(&png.image, file.data(), &size, 0, pixels.rgba.data(), 0, nullptr))
    return {};
  file.resize(size);
  return file;
}

// Encodes before opening the file, so an image that cannot be encoded leaves an existing file
// untouched. On success error is not changed.
bool SavePngFile(const std::string& path, const GfxPixels& pixels, std::string* error) {
  auto fail = [error](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  const std::vector<std::uint8_t> file = EncodePng(pixels);
  if (file.empty()) return fail("image cannot be encoded as PNG");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // Closing flushes the buffered bytes, so the one test afterwards covers failures to open, write
  // and flush.
  out.close();
  if (!out) return fail("cannot write " + path);
  return true;
}

}  // namespace Platform
