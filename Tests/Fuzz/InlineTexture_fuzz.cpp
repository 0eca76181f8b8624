// Fuzz target: "{?TEXTURE" section text into the inline texture reader, written into texels in
// memory; a texture it asks for must be within the size ceiling.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Engine/Vantor3DInlineTexture.h"
#include "Engine/Vantor3DUtils.h"
#include "Platform/Gfx/Image.h"

namespace {

class TexelsInMemory : public TVantor3D_InlineTextureTarget {
 public:
  void CreateBlank(int width, int height, const std::string&) override {
    // The device refuses an empty texture; anything else within the ceiling is made.
    if (width == 0 || height == 0) return;
    if (!Platform::TextureSizeInRange(width, height)) std::abort();
    width_ = width;
    height_ = height;
    texels_.assign(static_cast<std::size_t>(width) * height, {});
  }
  bool Exists() const override { return !texels_.empty(); }
  void WriteTexel(int x, int y, const TVantor3D_Texel& texel) override {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    texels_[static_cast<std::size_t>(y) * width_ + x] = texel;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<TVantor3D_Texel> texels_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TexelsInMemory texture;
  try {
    ReadInlineTextureSection({reinterpret_cast<const char*>(data), size}, texture);
  } catch (const EVantor3DConvertError&) {
  }
  return 0;
}
