// Small framework pieces that other components lean on: the framework's rounding, one-texel
// access to the top level of a texture in the device's byte layouts, the four-vertex screen quad
// of the video component and the large vertex holder of the lightmapper.
// Depends on the screen component and the graphics device's textures.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/SarvoScreen.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Platform/Gfx/GfxTypes.h"

// Rounds halves away from zero after quantizing to 1/10000, so that values just below a half
// round up as well (2.49996 gives 3, 2.4999 gives 2).
std::int64_t RoundValue(long double x);

// One texel at `texel` in the format's memory layout (16-bit values low byte first): R8G8B8,
// A8R8G8B8, X8R8G8B8, R5G6B5 and A4R4G4B4, widening by shifting only when reading. Formats
// without alpha ignore it when writing and leave `alpha` as it was when reading; an unknown
// format writes nothing and reads red, green and blue as 0.
void WriteTexelBytes(Platform::GfxFormat format, std::uint8_t* texel, std::uint8_t red,
                     std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
void ReadTexelBytes(Platform::GfxFormat format, const std::uint8_t* texel, std::uint8_t& red,
                    std::uint8_t& green, std::uint8_t& blue, std::uint8_t& alpha);

// One texel of level 0, locking and unlocking the whole level per call. A texel outside the
// level, a failed lock or a format outside the table writes nothing; reading then yields red,
// green and blue 0 with the caller's alpha unchanged.
void SetTexturePixel(Platform::GfxTexture* texture, int x, int y, std::uint8_t red,
                     std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
void GetTexturePixel(Platform::GfxTexture* texture, int x, int y, std::uint8_t& red,
                     std::uint8_t& green, std::uint8_t& blue, std::uint8_t& alpha);

// Level 0 of a texture locked once for many texels, read and written by the rules of
// SetTexturePixel and GetTexturePixel; unlocked when it goes. Without a texture or a lock
// every write does nothing and every read yields red, green and blue 0.
class TSarvoTexelLock {
 public:
  explicit TSarvoTexelLock(Platform::GfxTexture* texture);
  ~TSarvoTexelLock();
  TSarvoTexelLock(const TSarvoTexelLock&) = delete;
  TSarvoTexelLock& operator=(const TSarvoTexelLock&) = delete;

  int Width() const { return static_cast<int>(level_.width); }
  int Height() const { return static_cast<int>(level_.height); }
  void Set(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
           std::uint8_t alpha);
  void Get(int x, int y, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue,
           std::uint8_t& alpha) const;

 private:
  Platform::GfxTexture* texture_ = nullptr;  // null unless locked
  Platform::GfxSurfaceDesc level_{};
  Platform::GfxLockedRect locked_;
};

// A screen-space vertex: position in pixels with the reciprocal of w, packed ARGB diffuse color,
// one pair of texture coordinates (28 bytes).
struct TSarvoScreenVertex {
  float x = 0;
  float y = 0;
  float z = 0;
  float rhw = 0;
  std::uint32_t color = 0;
  float u = 0;
  float v = 0;
};
static_assert(sizeof(TSarvoScreenVertex) == 28);

struct TSarvoTexCoord {
  float u = 0;
  float v = 0;
};

// A screen quad: vertex 0 top left, 1 top right, 2 bottom right, 3 bottom left.
class TSarvoRenderer {
 public:
  TSarvoRenderer();
  ~TSarvoRenderer();
  TSarvoRenderer(const TSarvoRenderer&) = delete;
  TSarvoRenderer& operator=(const TSarvoRenderer&) = delete;

  void SetScreen(TSarvoScreen* screen) { screen_ = screen; }
  // Takes the screen's device and sets the default 100 x 100 white quad; nothing without a
  // screen or device.
  void Initialize();
  // The right and the bottom edge move out by half a pixel.
  void SetPositions(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
  void SetTexCoords(float u0, float v0, float u1, float v1, float u2, float v2, float u3, float v3);
  void SetColors(std::uint32_t color0, std::uint32_t color1, std::uint32_t color2,
                 std::uint32_t color3);
  // Takes effect at once: the stored coordinates are assigned again.
  void SetFlipVertical(bool flip);
  // Takes effect at the next SetTexCoords.
  bool FlipHorizontal = false;
  bool FlipVertical() const { return flipVertical_; }

  const std::array<TSarvoScreenVertex, 4>& Vertices() const { return vertices_; }
  Platform::GfxDevice* Device() const { return device_; }

 private:
  void AssignTexCoords();

  std::array<TSarvoTexCoord, 4> texCoords_{};
  bool flipVertical_ = false;
  Platform::GfxDevice* device_ = nullptr;
  TSarvoScreen* screen_ = nullptr;
  std::array<TSarvoScreenVertex, 4> vertices_{};
};

// A fixed array of screen-space vertices that attaches itself to the screen of its owner.
class TSarvoPrimitives : public TSarvoComponent {
 public:
  static constexpr std::size_t kVertexCount = 1000001;

  explicit TSarvoPrimitives(Platform::Form* owner);

  bool Filled = true;
  Platform::GfxDevice* Device = nullptr;
  const std::vector<TSarvoScreenVertex>& Vertices() const { return vertices_; }

 protected:
  void Notification(TSarvoComponent* component, TSarvoOperation operation) override;

 private:
  std::vector<TSarvoScreenVertex> vertices_;
};
