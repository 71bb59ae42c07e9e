/*
 * Loads a font face from the engine's files or, failing that, straight from disk, and turns its
 * glyphs into textures on first use. Measuring and drawing both walk the text with NextChar and
 * advance by CharWidth, so unscaled text is drawn with the advances it was measured with.
 * GlyphIndex maps a character to a slot in glyphs_, and LoadGlyph fills that slot once. All glyphs
 * share one sprite, which carries the colour and depth.
 */
#include "hgeTrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <string>

#include "CEngineFiles.h"
#include "text.h"

struct hgeTrueTypeFont::FaceData {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

namespace {

std::string Gbk(const char* utf8) { return win32::Utf16ToGbk(win32::Utf8ToUtf16(utf8)); }

// The code point at text[i], stepping over a surrogate pair.
unsigned NextChar(const WCHAR* text, size_t& i) {
  // A lone surrogate is returned as it is, and the terminating zero fails the range test, so it is
  // never stepped over. For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
  unsigned c = text[i++];
  if (c >= 0xD800 && c < 0xDC00 && text[i] >= 0xDC00 && text[i] < 0xE000) c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
  return c;
}

}  // namespace

hgeTrueTypeFont::hgeTrueTypeFont(const char* filename, float size)
    : hge_(hgeCreate(HGE_VERSION)), ft_(std::make_unique<FaceData>()), size_(size) {
  const char* name = filename ? filename : "";
  if (FT_Init_FreeType(&ft_->library) != 0) ft_->library = nullptr;
  // Font files are never descrambled; the state stays as it is for other threads' reads.
  DWORD length = 0;
  void* bytes = nullptr;
  if (filename) {
    CEngineFiles::RawReads raw;
    bytes = hge_->File_Read(filename, &length);
  }
  if (bytes && length > 0) {
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    // FreeType reads from this memory for as long as the face exists, so the bytes are copied
    // before the engine's buffer is released.
    data_.assign(p, p + length);
    if (!ft_->library ||
        FT_New_Memory_Face(ft_->library, data_.data(), static_cast<FT_Long>(data_.size()), 0, &ft_->face) != 0) {
      ft_->face = nullptr;
      hge_->System_WriteLog(Gbk("从内存创建%s字体失败").c_str(), name);
    }
  } else if (bytes) {
    hge_->System_WriteLog(Gbk("%s字体创建失败").c_str(), name);
  } else if (filename) {
    // The engine found no such file, so FreeType opens the path itself, converted from GBK to
    // UTF-8 with forward slashes.
    std::string path = win32::Utf16ToUtf8(win32::GbkToUtf16(name));
    for (char& ch : path)
      if (ch == '\\') ch = '/';
    if (!ft_->library || FT_New_Face(ft_->library, path.c_str(), 0, &ft_->face) != 0) {
      ft_->face = nullptr;
      hge_->System_WriteLog(Gbk("%s字体创建失败").c_str(), name);
    }
  }
  if (bytes) hge_->File_Release(bytes);
  if (!ft_->face) data_.clear();
  face_ = ft_->face;
  // One slot per glyph, sized once, so the pointers LoadGlyph returns stay valid.
  if (ft_->face && ft_->face->num_glyphs > 0) glyphs_.resize(static_cast<size_t>(ft_->face->num_glyphs));
  sprite_ = std::make_unique<hgeSprite>(0, 0.0f, 0.0f, 0.0f, 0.0f);
  sprite_->SetColor(0xFFFFFFFF);
}

hgeTrueTypeFont::~hgeTrueTypeFont() {
  for (Glyph& g : glyphs_)
    if (g.tex) hge_->Texture_Release(g.tex);
  // The face goes before its library, and data_ outlives both as a member. The engine reference is
  // given back last, after the textures and the sprite.
  if (ft_->face) FT_Done_Face(ft_->face);
  if (ft_->library) FT_Done_FreeType(ft_->library);
  sprite_.reset();
  hge_->System_Release();
}

unsigned hgeTrueTypeFont::GlyphIndex(unsigned c) const {
  if (!ft_->face) return 0;
  const FT_UInt index = FT_Get_Char_Index(ft_->face, c);
  // Index 0 is FreeType's missing glyph; callers take it as nothing to draw.
  return index < glyphs_.size() ? index : 0;
}

hgeTrueTypeFont::Glyph* hgeTrueTypeFont::LoadGlyph(unsigned index) {
  if (!ft_->face || index == 0 || index >= glyphs_.size()) return nullptr;
  Glyph& g = glyphs_[index];
  if (g.tried) return &g;
  // Set before the work starts, so a glyph that fails is not tried again on every draw.
  g.tried = true;
  FT_Face face = ft_->face;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size_)) != 0) return &g;
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return &g;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return &g;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return &g;
  const FT_Bitmap& bm = face->glyph->bitmap;
  g.left = static_cast<float>(face->glyph->bitmap_left);
  g.top = static_cast<float>(face->glyph->bitmap_top);
  g.width = static_cast<float>(bm.width);
  g.height = static_cast<float>(bm.rows);
  if (g.tex) hge_->Texture_Release(g.tex);
  g.tex = 0;
  // A blank has no pixels and needs no texture.
  if (bm.width == 0 || bm.rows == 0 || !bm.buffer) return &g;
  g.tex = hge_->Texture_Make(static_cast<int>(bm.width), static_cast<int>(bm.rows));
  if (!g.tex) return &g;
  // Rows are this many texels apart in the texture but bm.pitch bytes apart in the bitmap, so each
  // side steps by its own distance.
  const int pitch = hge_->Texture_Width(g.tex);
  DWORD* px = hge_->Texture_LockPixels(g.tex, false, 0, 0, 0, 0);
  if (!px) return &g;
  for (unsigned y = 0; y < bm.rows; ++y) {
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    // Coverage becomes the alpha of a white texel: 0x80 gives 0x80FFFFFF, and 0 stays fully
    // transparent.
    for (unsigned x = 0; x < bm.width; ++x)
      px[static_cast<size_t>(y) * pitch + x] = row[x] ? (static_cast<DWORD>(row[x]) << 24) + 0xFFFFFFu : 0u;
  }
  hge_->Texture_UnlockPixels(g.tex);
  return &g;
}

