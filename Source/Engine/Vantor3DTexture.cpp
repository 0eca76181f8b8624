// The texture base and static textures.
#include "Engine/Vantor3DTexture.h"

#include <array>
#include <cstdint>

#include "Engine/Vantor3DInlineTexture.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DUtils.h"
#include "Framework/SarvoPrimitives.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Files/FileText.h"
#include "Platform/Files/PathResolver.h"
#include "Platform/Gfx/GfxTextureLoad.h"

// Holds the texture that comes from one image file or is built texel by texel. A file load
// resolves the name, reads the whole file and hands the bytes to the image loader. A map section
// instead goes through StaticTextureTarget, which lets the inline reader create the blank texture
// and write into it. Both paths end in D3DTexture, with Loaded and Name telling the manager
// whether it can be bound and found.
void LogTextureProgress(const std::string& text) {
  if (Vantor3DLogForm != nullptr) Vantor3DLogForm->LogDebug(text);
}

// None covers both a name that resolves to no file and a file that cannot be read; callers cannot
// tell the two apart.
std::optional<std::string> ReadTextureFile(const std::string& basePath, const std::string& name) {
  const auto path = Platform::ResolveExistingPath(basePath, name);
  return path ? Platform::ReadWholeFile(*path) : std::nullopt;
}

namespace {

// Null stands for no device, an unreadable file or bytes that do not decode. The decoder's error
// text is dropped, so the caller can only log the name.
std::unique_ptr<Platform::GfxTexture> TextureFromFile(Platform::GfxDevice* device,
                                                      const std::string& basePath,
                                                      const std::string& name) {
  if (device == nullptr) return nullptr;
  const auto bytes = ReadTextureFile(basePath, name);
  if (!bytes) return nullptr;
  std::string error;
  // The bytes are passed as a view, not a copy, so the string must outlive this call.
  return Platform::CreateTextureFromFileBytes(
      *device, {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()},
      Platform::GfxTextureLoadOptions{}, error);
}

// The static texture as the inline reader's target; texels outside the texture are dropped by
// the texel writer.
class StaticTextureTarget : public TVantor3D_InlineTextureTarget {
 public:
  StaticTextureTarget(TVantor3D_StaticTexture& texture, TSarvoScreen* screen)
      : texture_(texture), screen_(screen) {}
  void CreateBlank(int width, int height, const std::string& name) override {
    texture_.CreateBlankTexture(screen_, width, height, name);
  }
  bool Exists() const override { return texture_.Loaded && texture_.D3DTexture != nullptr; }
  // The device texture is fetched anew for each texel, since CreateBlank may replace it between
  // two writes.
  void WriteTexel(int x, int y, const TVantor3D_Texel& texel) override {
    SetTexturePixel(texture_.D3DTexture.get(), x, y, texel.red, texel.green, texel.blue,
                    texel.alpha);
  }

 private:
  // Neither member is owned; the target lives only for one ReadMapSection call.
  TVantor3D_StaticTexture& texture_;
  TSarvoScreen* screen_;
};

}  // namespace

bool TVantor3D_StaticTexture::LoadFromFile(const std::string& basePath, const std::string& name,
                                           TSarvoScreen* screen) {
  // The old texture is freed before the new one is made, so a failed load leaves none instead of
  // the previous image.
  D3DTexture.reset();
  D3DTexture = TextureFromFile(screen != nullptr ? screen->Device() : nullptr, basePath, name);
  if (D3DTexture == nullptr) {
    Loaded = false;
    Name.clear();
    LogTextureProgress("Unable to load texture " + name);
    return false;
  }
  Name = name;
  Loaded = true;
  LogTextureProgress("Texture loaded " + name);
  return true;
}

// Name is kept, so a lookup by name still finds this entry.
void TVantor3D_StaticTexture::Unload() {
  D3DTexture.reset();
  Loaded = false;
}

void TVantor3D_StaticTexture::CreateBlankTexture(TSarvoScreen* screen, int width, int height,
                                                 const std::string& name) {
  D3DTexture.reset();
  Platform::GfxDevice* device = screen != nullptr ? screen->Device() : nullptr;
  if (device == nullptr) return;
  Platform::GfxResult result = Platform::GfxResult::Ok;
  // The managed pool is why this class needs no release and restore around a device reset. Failure
  // is read from the null pointer, not from the result code.
  D3DTexture = device->CreateTexture(width, height, 0, 0, Platform::GfxFormat::A8R8G8B8,
                                     Platform::GfxPool::Managed, result);
  if (D3DTexture == nullptr) return;
  Name = name;
  Loaded = true;
}

void TVantor3D_StaticTexture::ReadMapSection(std::string_view section, TSarvoScreen* screen) {
  if (Loaded) Unload();
  StaticTextureTarget target(*this, screen);
  // Caught here so that one malformed section does not end the caller's work.
  try {
    ReadInlineTextureSection(section, target);
  } catch (const EVantor3DConvertError& error) {
    WriteLog("Error in texture section " + Name + ": " + error.what());
  }
}

void TVantor3D_StaticTexture::BlurTexture() {
  if (D3DTexture == nullptr) return;
  // One lock for the whole pass: the same texels in the same order as one texel call each.
  TSarvoTexelLock texels(D3DTexture.get());
  const int width = static_cast<int>(D3DTexture->Width());
  const int height = static_cast<int>(D3DTexture->Height());
  static constexpr std::array<std::array<int, 2>, 5> kTaps{
      {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  // Border texels lack a neighbor and stay as they are; a texture under three texels wide or high
  // is left unchanged.
  for (int x = 1; x <= width - 2; ++x) {
    for (int y = 1; y <= height - 2; ++y) {
      std::array<int, 4> sums{};
      for (const auto& [dx, dy] : kTaps) {
        std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
        texels.Get(x + dx, y + dy, red, green, blue, alpha);
        sums[0] += red;
        sums[1] += green;
        sums[2] += blue;
        sums[3] += alpha;
      }
      // Written in place, so the left and upper neighbors are already blurred when a texel is
      // read. A lone inner 100 among zeros first gives its left and upper neighbors 100 / 5 = 20,
      // then becomes (100 + 20 + 20) / 5 = 28. The division drops the remainder.
      texels.Set(x, y, sums[0] / 5, sums[1] / 5, sums[2] / 5, sums[3] / 5);
    }
  }
}
