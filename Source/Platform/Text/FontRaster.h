// Text rasterization for glyph atlases, in place of a memory device context with a selected
// font: a face is found by family name through fontconfig and drawn with FreeType into an 8-bit
// coverage bitmap, with the cell metrics (advance and ascent plus descent) that atlas layouts use.
// Characters are Latin-1 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

struct FontRequest {
  std::string family;    // "Arial" resolves to a metric-compatible face where one is installed
  int pixelHeight = 16;  // em height in pixels
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool antialiased = true;  // false: one-bit coverage (0 or 255)
};

// Row-major coverage, 0 (none) to 255 (full), top row first.
struct CoverageBitmap {
  CoverageBitmap(int width, int height)
      : width(width), height(height), coverage(static_cast<size_t>(width) * height, 0) {}
  int width;
  int height;
  std::vector<std::uint8_t> coverage;
};

// The font file and face index fontconfig picks for a family, weight and slant; none when
// fontconfig knows no face at all.
struct FontFile {
  std::string path;
  int index = 0;
};
std::optional<FontFile> FindFontFile(const std::string& family, bool bold, bool italic);

class FontRaster {
 public:
  // None when no face can be found or opened, or the height is not positive.
  static std::unique_ptr<FontRaster> Open(const FontRequest& request);
  ~FontRaster();
  FontRaster(const FontRaster&) = delete;
  FontRaster& operator=(const FontRaster&) = delete;

  struct Extent {
    int cx = 0;  // the sum of the advances
    int cy = 0;  // the cell height: ascent plus descent
  };
  Extent TextExtent(std::string_view text) const;
  // Draws the text with its first cell's top-left corner at (x, y); parts outside are clipped.
  void DrawText(std::string_view text, int x, int y, CoverageBitmap& into) const;
  // The family name of the face that was opened.
  std::string FamilyName() const;

 private:
  struct Impl;
  explicit FontRaster(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace Platform
