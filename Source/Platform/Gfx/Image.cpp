// Dispatch of image bytes to the decoder of their kind, and the small pixel helpers.
#include "Platform/Gfx/Image.h"

#include <cstddef>

#include "Platform/Gfx/ImageDds.h"
#include "Platform/Gfx/ImagePng.h"
#include "Platform/Gfx/ImageStb.h"

namespace Platform {

// Picks a decoder by what the bytes contain and gives decoders and resampling code one shared RGBA
// layout. Empty input is refused first, and whatever the PNG and DDS checks do not claim falls to
// the last decoder. TexelBytes does the addressing for the texel helpers without a bounds check,
// so callers must keep x and y inside the image.
DecodedImage DecodeImage(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return ImageDecodeError("no image data");
  if (IsPngData(bytes)) return DecodePng(bytes);
  if (IsDdsData(bytes)) return DecodeDds(bytes);
  // JPEG, BMP and TGA: TGA has no signature, so the remaining decoder tries each of them.
  return DecodeWithStb(bytes);
}

// The 64-bit parameters take an unsigned 32-bit size from a file header unchanged, so a huge one
// fails the upper limit instead of turning negative.
bool TextureSizeInRange(std::int64_t width, std::int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxTextureSide && height <= kMaxTextureSide;
}

DecodedImage ImageDecodeError(std::string text) {
  DecodedImage result;
  result.error = std::move(text);
  return result;
}

GfxPixels MakeBlankImage(int width, int height) {
  GfxPixels pixels;
  pixels.width = width;
  pixels.height = height;
  // Widening the first factor makes the whole product size_t arithmetic.
  pixels.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return pixels;
}

bool HoldsAllTexels(const GfxPixels& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0) return false;
  return pixels.rgba.size() >= static_cast<std::size_t>(pixels.width) * pixels.height * 4;
}

const std::uint8_t* TexelBytes(const GfxPixels& pixels, int x, int y) {
  return &pixels.rgba[(static_cast<std::size_t>(y) * pixels.width + x) * 4];
}

std::uint8_t* TexelBytes(GfxPixels& pixels, int x, int y) {
  return &pixels.rgba[(static_cast<std::size_t>(y) * pixels.width + x) * 4];
}

GfxColor ImageTexel(const GfxPixels& pixels, int x, int y) {
  const std::uint8_t* texel = TexelBytes(pixels, x, y);
  // Bytes lie as R, G, B, A while the packer takes alpha first, hence index 3 in front.
  return GfxPackColor(texel[3], texel[0], texel[1], texel[2]);
}

void SetImageTexel(GfxPixels& pixels, int x, int y, GfxColor color) {
  std::uint8_t* texel = TexelBytes(pixels, x, y);
  texel[0] = GfxRedOf(color);
  texel[1] = GfxGreenOf(color);
  texel[2] = GfxBlueOf(color);
  texel[3] = GfxAlphaOf(color);
}

}  // namespace Platform
