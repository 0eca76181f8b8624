// Fonts: a glyph atlas rasterized once from a font face (Platform/Text) into a texture of the
// texture manager, and text drawn from it as quads in the GUI's 0-100 plane at depth 50, with
// inline color tags "<#RRGGBB>". The font list holds the fonts by index and draws with
// alignment. Text quads go through the GUI's quad batch, one draw call per run of one atlas.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TVantor3D_QuadBatch;
class TVantor3D_StaticTexture;
class TVantor3D_Textures;

// Bits of a font's flags.
enum TVantor3D_FontFlag {
  ffBold = 1,
  ffItalic = 2,
  ffUnderline = 4,
  ffStrikeOut = 8,
  ffDefaultQuality = 16,  // one-bit coverage instead of antialiased
  ffFixedCells = 32,      // every glyph gets the extent of "W"
};

struct TVantor3D_Glyph {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;  // atlas rectangle, 0-1
  float Aspect = 0;                                // glyph width / height in texels
};

class TVantor3D_Font {
 public:
  void SetTextures(TVantor3D_Textures* textures) { textures_ = textures; }
  void Build(const std::string& face, const std::string& glyphSet, int size, int flags);
  void BuildAtlas(const std::string& face, const std::string& glyphSet, int size, int flags,
                  TVantor3D_StaticTexture& texture);
  void BuildCharIndex();
  // Queues the text's glyphs; the text's top-left is (x, y) in GUI units, size its height.
  // Throws EVantor3DConvertError at a color tag whose digits are not hexadecimal.
  void DrawText(TVantor3D_QuadBatch& batch, std::string_view text, float x, float y, float size,
                float horizontalFactor) const;
  // The advance of the text in GUI units, color tags left out.
  float TextWidth(std::string_view text, float size) const;
  // A whole tag "<#RRGGBB>"; throws EVantor3DConvertError when the six are not hexadecimal.
  static bool ParseColourTag(std::string_view text, int& red, int& green, int& blue);
  // The square atlas edge for a set of glyphCount characters before the device limit.
  static int AtlasSize(int glyphCount, int size, int flags);

  std::array<TVantor3D_Glyph, 256> Glyphs{};
  std::array<std::array<std::int32_t, 2>, 256> GlyphPos{};
  std::array<std::int32_t, 256> CharIndex{};
  std::string GlyphSet;
  std::int32_t TexHeight = 0;
  std::int32_t TexWidth = 0;
  float TextureScale = 1;
  std::int32_t RefWidth = 0;
  std::int32_t RefHeight = 0;
  bool Valid = false;
  std::string TextureName;
  std::int32_t TextureHandle = -1;

 private:
  // Calls visit(c) for every text character and color(r, g, b) for every tag, in order.
  template <typename Visit, typename Color>
  static void Scan(std::string_view text, Visit&& visit, Color&& color);

  TVantor3D_Textures* textures_ = nullptr;
};

class TVantor3D_FontList {
 public:
  void SetTextures(TVantor3D_Textures* textures) { textures_ = textures; }
  void SetBatch(TVantor3D_QuadBatch* batch) { batch_ = batch; }
  int AddFont(const std::string& face, const std::string& glyphSet, int size, int flags);
  void ClearFonts() { fonts_.clear(); }
  // Alignment 1 centers x on the text's width, 2 centers y on its height, 3 both; spare is not
  // read. Errors end the call silently.
  void DrawText(int index, std::string_view text, float x, float y, float size, float spare,
                int alignment);
  // None for an index outside the list.
  TVantor3D_Font* Font(int index) const;
  int Count() const { return static_cast<int>(fonts_.size()); }

 private:
  TVantor3D_Textures* textures_ = nullptr;
  TVantor3D_QuadBatch* batch_ = nullptr;
  std::vector<std::unique_ptr<TVantor3D_Font>> fonts_;
};

// The default font's characters: the blank to the tilde.
std::string PrintableAsciiGlyphSet();