// The advance is the right edge of the glyph's bitmap, not the font's own advance. Blanks and
// missing glyphs get the full size above code 8191 and half of it otherwise, with ties rounded to
// even by default: size 13 gives 6, size 15 gives 8.
float hgeTrueTypeFont::CharWidth(unsigned c) {
  const unsigned index = GlyphIndex(c);
  if (index) {
    const Glyph* g = LoadGlyph(index);
    if (g && g->left + g->width > 0.0f) return g->left + g->width;
  }
  if (c > 8191) return size_;
  return std::nearbyint(size_ * 0.5f);
}

void hgeTrueTypeFont::MeasureText(SIZE* out, const WCHAR* text) {
  if (!out) return;
  int width = 0;
  int height = static_cast<int>(size_);
  float line = 0.0f;
  for (size_t i = 0; text && text[i];) {
    const unsigned c = NextChar(text, i);
    if (c == 13 || c == 10) {
      height += static_cast<int>(lineSpacing_ + size_);
      width = std::max(width, static_cast<int>(line));
      line = 0.0f;
    } else {
      line += charSpacing_ + CharWidth(c);
    }
  }
  // The last line has no break after it, so it is compared here. Empty or null text measures 0
  // wide and one line high.
  out->cx = std::max(width, static_cast<int>(line));
  out->cy = height;
}

void hgeTrueTypeFont::RenderTextScaled(float x, float y, const WCHAR* text, float scale) {
  if (!ft_->face || !text) return;
  float penX = x, penY = y;
  for (size_t i = 0; text[i];) {
    const unsigned c = NextChar(text, i);
    if (c == 13 || c == 10) {
      penX = x;
      penY += (size_ + lineSpacing_) * scale;
      continue;
    }
    if (const unsigned index = GlyphIndex(c)) {
      const Glyph* g = LoadGlyph(index);
      if (g && g->tex) {
        sprite_->SetTexture(g->tex);
        sprite_->SetSourceRect(0.0f, 0.0f, g->width, g->height);
        // The baseline lies size_ below the pen and top counts upwards from it: at size 20, a
        // glyph with top 14 starts 6 pixels down.
        sprite_->RenderTransformed(penX + g->left * scale, penY + (size_ - g->top) * scale, 0.0f, scale, scale);
      }
    }
    penX += (CharWidth(c) + charSpacing_) * scale;
  }
}
