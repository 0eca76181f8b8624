// Textures made from image files and saved back to them, the way the engine's file textures
// were made: sizes rounded up to powers of two, a full mip chain unless fewer levels are asked
// for, the file's format (with or without alpha) unless another is named, an optional color key.
// Depends on GfxDevice, GfxTexture and the image decoders.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Platform/Gfx/Image.h"
#include "Platform/Gfx/ImageChain.h"

namespace Platform {

struct GfxTextureLoadOptions {
  TextureChainOptions chain;              // sizes, level count, filters, color key
  GfxFormat format = GfxFormat::Unknown;  // Unknown: the file's own
  std::uint32_t usage = 0;
  GfxPool pool = GfxPool::Managed;
};

// Null with the reason in `error` when the bytes are no image or the device refuses the texture.
std::unique_ptr<GfxTexture> CreateTextureFromImage(GfxDevice& device, const DecodedImage& image,
                                                   const GfxTextureLoadOptions& options,
                                                   std::string& error);
std::unique_ptr<GfxTexture> CreateTextureFromFileBytes(GfxDevice& device,
                                                       std::span<const std::uint8_t> bytes,
                                                       const GfxTextureLoadOptions& options,
                                                       std::string& error);

// A cube of edge x edge faces (0: the first face's larger side, rounded up to a power of two)
// from six image files in face order, each resampled to the edge.
using GfxCubeFaceBytes = std::array<std::span<const std::uint8_t>, kGfxCubeFaces>;
std::unique_ptr<GfxCubeTexture> CreateCubeTextureFromFileBytes(GfxDevice& device,
                                                               const GfxCubeFaceBytes& faces,
                                                               const GfxTextureLoadOptions& options,
                                                               std::string& error);

// Copies texels into level 0 of a face without scaling: a smaller source sits in the top-left
// corner with transparent black around it, a larger one is cut to the face.
GfxResult CopyIntoCubeFace(GfxCubeTexture& cube, GfxCubeFace face, const GfxPixels& source);

// A level of any texture as RGBA, rows top-down; a cube gives its positive-x face. Empty for a
// level that does not exist.
GfxPixels ReadTextureLevel(GfxBaseTexture& texture, std::uint32_t level);

// Write PNG files; false with the reason in `error` when that fails.
bool SaveTextureLevelToPng(const std::string& path, GfxBaseTexture& texture, std::uint32_t level,
                           std::string* error = nullptr);
bool SaveBackBufferToPng(const std::string& path, GfxDevice& device, std::string* error = nullptr);

}  // namespace Platform
