/*
 * Chooses an encoder by the file name's extension and returns the finished file in memory. PNG is
 * handed over whole, while the other kinds go through stb_image_write, whose callback appends each
 * piece of output to one vector. An unknown extension, incomplete texels or a failed encoder gives
 * an empty vector.
 */
#include "Platform/Gfx/ImageEncode.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "Platform/Gfx/ImagePng.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace Platform {

namespace {

constexpr int kJpegQuality = 92;

// Keeps the dot, so "Shot.PNG" gives ".png"; a name without a dot gives an empty string, which
// matches no encoder.
std::string LowerExtension(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  std::string extension(dot == std::string_view::npos ? std::string_view{} : fileName.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> EncodeImageFile(std::string_view fileName, const GfxPixels& pixels) {
  const std::string extension = LowerExtension(fileName);
  if (extension == ".png") return EncodePng(pixels);
  // stb_image_write sees only a bare pointer and the dimensions, so a buffer too short for them
  // has to be caught here.
  if (!HoldsAllTexels(pixels)) return {};
  std::vector<std::uint8_t> file;
  const void* texels = pixels.rgba.data();
  int written = 0;
  if (extension == ".tga") {
    stbi_write_tga_with_rle = 0;  // plain texels: every reader of the format takes them
    written = stbi_write_tga_to_func(AppendBytes, &file, pixels.width, pixels.height, 4, texels);
  } else if (extension == ".bmp") {
    written = stbi_write_bmp_to_func(AppendBytes, &file, pixels.width, pixels.height, 4, texels);
  } else if (extension == ".jpg") {
    written = stbi_write_jpg_to_func(AppendBytes, &file, pixels.width, pixels.height, 4, texels,
                                     kJpegQuality);
  }
  if (!written) file.clear();
  return file;
}

}  // namespace Platform
