// Rounding, texel layouts, the screen quad and the vertex holder.
#include "Framework/SarvoPrimitives.h"

#include <cmath>

using Platform::GfxFormat;

std::int64_t RoundValue(long double x) {
  const long double shifted = x >= 0 ? x + 0.5L : x - 0.5L;
  // nearbyint rounds ties to even in the default rounding mode.
  const auto quantized = static_cast<std::int64_t>(std::nearbyint(shifted * 10000.0L));
  // Integer division cuts toward zero, which together with the shift away from zero treats both
  // signs alike: -2.5 becomes -30000 and then -3.
  return quantized / 10000;
}

namespace {

// Writing single bytes keeps the layout independent of the machine's byte order and of the texel's
// alignment.
void Store16(std::uint8_t* texel, std::uint32_t value) {
  texel[0] = value & 0xFF;
  texel[1] = (value >> 8) & 0xFF;
}

std::uint32_t Load16(const std::uint8_t* texel) { return texel[0] | (texel[1] << 8); }

}  // namespace

void WriteTexelBytes(GfxFormat format, std::uint8_t* texel, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue, std::uint8_t alpha) {
  switch (format) {
    case GfxFormat::R8G8B8:
      texel[0] = blue;
      texel[1] = green;
      texel[2] = red;
      break;
    case GfxFormat::A8R8G8B8:
    // X8R8G8B8 shares this branch, so its fourth byte receives alpha too, and ReadTexelBytes
    // returns it from there.
    case GfxFormat::X8R8G8B8:
      texel[0] = blue;
      texel[1] = green;
      texel[2] = red;
      texel[3] = alpha;
      break;
    case GfxFormat::R5G6B5:
      // The low bits of each channel are dropped. Red 255, green 128 and blue 8 become 31, 32 and
      // 1, together 0xFC01, stored as the bytes 01 and FC.
      Store16(texel, ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
      break;
    case GfxFormat::A4R4G4B4:
      Store16(texel, ((alpha >> 4) << 12) | ((red >> 4) << 8) | ((green >> 4) << 4) | (blue >> 4));
      break;
    default: break;
  }
}

void ReadTexelBytes(GfxFormat format, const std::uint8_t* texel, std::uint8_t& red,
                    std::uint8_t& green, std::uint8_t& blue, std::uint8_t& alpha) {
  // Alpha is left out on purpose of this reset: formats that do not store it, and unknown ones,
  // hand the caller's value back.
  red = green = blue = 0;
  switch (format) {
    case GfxFormat::R8G8B8:
      blue = texel[0];
      green = texel[1];
      red = texel[2];
      break;
    case GfxFormat::A8R8G8B8:
    case GfxFormat::X8R8G8B8:
      blue = texel[0];
      green = texel[1];
      red = texel[2];
      alpha = texel[3];
      break;
    case GfxFormat::R5G6B5: {
      const std::uint32_t value = Load16(texel);
      // The freed low bits stay 0, so full intensity does not survive a round trip: 255 written as
      // five bits reads back as 248, and as six bits as 252.
      red = ((value >> 11) & 0x1F) << 3;
      green = ((value >> 5) & 0x3F) << 2;
      blue = (value & 0x1F) << 3;
      break;
    }
    case GfxFormat::A4R4G4B4: {
      const std::uint32_t value = Load16(texel);
      // Four bits widen in steps of 16, so the highest value read is 240.
      alpha = ((value >> 12) & 0xF) << 4;
      red = ((value >> 8) & 0xF) << 4;
      green = ((value >> 4) & 0xF) << 4;
      blue = (value & 0xF) << 4;
      break;
    }
    default: break;
  }
}

namespace {

// The texel's bytes in a locked level 0, or null when (x, y) lies outside it.
std::uint8_t* TexelAddress(const Platform::GfxLockedRect& locked,
                           const Platform::GfxSurfaceDesc& level, int x, int y) {
  // Negative values are sorted out first, so that the unsigned comparisons see only real
  // coordinates.
  if (x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= level.width ||
      static_cast<std::uint32_t>(y) >= level.height) {
    return nullptr;
  }
  // Rows are pitch bytes apart, which may be more than the texels of a row take up. With a pitch
  // of 256 and 4 bytes per texel, (3, 2) lies at 512 + 12 = 524.
  return static_cast<std::uint8_t*>(locked.bits) + static_cast<std::ptrdiff_t>(y) * locked.pitch +
         static_cast<std::ptrdiff_t>(x) * Platform::GfxTexelBytes(level.format);
}

}  // namespace

void SetTexturePixel(Platform::GfxTexture* texture, int x, int y, std::uint8_t red,
                     std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  if (texture == nullptr || texture->LevelCount() == 0) return;
  const Platform::GfxSurfaceDesc level = texture->LevelDesc(0);
  Platform::GfxLockedRect locked;
  if (!Platform::GfxSucceeded(texture->LockRect(0, locked, nullptr, 0))) return;
  // A texel outside the level skips only the write; the lock has been taken by now and must still
  // be released below.
  if (std::uint8_t* texel = TexelAddress(locked, level, x, y)) {
    WriteTexelBytes(level.format, texel, red, green, blue, alpha);
  }
  texture->UnlockRect(0);
}

void GetTexturePixel(Platform::GfxTexture* texture, int x, int y, std::uint8_t& red,
                     std::uint8_t& green, std::uint8_t& blue, std::uint8_t& alpha) {
  red = green = blue = 0;
  if (texture == nullptr || texture->LevelCount() == 0) return;
  const Platform::GfxSurfaceDesc level = texture->LevelDesc(0);
  Platform::GfxLockedRect locked;
  // Locked for reading only, since nothing is written back. A failed lock returns without
  // unlocking, with the colors already set to 0.
  if (!Platform::GfxSucceeded(texture->LockRect(0, locked, nullptr, Platform::kGfxLockReadOnly))) {
    return;
  }
  if (const std::uint8_t* texel = TexelAddress(locked, level, x, y)) {
    ReadTexelBytes(level.format, texel, red, green, blue, alpha);
  }
  texture->UnlockRect(0);
}

TSarvoTexelLock::TSarvoTexelLock(Platform::GfxTexture* texture) {
  if (texture == nullptr || texture->LevelCount() == 0) return;
  level_ = texture->LevelDesc(0);
  // The pointer is kept only when the lock succeeded, and so it tells Set, Get and the destructor
  // whether there is a lock. Level_ is filled before that, so Width and Height hold even if the
  // lock fails. The texture must outlive this object.
  if (Platform::GfxSucceeded(texture->LockRect(0, locked_, nullptr, 0))) texture_ = texture;
}

TSarvoTexelLock::~TSarvoTexelLock() {
  if (texture_) texture_->UnlockRect(0);
}

void TSarvoTexelLock::Set(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          std::uint8_t alpha) {
  if (texture_ == nullptr) return;
  if (std::uint8_t* texel = TexelAddress(locked_, level_, x, y)) {
    WriteTexelBytes(level_.format, texel, red, green, blue, alpha);
  }
}

void TSarvoTexelLock::Get(int x, int y, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue,
                          std::uint8_t& alpha) const {
  red = green = blue = 0;
  if (texture_ == nullptr) return;
  if (const std::uint8_t* texel = TexelAddress(locked_, level_, x, y)) {
    ReadTexelBytes(level_.format, texel, red, green, blue, alpha);
  }
}

TSarvoRenderer::TSarvoRenderer() {
  // With a reciprocal of 1 the positions count as finished screen coordinates without perspective.
  // No other method changes it.
  for (TSarvoScreenVertex& vertex : vertices_) vertex.rhw = 1.0f;
}

TSarvoRenderer::~TSarvoRenderer() = default;

void TSarvoRenderer::Initialize() {
  // Leaves an earlier device and quad untouched when there is nothing to take over.
  if (screen_ == nullptr || screen_->Device() == nullptr) return;
  device_ = screen_->Device();
  SetFlipVertical(false);
  FlipHorizontal = false;
  SetPositions(0, 0, 100, 0, 100, 100, 0, 100);
  // Has to follow the reset of FlipHorizontal, which by itself assigns no coordinates; this call
  // makes both flips take effect.
  SetTexCoords(0, 0, 1, 0, 1, 1, 0, 1);
  SetColors(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
}

void TSarvoRenderer::SetPositions(float x0, float y0, float x1, float y1, float x2, float y2,
                                  float x3, float y3) {
  // The coordinate type serves here as a plain pair for x and y. The default quad ends up with the
  // corners (0, 0), (100.5, 0), (100.5, 100.5) and (0, 100.5).
  const std::array<TSarvoTexCoord, 4> corners{
      {{x0, y0}, {x1 + 0.5f, y1}, {x2 + 0.5f, y2 + 0.5f}, {x3, y3 + 0.5f}}};
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    vertices_[i].x = corners[i].u;
    vertices_[i].y = corners[i].v;
  }
}

void TSarvoRenderer::SetTexCoords(float u0, float v0, float u1, float v1, float u2, float v2,
                                  float u3, float v3) {
  // The pairs are kept as passed, apart from the vertices, so that a later flip starts from them
  // and does not add to an earlier one.
  texCoords_ = {{{u0, v0}, {u1, v1}, {u2, v2}, {u3, v3}}};
  AssignTexCoords();
}

void TSarvoRenderer::SetColors(std::uint32_t color0, std::uint32_t color1, std::uint32_t color2,
                               std::uint32_t color3) {
  const std::array<std::uint32_t, 4> colors{color0, color1, color2, color3};
  for (std::size_t i = 0; i < vertices_.size(); ++i) vertices_[i].color = colors[i];
}

void TSarvoRenderer::SetFlipVertical(bool flip) {
  flipVertical_ = flip;
  AssignTexCoords();
}

void TSarvoRenderer::AssignTexCoords() {
  // Which stored pair each corner takes: mirroring exchanges the pairs of opposite edges.
  static constexpr std::array<std::array<int, 4>, 4> kPairOfVertex{{
      {0, 1, 2, 3},  // as passed
      {1, 0, 3, 2},  // left and right exchanged
      {3, 2, 1, 0},  // upside down
      {2, 3, 0, 1},  // half a turn
  }};
  // The vertical flip counts 2 and the horizontal one 1, which makes the order of the rows
  // binding. With both set, row 3 gives vertex 0 the pair 2, that is (1, 1) for the default
  // coordinates.
  const auto& pairs = kPairOfVertex[(flipVertical_ ? 2 : 0) + (FlipHorizontal ? 1 : 0)];
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    vertices_[i].u = texCoords_[pairs[i]].u;
    vertices_[i].v = texCoords_[pairs[i]].v;
  }
}

// All 1000001 vertices are allocated at once, about 28 MB at 28 bytes each, for every object of
// this class.
TSarvoPrimitives::TSarvoPrimitives(Platform::Form* owner)
    : TSarvoComponent(owner, TSarvoComponentKind::Primitives), vertices_(kVertexCount) {
  for (TSarvoScreenVertex& vertex : vertices_) vertex.rhw = 1.0f;
  // The first four vertices get the corners of the whole texture, clockwise from the top left: (0,
  // 0), (1, 0), (1, 1), (0, 1).
  vertices_[1].u = 1;
  vertices_[2].u = 1;
  vertices_[2].v = 1;
  vertices_[3].v = 1;
}

void TSarvoPrimitives::Notification(TSarvoComponent* component, TSarvoOperation operation) {
  TSarvoComponent::Notification(component, operation);
  FollowScreen(component, operation);
}
