#include "MenuTextures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/Text/FontRaster.h"

namespace DataGen {

namespace {

// Coverage of a text centered on (centerX, centerY) in a bitmap of the picture's size.
Platform::CoverageBitmap Lettering(const GfxPixels& picture, const std::string& text,
                                   const std::string& family, int pixelHeight, bool bold,
                                   bool italic, int centerX, int centerY) {
  Platform::CoverageBitmap coverage(picture.width, picture.height);
  Platform::FontRequest request;
  request.family = family;
  request.pixelHeight = pixelHeight;
  request.bold = bold;
  request.italic = italic;
  const auto raster = Platform::FontRaster::Open(request);
  if (!raster) return coverage;
  const Platform::FontRaster::Extent extent = raster->TextExtent(text);
  raster->DrawText(text, centerX - extent.cx / 2, centerY - extent.cy / 2, coverage);
  return coverage;
}

// The color of each row laid over the texels by the coverage (0-255) at their places.
template <typename RowColor>
void PaintRows(GfxPixels& picture, const Platform::CoverageBitmap& coverage, RowColor rowColor) {
  for (std::size_t i = 0; i < coverage.coverage.size(); ++i) {
    const GfxColor color = rowColor(static_cast<int>(i / static_cast<std::size_t>(coverage.width)));
    const float a =
        static_cast<float>(coverage.coverage[i]) / 255 * static_cast<float>(color >> 24) / 255;
    if (a <= 0) continue;
    std::uint8_t* texel = &picture.rgba[i * 4];
    const float rgb[3] = {static_cast<float>((color >> 16) & 0xFF),
                          static_cast<float>((color >> 8) & 0xFF),
                          static_cast<float>(color & 0xFF)};
    for (int c = 0; c < 3; ++c)
      texel[c] = static_cast<std::uint8_t>(std::lround(texel[c] + (rgb[c] - texel[c]) * a));
    texel[3] = static_cast<std::uint8_t>(std::lround(texel[3] + (255 - texel[3]) * a));
  }
}

void Paint(GfxPixels& picture, const Platform::CoverageBitmap& coverage, GfxColor color) {
  PaintRows(picture, coverage, [color](int) { return color; });
}

// A soft halo: the coverage spread by a box blur of the given radius, applied twice.
Platform::CoverageBitmap Halo(const Platform::CoverageBitmap& source, int radius) {
  Platform::CoverageBitmap out = source;
  for (int pass = 0; pass < 2; ++pass) {
    Platform::CoverageBitmap in = out;
    for (int y = 0; y < in.height; ++y)
      for (int x = 0; x < in.width; ++x) {
        int sum = 0, count = 0;
        for (int dy = -radius; dy <= radius; ++dy)
          for (int dx = -radius; dx <= radius; ++dx) {
            const int sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= in.width || sy >= in.height) continue;
            sum += in.coverage[static_cast<std::size_t>(sy) * in.width + sx];
            ++count;
          }
        out.coverage[static_cast<std::size_t>(y) * in.width + x] =
            static_cast<std::uint8_t>(std::min(255, sum * 3 / std::max(count, 1)));
      }
  }
  return out;
}

// A rounded metal plate with a bevel, in the given tint, lettered in the middle.
GfxPixels ButtonTexture(const std::string& label, GfxColor top, GfxColor bottom, GfxColor letters,
                        GfxColor glow) {
  constexpr int kWidth = 256, kHeight = 64, kRadius = 14;
  GfxPixels picture = FillTexture(kWidth, kHeight, [&](int x, int y) -> GfxColor {
    const int cx = std::clamp(x, kRadius, kWidth - 1 - kRadius);
    const int cy = std::clamp(y, kRadius, kHeight - 1 - kRadius);
    const float outside =
        std::hypot(static_cast<float>(x - cx), static_cast<float>(y - cy)) - (kRadius - 1.0f);
    if (outside > 1) return 0;
    const float t = static_cast<float>(y) / (kHeight - 1);
    GfxColor color = MixColors(top, bottom, t);
    const bool rim = outside > -3;
    if (rim) color = MixColors(color, 0xFFE8F0FF, 0.55f);
    const float edge = std::clamp(1 - outside, 0.0f, 1.0f);
    return WithAlpha(color, edge * 0.92f);
  });
  const Platform::CoverageBitmap text =
      Lettering(picture, label, "Arial", 40, true, true, kWidth / 2, kHeight / 2);
  Paint(picture, Halo(text, 3), glow);
  Paint(picture, text, letters);
  return picture;
}

}  // namespace

