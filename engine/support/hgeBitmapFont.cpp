/*
 * Loads a bitmap font and sets text with it. The constructor reads the description and builds a
 * sprite for each listed letter; the setters for colour, depth and blending pass their value on to
 * these sprites. Layout turns text into letter positions using the current scale, spacing and
 * rotation, and Render draws a sprite at each of them. Bytes without a sprite are passed over in
 * measuring and layout alike, so the two agree.
 */
#include "hgeBitmapFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "FontDescription.h"

hgeBitmapFont::hgeBitmapFont(const char* filename, bool bMipmap) : hge(hgeCreate(HGE_VERSION)) {
  Load(filename, bMipmap);
}

hgeBitmapFont::~hgeBitmapFont() {
  // The sprites go before the textures they draw from, and the font's own engine reference goes
  // last because the releases above it still use the engine.
  for (auto& letter : letters) letter.reset();
  if (hTexture) hge->Texture_Release(hTexture);
  for (HTEXTURE tex : older_) hge->Texture_Release(tex);
  hge->System_Release();
}

void hgeBitmapFont::Load(const char* filename, bool bMipmap) {
  DWORD size = 0;
  void* data = hge->File_Read(filename, &size);
  if (data == nullptr) return;
  std::string text(static_cast<const char*>(data), size);
  hge->File_Release(data);
  // Drops whatever follows the first zero byte.
  text.resize(std::strlen(text.c_str()));

  FontDescription description;
  if (!description.Parse(text, filename)) {
    hge->System_WriteLog("Font %s has incorrect format.", filename);
    return;
  }
  for (const FontDescription::Line& line : description.Lines()) {
    if (line.kind == FontDescription::Line::Bitmap) {
      // an image path too long for the engine's files fails to load like a missing one
      HTEXTURE tex = hge->Texture_LoadImage(line.image.c_str(), 0, bMipmap);
      // Ends the load at this line; letters read before it stay usable.
      if (tex == 0) return;
      // Earlier letters still draw from the previous texture, so it is kept until the destructor.
      if (hTexture) older_.push_back(hTexture);
      hTexture = tex;
      continue;
    }
    // A letter draws from the latest image loaded above it. A code listed twice keeps its last
    // sprite.
    letters[line.code] = std::make_unique<hgeSprite>(hTexture, static_cast<float>(line.x),
                                                     static_cast<float>(line.y), static_cast<float>(line.width),
                                                     static_cast<float>(line.height));
    pre[line.code] = static_cast<float>(line.pre);
    post[line.code] = static_cast<float>(line.post);
    fHeight = std::max(fHeight, static_cast<float>(line.height));
  }
}

void hgeBitmapFont::SetColor(DWORD col) {
  dwCol = col;
  for (auto& letter : letters)
    if (letter) letter->SetColor(col);
}

void hgeBitmapFont::SetDepth(float z) {
  fZ = z;
  for (auto& letter : letters)
    if (letter) letter->SetDepth(z);
}

void hgeBitmapFont::SetBlendMode(int blend) {
  nBlend = blend;
  for (auto& letter : letters)
    if (letter) letter->SetBlendMode(blend);
}

float hgeBitmapFont::LineWidth(const char* begin, const char* end) const {
  float width = 0.0f;
  int count = 0;
  for (const char* p = begin; p < end; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!letters[c]) continue;
    width += (pre[c] + letters[c]->GetWidth() + post[c]) * fScale * fProportion;
    ++count;
  }
  // Tracking goes between letters only and is not scaled. Three letters of 12 with tracking 3 take
  // 36 + 6 = 42.
  if (count > 1) width += fTracking * static_cast<float>(count - 1);
  return width;
}

float hgeBitmapFont::GetStringWidth(const char* text) const {
  if (text == nullptr) return 0.0f;
  float widest = 0.0f;
  for (const char* line = text;;) {
    const char* end = std::strchr(line, '\n');
    if (end == nullptr) end = line + std::strlen(line);
    widest = std::max(widest, LineWidth(line, end));
    // Text that ends in '\n' has one last empty line, of width 0.
    if (*end == '\0') return widest;
    line = end + 1;
  }
}

std::vector<hgeBitmapFont::Place> hgeBitmapFont::Layout(float x, float y, int align, const char* text) const {
  std::vector<Place> places;
  if (text == nullptr) return places;
  const float c = std::cos(fRot), s = std::sin(fRot);
  const float lineStep = fHeight * fScale * fSpacing;
  int row = 0;
  for (const char* line = text;; ++row) {
    const char* end = std::strchr(line, '\n');
    if (end == nullptr) end = line + std::strlen(line);
    // Start of the line relative to x: for a width of 40 it is 0 for left, -40 for right and -20
    // for centre.
    float along = 0.0f;
    if (align == HGETEXT_RIGHT) along = -LineWidth(line, end);
    if (align == HGETEXT_CENTER) along = -LineWidth(line, end) / 2.0f;
    const float down = lineStep * static_cast<float>(row);
    bool first = true;
    for (const char* p = line; p < end; ++p) {
      const unsigned char chr = static_cast<unsigned char>(*p);
      if (!letters[chr]) continue;
      if (!first) along += fTracking;
      first = false;
      along += pre[chr] * fScale * fProportion;
      // The offset is turned about (x, y), so the whole block rotates as one. At a quarter turn,
      // 10 along the line becomes 10 down the screen.
      places.push_back({chr, x + along * c - down * s, y + along * s + down * c});
      along += (letters[chr]->GetWidth() + post[chr]) * fScale * fProportion;
    }
    if (*end == '\0') return places;
    line = end + 1;
  }
}

void hgeBitmapFont::Render(float x, float y, int align, const char* text) {
  // Layout returns only letters that have a sprite, so the pointer is never null here.
  for (const Place& place : Layout(x, y, align, text))
    letters[place.chr]->RenderTransformed(place.x, place.y, fRot, fScale * fProportion, fScale);
}
