// Textures from image files and PNG files from textures.
#include "Platform/Gfx/GfxTextureLoad.h"

#include <algorithm>
#include <bit>

#include "Platform/Gfx/ImagePng.h"

namespace Platform {
namespace {

// A requested format wins; Unknown stands for no request and keeps the format the decoded image
// reports.
GfxFormat ChosenFormat(const GfxTextureLoadOptions& options, const DecodedImage& image) {
  return options.format != GfxFormat::Unknown ? options.format : image.format;
}

std::string RefusedText(GfxResult result) {
  return "the device refused the texture (result " +
         std::to_string(static_cast<std::int32_t>(result)) + ")";
}

}  // namespace

// Returns null with `error` filled on failure; on success `error` is left as it was, so test the
// returned pointer and not the string.
std::unique_ptr<GfxTexture> CreateTextureFromImage(GfxDevice& device, const DecodedImage& image,
                                                   const GfxTextureLoadOptions& options,
                                                   std::string& error) {
  if (!image.Ok()) {
    error = image.error.empty() ? "the image has no texels" : image.error;
    return nullptr;
  }
  const std::vector<GfxPixels> chain = BuildTextureChain(image, options.chain);
  if (chain.empty()) {
    error = "the image has no texels";
    return nullptr;
  }
  GfxResult result = GfxResult::Ok;
  // Size and level count are taken from the built chain, not from the image, because the chain
  // options can ask for another size and each level written below has to fit its texture level
  // exactly.
  auto texture = device.CreateTexture(static_cast<std::uint32_t>(chain[0].width),
                                      static_cast<std::uint32_t>(chain[0].height),
                                      static_cast<std::uint32_t>(chain.size()), options.usage,
                                      ChosenFormat(options, image), options.pool, result);
  if (texture == nullptr) {
    error = RefusedText(result);
    return nullptr;
  }
  // This fills only the CPU copies; GL receives the texels when the texture is first sampled.
  for (std::uint32_t level = 0; level < chain.size(); ++level) {
    texture->WriteLevel(level, chain[level]);
  }
  return texture;
}

std::unique_ptr<GfxTexture> CreateTextureFromFileBytes(GfxDevice& device,
                                                       std::span<const std::uint8_t> bytes,
                                                       const GfxTextureLoadOptions& options,
                                                       std::string& error) {
  // A failed decode needs no check here: the image carries its own error, which the Ok() test in
  // CreateTextureFromImage passes on.
  return CreateTextureFromImage(device, DecodeImage(bytes), options, error);
}

std::unique_ptr<GfxCubeTexture> CreateCubeTextureFromFileBytes(GfxDevice& device,
                                                               const GfxCubeFaceBytes& faces,
                                                               const GfxTextureLoadOptions& options,
                                                               std::string& error) {
  std::array<DecodedImage, kGfxCubeFaces> images;
  // All six faces are decoded before the device is asked for anything, so an unreadable face ends
  // the load with no texture made. The number in the message follows GfxCubeFace: 3 is NegativeY.
  for (std::uint32_t face = 0; face < kGfxCubeFaces; ++face) {
    images[face] = DecodeImage(faces[face]);
    if (!images[face].Ok()) {
      error = "cube face " + std::to_string(face) + ": " + images[face].error;
      return nullptr;
    }
  }
  TextureChainOptions chainOptions = options.chain;
  // Without a requested width, the longer side of the first face's top level sets the edge for all
  // faces.
  if (chainOptions.width == 0) {
    const GfxPixels& first = images[0].levels[0];
    chainOptions.width = static_cast<std::uint32_t>(std::max(first.width, first.height));
  }
  // Faces must be square and equal in size, so one power of two serves as both width and height,
  // replacing any requested height. A 300 x 200 first face gives 300, then 512, and every face is
  // built at 512 x 512; a width of 256 stays 256.
  chainOptions.width = chainOptions.height = std::bit_ceil(chainOptions.width);
  GfxResult result = GfxResult::Ok;
  std::unique_ptr<GfxCubeTexture> cube;
  for (std::uint32_t face = 0; face < kGfxCubeFaces; ++face) {
    const std::vector<GfxPixels> chain = BuildTextureChain(images[face], chainOptions);
    // The cube is made during the first pass, since its level count is known only once a chain
    // exists. It has a single format, so without a requested one the first face's format applies
    // to all six.
    if (cube == nullptr) {
      cube = device.CreateCubeTexture(chainOptions.width, static_cast<std::uint32_t>(chain.size()),
                                      options.usage, ChosenFormat(options, images[0]), options.pool,
                                      result);
      if (cube == nullptr) {
        error = RefusedText(result);
        return nullptr;
      }
    }
    for (std::uint32_t level = 0; level < chain.size(); ++level) {
      cube->WriteLevel(static_cast<GfxCubeFace>(face), level, chain[level]);
    }
  }
  return cube;
}

// Writes level 0 only; smaller levels of the face keep their earlier texels.
GfxResult CopyIntoCubeFace(GfxCubeTexture& cube, GfxCubeFace face, const GfxPixels& source) {
  if (!HoldsAllTexels(source)) return GfxResult::InvalidCall;
  const auto edge = static_cast<int>(cube.Width());
  if (source.width == edge && source.height == edge) return cube.WriteLevel(face, 0, source);
  // A level accepts only pixels of its own size, so any other source is first resized to edge x
  // edge, which does not preserve its proportions.
  return cube.WriteLevel(face, 0, ResizeImage(source, edge, edge, ImageFilter::None));
}

// The casts rely on each texture class returning its own fixed Kind(). A cube is represented by
// its PositiveX face alone, and a render target has no level but 0, so higher ones give empty
// pixels.
GfxPixels ReadTextureLevel(GfxBaseTexture& texture, std::uint32_t level) {
  switch (texture.Kind()) {
    case GfxTextureKind::Texture2D: return static_cast<GfxTexture&>(texture).ReadLevel(level);
    case GfxTextureKind::Cube:
      return static_cast<GfxCubeTexture&>(texture).ReadLevel(GfxCubeFace::PositiveX, level);
    case GfxTextureKind::RenderTarget:
      return level == 0 ? static_cast<GfxRenderTargetTexture&>(texture).ReadBack() : GfxPixels{};
  }
  return {};
}

bool SaveTextureLevelToPng(const std::string& path, GfxBaseTexture& texture, std::uint32_t level,
                           std::string* error) {
  const GfxPixels pixels = ReadTextureLevel(texture, level);
  // A level that does not exist comes back empty and is caught here, before a file is written.
  // `error` may be null.
  if (!HoldsAllTexels(pixels)) {
    if (error != nullptr) *error = "the texture has no level " + std::to_string(level);
    return false;
  }
  return SavePngFile(path, pixels, error);
}

bool SaveBackBufferToPng(const std::string& path, GfxDevice& device, std::string* error) {
  const GfxPixels pixels = device.ReadBackBuffer();
  if (!HoldsAllTexels(pixels)) {
    if (error != nullptr) *error = "the back buffer cannot be read";
    return false;
  }
  return SavePngFile(path, pixels, error);
}

}  // namespace Platform