// Dark bands at the top and bottom, a vignette at the sides, clear in the middle.
GfxPixels MenuFrameTexture() {
  return FillTexture(512, 512, [](int x, int y) {
    const float v = static_cast<float>(y) / 511;
    const float u = static_cast<float>(x) / 511;
    const float bottom = std::clamp((v - 0.78f) / 0.1f, 0.0f, 1.0f);
    const float top = std::clamp((0.12f - v) / 0.12f, 0.0f, 1.0f);
    const float side = std::pow(std::abs(u - 0.5f) * 2, 6.0f);
    const float alpha = std::min(0.85f, std::max({bottom * 0.8f, top * 0.55f, side * 0.6f}));
    GfxColor color = MixColors(0xFF050A18, 0xFF0E2448, v);
    if (std::abs(v - 0.865f) < 0.003f) color = 0xFFFF9A2E;  // a thin orange rule above the buttons
    return WithAlpha(color, std::abs(v - 0.865f) < 0.003f ? 0.9f : alpha);
  });
}

GfxPixels StartButtonTexture() {
  return ButtonTexture("GAME", 0xFF20406E, 0xFF0A1A33, 0xFFDDE6F5, 0x6000A0FF);
}
GfxPixels StartButtonLitTexture() {
  return ButtonTexture("GAME", 0xFFFFB040, 0xFFB84A00, 0xFFFFFFFF, 0xC0FFE080);
}
GfxPixels QuitButtonTexture() {
  return ButtonTexture("QUIT", 0xFF20406E, 0xFF0A1A33, 0xFFDDE6F5, 0x6000A0FF);
}
GfxPixels QuitButtonLitTexture() {
  return ButtonTexture("QUIT", 0xFFFF6040, 0xFF901800, 0xFFFFFFFF, 0xC0FFC080);
}

// The title in large italic letters with a glow, a subtitle and the credits line, on clear ground.
GfxPixels CreditsTexture() {
  GfxPixels picture = FillTexture(1024, 512, [](int, int) -> GfxColor { return 0x00000000; });
  const Platform::CoverageBitmap title =
      Lettering(picture, "ZINDAR", "Arial", 230, true, true, 512, 210);
  Paint(picture, Halo(title, 6), 0xB0FF7A10);
  // The letters run from white at the top to a hot orange at the bottom.
  PaintRows(picture, title, [](int y) {
    return MixColors(0xFFFFFFFF, 0xFFFFA020,
                     std::clamp((static_cast<float>(y) - 110) / 200, 0.0f, 1.0f));
  });
  Paint(picture, Lettering(picture, "AIR COMBAT RACING", "Arial", 44, true, false, 512, 360),
        0xFFE0ECFF);
  Paint(picture,
        Lettering(picture, "Trelm annual 2007  -  engine, game and data made for this project",
                  "Arial", 24, false, true, 512, 420),
        0xFFA8B8D0);
  return picture;
}

// An arrow pointing up and left, white with a dark outline.
GfxPixels CursorTexture() {
  return FillTexture(32, 32, [](int x, int y) -> GfxColor {
    // Inside the arrow: below the diagonal x = y and left of the slanted edge.
    const bool inside = x <= y && y <= 24 && x + (y / 2) <= 20;
    const bool tail = x >= 7 && x <= 12 && y >= 16 && y <= 30 && y - x >= 12 && y - x <= 20;
    const bool body = inside || tail;
    if (!body) return 0;
    const bool border = x == 0 || x == y || y == 24 || x + y / 2 >= 19;
    return border ? 0xFF101018 : 0xFFFFFFFF;
  });
}

// "TURN AROUND" in red capitals with a dark halo, on clear ground.
GfxPixels TurnAroundTexture() {
  GfxPixels picture = FillTexture(512, 256, [](int, int) -> GfxColor { return 0x00000000; });
  const Platform::CoverageBitmap text =
      Lettering(picture, "TURN AROUND", "Arial", 72, true, false, 256, 128);
  Paint(picture, Halo(text, 4), 0xC0000000);
  Paint(picture, text, 0xFFFF3020);
  return picture;
}

}  // namespace DataGen
