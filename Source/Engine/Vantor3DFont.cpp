/*
 * Rasterizes the glyphs of a font face into one square texture and draws text from it as textured
 * quads. Build allots the texture, BuildAtlas lays the glyphs out in rows and records their
 * rectangles and aspects, and BuildCharIndex notes which characters the font has. Measuring and
 * drawing both run the text through Scan, so color tags are left out alike, and both advance by a
 * glyph's aspect times the text size. The font list hands fonts out by index and shifts a text's
 * start for its alignment before drawing.
 */
#include "Engine/Vantor3DFont.h"

#include <cmath>

#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DQuadBatch.h"
#include "Engine/Vantor3DTexture.h"
#include "Engine/Vantor3DTextures.h"
#include "Engine/Vantor3DUtils.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Platform/Text/FontRaster.h"

namespace {

constexpr int kScreenDpi = 96;  // the logical pixels per inch of the screen the atlas is made for
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int HexPair(std::string_view pair) {
  const int high = HexDigit(pair[0]);
  const int low = HexDigit(pair[1]);
  if (high < 0 || low < 0)
    throw EVantor3DConvertError("'$" + std::string(pair) + "' is not a valid integer value");
  return high * 16 + low;
}

int SmallestPowerOfTwoAtLeast(std::int64_t value) {
  int size = 1;
  while (size < value) size *= 2;
  return size;
}

// Rounding of a multiply-then-divide, halves away from zero, as the screen's metric scaling does.
int MulDiv(int number, int numerator, int denominator) {
  // The product is taken in 64 bits, since two ints can overflow before the division brings the
  // result back into range. 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3.
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  const std::int64_t half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

}  // namespace

std::string PrintableAsciiGlyphSet() {
  std::string set;
  for (int c = 32; c <= 126; ++c) set += static_cast<char>(c);
  return set;
}

int TVantor3D_Font::AtlasSize(int glyphCount, int size, int flags) {
  if (flags & ffFixedCells) {
    // The edge comes from twice the summed area of square cells. 95 glyphs at size 24 give sqrt(2
    // * 95 * 25 * 25), about 345, which becomes 512.
    const float cell = static_cast<float>(size + 1);
    const float area = std::sqrt(2.0f * static_cast<float>(glyphCount) * cell * cell);
    return SmallestPowerOfTwoAtLeast(Base::RoundHalfEvenToInt64(area));
  }
  // Other fonts go by size alone, whatever the glyph count: 20 gives 256, 21 gives 512 and 41
  // gives 1024.
  if (size > 40) return 1024;
  if (size > 20) return 512;
  return 256;
}

// Valid is set only at the end of BuildAtlas, so a new font whose texture is not a static one, or
// whose face cannot be opened, still gets its handle and character index but draws nothing.
void TVantor3D_Font::Build(const std::string& face, const std::string& glyphSet, int size,
                           int flags) {
  GlyphSet = glyphSet;
  const std::int32_t handle = textures_->AddTexture(tkStatic);
  auto* texture = dynamic_cast<TVantor3D_StaticTexture*>(textures_->TextureOf(handle));
  const std::string name = "Font\\" + face + "-" + std::to_string(size);
  if (texture) {
    texture->Name = name;
    BuildAtlas(face, glyphSet, size, flags, *texture);
    TextureName = texture->Name;
  }
  TextureHandle = handle;
  BuildCharIndex();
  Vantor3DLogForm->LogDebug("Font created: " + TextureName);
}

void TVantor3D_Font::BuildAtlas(const std::string& face, const std::string& glyphSet, int size,
                                int flags, TVantor3D_StaticTexture& texture) {
  const bool fixedCells = flags & ffFixedCells;
  const bool italic = flags & ffItalic;
  TexWidth = TexHeight = AtlasSize(static_cast<int>(glyphSet.size()), size, flags);
  TextureScale = 1;
  TSarvoScreen* screen = textures_->Screen;
  const int maxWidth = screen ? static_cast<int>(screen->Caps().maxTextureWidth) : 0;
  // Without a screen the limit is 0 and the wanted edge stands. Size 48 wants 1024; a limit of 512
  // makes TextureScale 0.5, and the pixel height below falls from 48 * 96 / 72 = 64 to 48 * 48 /
  // 72 = 32, so the glyphs shrink with the atlas.
  if (maxWidth > 0 && maxWidth < TexWidth) {
    TextureScale = static_cast<float>(maxWidth) / static_cast<float>(TexWidth);
    TexWidth = TexHeight = maxWidth;
  }
  texture.CreateBlankTexture(screen, TexWidth, TexHeight, texture.Name);

  Platform::FontRequest request;
  request.family = face;
  request.pixelHeight =
      MulDiv(size, static_cast<int>(static_cast<float>(kScreenDpi) * TextureScale), 72);
  request.bold = flags & ffBold;
  request.italic = italic;
  request.underline = flags & ffUnderline;
  request.strikeOut = flags & ffStrikeOut;
  request.antialiased = !(flags & ffDefaultQuality);
  const std::unique_ptr<Platform::FontRaster> raster = Platform::FontRaster::Open(request);
  if (!raster) {
    Vantor3DLogForm->LogError("Unable to make font " + face + " with height " +
                              std::to_string(size));
    return;
  }

  Platform::CoverageBitmap bitmap(TexWidth, TexHeight);
  const Platform::FontRaster::Extent reference = raster->TextExtent(fixedCells ? "W" : "a");
  RefWidth = reference.cx;
  RefHeight = reference.cy;
  int x = 0;
  int y = 0;
  const std::size_t laidOut = glyphSet.size() % 256;  // the count is kept in a byte
  for (std::size_t p = 0; p < laidOut; ++p) {
    const char c = glyphSet[p];
    Platform::FontRaster::Extent extent = reference;
    if (!fixedCells) {
      extent = raster->TextExtent(std::string_view(&c, 1));
      if (italic) {
        extent.cx += 1;
        extent.cy += 2;
      }
    }
    // Each glyph takes two texels more than its extent, which keeps neighbors apart. In an atlas
    // 256 wide, a glyph of width 10 still fits at x = 244, but at 245 it starts a new row.
    if (x + extent.cx + 2 > TexWidth) {
      x = 0;
      y += extent.cy + 2;
    }
    raster->DrawText(std::string_view(&c, 1), x, y, bitmap);
    TVantor3D_Glyph& glyph = Glyphs[static_cast<unsigned char>(c)];
    const auto width = static_cast<float>(TexWidth);
    const auto height = static_cast<float>(TexHeight);
    glyph.Left = static_cast<float>(x) / width;
    glyph.Top = static_cast<float>(y) / height;
    glyph.Bottom = static_cast<float>(y + extent.cy + 1) / height;
    // The italic extent has already grown by one, so taking one off ends the rectangle at the
    // measured width; other glyphs take in one extra texel.
    glyph.Right =
        static_cast<float>(italic && !fixedCells ? x + extent.cx - 1 : x + extent.cx + 1) / width;
    glyph.Aspect =
        extent.cy != 0 ? static_cast<float>(extent.cx) / static_cast<float>(extent.cy) : 0.0f;
    GlyphPos[static_cast<unsigned char>(c)] = {x, y};
    x += extent.cx + 2;
  }

  if (texture.D3DTexture) {
    Platform::GfxPixels pixels{TexWidth, TexHeight, {}};
    pixels.rgba.resize(static_cast<std::size_t>(TexWidth) * TexHeight * 4, 0);
    for (std::size_t i = 0; i < bitmap.coverage.size(); ++i) {
      // Coverage is cut to 16 steps: 255 becomes 15 and then alpha 240, while anything below 16
      // leaves the texel wholly transparent. The glyphs are white so that the quad's color can
      // tint them.
      const int n = bitmap.coverage[i] >> 4;
      if (n == 0) continue;
      pixels.rgba[i * 4 + 0] = pixels.rgba[i * 4 + 1] = pixels.rgba[i * 4 + 2] = 255;
      pixels.rgba[i * 4 + 3] = static_cast<std::uint8_t>(n * 16);
    }
    texture.D3DTexture->WriteLevel(0, pixels);
  }
  Valid = true;
}

void TVantor3D_Font::BuildCharIndex() {
  CharIndex.fill(-1);
  // Walking backwards lets the first of several equal characters win: in "aba" the entry for 'a'
  // ends as 0.
  for (int p = static_cast<int>(GlyphSet.size()) - 1; p >= 0; --p)
    CharIndex[static_cast<unsigned char>(GlyphSet[p])] = p;
}

bool TVantor3D_Font::ParseColourTag(std::string_view text, int& red, int& green, int& blue) {
  // The length test comes first, as text[1] and the substring below need three characters.
  // "<#FF8000>" gives 255, 128, 0; "<b>" and "<#FFF>" are no color tags and return false.
  if (text.size() < 3 || text.front() != '<' || text.back() != '>' || text[1] != '#') return false;
  const std::string_view digits = text.substr(2, text.size() - 3);
  if (digits.size() != 6) return false;
  red = HexPair(digits.substr(0, 2));
  green = HexPair(digits.substr(2, 2));
  blue = HexPair(digits.substr(4, 2));
  return true;
}

template <typename Visit, typename Color>
void TVantor3D_Font::Scan(std::string_view text, Visit&& visit, Color&& color) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      // A '<' with no '>' after it, or whose span is no color tag, falls through and is visited
      // like other characters.
      const std::size_t close = text.find('>', i);
      int red = 0, green = 0, blue = 0;
      if (close != std::string_view::npos &&
          ParseColourTag(text.substr(i, close - i + 1), red, green, blue)) {
        color(red, green, blue);
        i = close;  // the tag produces nothing
        continue;
      }
    }
    visit(static_cast<unsigned char>(text[i]));
  }
}

