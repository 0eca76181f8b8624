// The texture base that every kind in the texture manager's list derives from: its kind number,
// whether it can be bound, and its name; and what the manager asks of each kind (load, unload,
// the device texture a stage shows, the per-frame update, release and restore around a device
// reset).
// Depends on the screen component and the graphics device's textures.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Gfx/GfxTexture.h"

class TSarvoScreen;

enum TVantor3D_TextureKind : std::uint8_t {
  tkStatic = 0,
  tkMulti = 1,
  tkRenderTarget = 2,
  tkVideo = 3,
  tkCube = 5,
};

class TVantor3D_Texture {
 public:
  TVantor3D_Texture(std::uint8_t kind, bool loaded) : Kind(kind), Loaded(loaded) {}
  virtual ~TVantor3D_Texture() = default;
  TVantor3D_Texture(const TVantor3D_Texture&) = delete;
  TVantor3D_Texture& operator=(const TVantor3D_Texture&) = delete;

  // Loads from the file base folder + name.
  virtual bool LoadFromFile(const std::string& basePath, const std::string& name,
                            TSarvoScreen* screen) = 0;
  // Gives up the device resources; Loaded becomes false.
  virtual void Unload() = 0;
  // The device texture that a stage shows for this texture; none when it has none.
  virtual Platform::GfxBaseTexture* StageTexture() const { return nullptr; }
  // Once per engine frame.
  virtual void UpdateTexture(float frameTime) {}
  // Around a device reset, for textures that live in the device's default pool.
  virtual void ReleaseDeviceTexture() {}
  virtual void RestoreDeviceTexture() {}

  bool TextureLoaded() const { return Loaded; }
  std::uint8_t TextureKind() const { return Kind; }

  std::uint8_t Kind;
  bool Loaded;
  std::string Name;
};

// An image file, a blank texture that other services fill texel by texel, or a texture written
// in a map's "{?TEXTURE" section; kind 0.
class TVantor3D_StaticTexture : public TVantor3D_Texture {
 public:
  TVantor3D_StaticTexture() : TVantor3D_Texture(tkStatic, false) {}

  // A file that is no image leaves the texture unloaded and nameless, so that the manager does
  // not find it by name later.
  bool LoadFromFile(const std::string& basePath, const std::string& name,
                    TSarvoScreen* screen) override;
  void Unload() override;
  Platform::GfxBaseTexture* StageTexture() const override { return D3DTexture.get(); }

  // An empty 32-bit texture with a full mip chain; unchanged when the device refuses it.
  void CreateBlankTexture(TSarvoScreen* screen, int width, int height, const std::string& name);
  // Builds the texture from a "{?TEXTURE" section on the screen's device. A number that is no
  // number ends the section with a log line; the texels written so far stay.
  void ReadMapSection(std::string_view section, TSarvoScreen* screen);
  // Averages every inner texel with its four neighbors, in place, left to right by columns.
  void BlurTexture();

  std::unique_ptr<Platform::GfxTexture> D3DTexture;
};

// The bytes of the file base folder + name (a Windows name); none when it cannot be read.
std::optional<std::string> ReadTextureFile(const std::string& basePath, const std::string& name);

// Progress lines of textures go to the debug level, which the program never shows.
void LogTextureProgress(const std::string& text);
