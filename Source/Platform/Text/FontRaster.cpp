// Face lookup through fontconfig and glyph drawing through FreeType for FontRaster.
#include "Platform/Text/FontRaster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>

namespace Platform {

namespace {

// Looks a font up through fontconfig, opens it with FreeType at a pixel height and merges its
// glyphs into an 8-bit coverage bitmap. Open builds an Impl in a fixed order: library, face, pixel
// size, line metrics. A failure on the way drops the Impl, whose destructor releases what was
// acquired so far. Measuring and drawing load one glyph at a time into the face's single glyph
// slot, so even const calls change shared state. FreeType's distances are in 1/64 pixel and are
// rounded up to whole pixels: 64 gives 1, 65 gives 2.
int CeilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }

}  // namespace

// The result is the closest match, which may belong to another family than the one asked for. The
// configuration is loaded and destroyed within each call.
std::optional<FontFile> FindFontFile(const std::string& family, bool bold, bool italic) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must precede FcFontMatch: they add the configured aliases and fill in the
  // properties the pattern leaves open.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::optional<FontFile> found;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // The path belongs to the match, so it is copied into a string before the match is destroyed.
    found = FontFile{reinterpret_cast<const char*>(path), index};
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return found;
}

struct FontRaster::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FontRequest request;
  int ascent = 0;
  int descent = 0;
  int underlineTop = 0;  // from the cell's top
  int underlineHeight = 1;
  int strikeTop = 0;
  int strikeHeight = 1;

  // The face goes first, because closing the library would free it too and leave the pointer
  // dangling.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  // Measuring and drawing share these flags, so hinting gives both the same advances.
  FT_Int32 LoadFlags() const {
    return request.antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
  }

  int Advance(unsigned char c) const {
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT | LoadFlags()) != 0) return 0;
    return CeilPixels(face->glyph->advance.x);
  }

  // Needs the pixel size set first, since y_scale turns font units into 1/64 pixels. The underline
  // position is negative below the baseline and marks the stroke's middle: with ascent 15, 2
  // pixels below and height 3, the top is 15 + 2 - 1 = 16.
  void ReadLineMetrics() {
    const FT_Fixed scale = face->size->metrics.y_scale;
    ascent = CeilPixels(face->size->metrics.ascender);
    descent = CeilPixels(-face->size->metrics.descender);
    const int underlineBelow = CeilPixels(FT_MulFix(-face->underline_position, scale));
    underlineHeight = std::max(1, CeilPixels(FT_MulFix(face->underline_thickness, scale)));
    underlineTop = ascent + underlineBelow - underlineHeight / 2;
    // Fallback for faces without an OS/2 table: ascent 15 puts the strike at row 10.
    strikeTop = ascent - ascent / 3;
    strikeHeight = underlineHeight;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
      strikeHeight = std::max(1, CeilPixels(FT_MulFix(os2->yStrikeoutSize, scale)));
      strikeTop = ascent - CeilPixels(FT_MulFix(os2->yStrikeoutPosition, scale));
    }
  }
};

std::unique_ptr<FontRaster> FontRaster::Open(const FontRequest& request) {
  if (request.pixelHeight <= 0) return nullptr;
  const std::optional<FontFile> file = FindFontFile(request.family, request.bold, request.italic);
  if (!file) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->request = request;
  if (FT_Init_FreeType(&impl->library) != 0) return nullptr;
  if (FT_New_Face(impl->library, file->path.c_str(), file->index, &impl->face) != 0) {
    // Keeps the destructor from closing a face that was never opened.
    impl->face = nullptr;
    return nullptr;
  }
  if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(request.pixelHeight)) != 0)
    return nullptr;
  impl->ReadLineMetrics();
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<FontRaster>(new FontRaster(std::move(impl)));
}

FontRaster::FontRaster(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, as unique_ptr needs to delete it.
FontRaster::~FontRaster() = default;

std::string FontRaster::FamilyName() const {
  return impl_->face->family_name ? impl_->face->family_name : "";
}

FontRaster::Extent FontRaster::TextExtent(std::string_view text) const {
  Extent extent;
  // The cast keeps bytes from 128 up from becoming negative character codes.
  for (const char c : text) extent.cx += impl_->Advance(static_cast<unsigned char>(c));
  extent.cy = impl_->ascent + impl_->descent;
  return extent;
}

void FontRaster::DrawText(std::string_view text, int x, int y, CoverageBitmap& into) const {
  const auto fillRow = [&into](int left, int right, int row) {
    if (row < 0 || row >= into.height) return;
    for (int px = std::max(left, 0); px < std::min(right, into.width); ++px)
      into.coverage[static_cast<size_t>(row) * into.width + px] = 255;
  };
  const int startX = x;
  FT_Face face = impl_->face;
  for (const char c : text) {
    // A glyph that fails to load is skipped without moving x, matching the zero that Advance
    // returns for it.
    if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER | impl_->LoadFlags()) != 0)
      continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int left = x + slot->bitmap_left;
    const int top = y + impl_->ascent - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const int py = top + static_cast<int>(row);
      if (py < 0 || py >= into.height) continue;
      const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const int px = left + static_cast<int>(column);
        if (px < 0 || px >= into.width) continue;
        // One-bit rows hold eight pixels per byte, leftmost in the highest bit: column 10 is bit 5
        // of byte 1.
        const std::uint8_t value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                       ? ((source[column >> 3] >> (7 - (column & 7))) & 1 ? 255 : 0)
                                       : source[column];
        std::uint8_t& target = into.coverage[static_cast<size_t>(py) * into.width + px];
        // The larger value wins, so overlapping glyphs do not erase each other.
        target = std::max(target, value);
      }
    }
    x += CeilPixels(slot->advance.x);
  }
  // Runs after the glyphs, when x has reached the end of the text and startX to x is the full
  // width of the lines.
  for (int line = 0; line < 2; ++line) {
    const bool wanted = line == 0 ? impl_->request.underline : impl_->request.strikeOut;
    if (!wanted) continue;
    const int top = line == 0 ? impl_->underlineTop : impl_->strikeTop;
    const int height = line == 0 ? impl_->underlineHeight : impl_->strikeHeight;
    for (int row = 0; row < height; ++row) fillRow(startX, x, y + top + row);
  }
}

}  // namespace Platform
