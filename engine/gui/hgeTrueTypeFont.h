// Text in a TrueType font through FreeType: each glyph is rendered once into an engine
// texture of its own and drawn with one sprite. Texts are UTF-16. A font whose file could
// not be read or parsed stays an object without a face: it measures with the fallback
// advances and draws nothing. Holds one engine reference. Engine thread only.
#pragma once

#include <memory>
#include <vector>

#include "HGE.h"
#include "hgeSprite.h"

class hgeTrueTypeFont {
 public:
  // file: 8-bit engine path, read through the engine's files (never descrambled).
  hgeTrueTypeFont(const char* filename, float size);
  hgeTrueTypeFont(const hgeTrueTypeFont&) = delete;
  hgeTrueTypeFont& operator=(const hgeTrueTypeFont&) = delete;
  ~hgeTrueTypeFont();

  bool IsLoaded() const { return face_ != nullptr; }
  // Width of the widest line and height of all lines, in pixels.
  void MeasureText(SIZE* size, const WCHAR* text);
  // The advance of one character.
  float CharWidth(unsigned c);
  // Draws the text with its top-left corner at (x, y).
  void RenderText(float x, float y, const WCHAR* text) { RenderTextScaled(x, y, text, 1.0f); }
  // Glyphs and advances scaled around the top-left corner.
  void RenderTextScaled(float x, float y, const WCHAR* text, float scale);
  void SetDepth(float z) { sprite_->SetDepth(z); }
  float GetDepth() const { return sprite_->GetDepth(0); }
  void SetCharSpacing(float v) { charSpacing_ = v; }
  void SetLineSpacing(float v) { lineSpacing_ = v; }
  float GetCharSpacing() const { return charSpacing_; }
  float GetLineSpacing() const { return lineSpacing_; }
  void SetColor(DWORD col, int i = -1) { sprite_->SetColor(col, i); }
  DWORD GetColor(int i = 0) const { return sprite_->GetColor(i); }
  float GetPixelSize() const { return size_; }

 private:
  struct Glyph {
    float left = 0, top = 0, width = 0, height = 0;
    HTEXTURE tex = 0;
    bool tried = false;  // rendered once already (an empty glyph has no texture)
  };
  struct FaceData;

  unsigned GlyphIndex(unsigned c) const;
  Glyph* LoadGlyph(unsigned index);

  HGE* hge_;
  std::unique_ptr<FaceData> ft_;
  void* face_ = nullptr;  // FT_Face when loaded
  std::vector<unsigned char> data_;
  std::vector<Glyph> glyphs_;
  float charSpacing_ = 0.0f, lineSpacing_ = 0.0f, size_ = 0.0f;
  std::unique_ptr<hgeSprite> sprite_;
};