float TVantor3D_Font::TextWidth(std::string_view text, float size) const {
  float aspects = 0;
  Scan(
      text,
      [&](unsigned char c) {
        if (CharIndex[c] != -1) aspects += Glyphs[c].Aspect;
      },
      [](int, int, int) {});
  return aspects * size;
}

void TVantor3D_Font::DrawText(TVantor3D_QuadBatch& batch, std::string_view text, float x, float y,
                              float size, float horizontalFactor) const {
  if (text.empty() || !Valid) return;
  TVantor3D_QuadVertices quad{};
  quad.Positions = {1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
  std::uint32_t color = kWhite;
  Scan(
      text,
      [&](unsigned char c) {
        if (CharIndex[c] == -1) return;
        const TVantor3D_Glyph& glyph = Glyphs[c];
        quad.U = {glyph.Right, glyph.Right, glyph.Left, glyph.Left};
        quad.V = {glyph.Top, glyph.Bottom, glyph.Top, glyph.Bottom};
        // GUI y runs downwards from the top and the plane's center is (50, 50), while the quad is
        // placed by its bottom edge with y upwards. Text at (50, 50) with size 4 goes to (0, -4),
        // so its top lies at 0.
        batch.Add(TextureHandle, quad, {(x - 50) * horizontalFactor, -(y - 50) - size, 50},
                  {glyph.Aspect * size, size, 1}, color);
        x += glyph.Aspect * size;
      },
      [&](int red, int green, int blue) {
        // The color holds for the following glyphs until another tag; 255, 128, 0 becomes the
        // opaque 0xFFFF8000.
        color = 0xFF000000u | static_cast<std::uint32_t>(red) << 16 |
                static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(blue);
      });
}

int TVantor3D_FontList::AddFont(const std::string& face, const std::string& glyphSet, int size,
                                int flags) {
  auto font = std::make_unique<TVantor3D_Font>();
  font->SetTextures(textures_);
  font->Build(face, glyphSet, size, flags);
  fonts_.push_back(std::move(font));
  return static_cast<int>(fonts_.size()) - 1;
}

TVantor3D_Font* TVantor3D_FontList::Font(int index) const {
  if (index < 0 || index >= static_cast<int>(fonts_.size())) return nullptr;
  return fonts_[static_cast<std::size_t>(index)].get();
}

void TVantor3D_FontList::DrawText(int index, std::string_view text, float x, float y, float size,
                                  float /*spare*/, int alignment) {
  constexpr float kHorizontalFactor = 1.3333f;
  const TVantor3D_Font* font = Font(index);
  if (!font || !batch_) return;
  try {
    // Measuring throws on a broken tag too, so with alignment 1 or 3 nothing of such a text is
    // queued. A text 20 wide at x = 50 starts at 40.
    if (alignment == 1 || alignment == 3) x -= font->TextWidth(text, size) * 0.5f;
    if (alignment == 2 || alignment == 3) y -= size * 0.5f;
    font->DrawText(*batch_, text, x, y, size, kHorizontalFactor);
  } catch (const EVantor3DConvertError&) {
    // A broken color tag ends the text; the glyphs before it were queued already.
  }
}
