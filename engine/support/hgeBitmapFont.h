// A font of up to 256 letter sprites cut from one texture, as a "[HGEFONT]" description
// file lists them. Owns its sprites and textures; holds one engine reference.
// Used on the engine's thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "HGE.h"
#include "hgeSprite.h"

enum : int { HGETEXT_LEFT = 0, HGETEXT_RIGHT = 1, HGETEXT_CENTER = 2 };

class hgeBitmapFont {
 public:
  explicit hgeBitmapFont(const char* filename, bool bMipmap = false);
  ~hgeBitmapFont();
  hgeBitmapFont(const hgeBitmapFont&) = delete;
  hgeBitmapFont& operator=(const hgeBitmapFont&) = delete;

  void SetColor(DWORD col);
  void SetDepth(float z);
  void SetBlendMode(int blend);
  void SetScale(float s) { fScale = s; }
  void SetProportion(float p) { fProportion = p; }
  void SetRotation(float r) { fRot = r; }
  void SetTracking(float t) { fTracking = t; }
  void SetSpacing(float s) { fSpacing = s; }

  DWORD GetColor() const { return dwCol; }
  float GetDepth() const { return fZ; }
  int GetBlendMode() const { return nBlend; }
  float GetScale() const { return fScale; }
  float GetProportion() const { return fProportion; }
  float GetRotation() const { return fRot; }
  float GetTracking() const { return fTracking; }
  float GetSpacing() const { return fSpacing; }
  float GetHeight() const { return fHeight; }
  HTEXTURE GetTexture() const { return hTexture; }
  hgeSprite* GetSprite(unsigned char chr) const { return letters[chr].get(); }
  float GetPreWidth(unsigned char chr) const { return pre[chr]; }
  float GetPostWidth(unsigned char chr) const { return post[chr]; }

  // Where each letter of an 8-bit text goes: lines break at '\n' and move down by
  // height * scale * spacing; letters the font lacks take no room.
  struct Place {
    unsigned char chr;
    float x, y;
  };
  std::vector<Place> Layout(float x, float y, int align, const char* text) const;
  void Render(float x, float y, int align, const char* text);
  // Width of the widest line, scaled.
  float GetStringWidth(const char* text) const;

 private:
  void Load(const char* filename, bool bMipmap);
  float LineWidth(const char* begin, const char* end) const;

  HGE* hge;
  HTEXTURE hTexture = 0;
  std::vector<HTEXTURE> older_;  // textures of earlier "Bitmap" lines, still under letters
  std::array<std::unique_ptr<hgeSprite>, 256> letters;
  std::array<float, 256> pre{};
  std::array<float, 256> post{};
  float fHeight = 0.0f;
  float fScale = 1.0f;
  float fProportion = 1.0f;
  float fRot = 0.0f;
  float fTracking = 0.0f;
  float fSpacing = 1.0f;
  DWORD dwCol = 0xFFFFFFFFu;
  float fZ = 0.5f;
  int nBlend = BLEND_DEFAULT;
};
