// A textured rectangle drawn through the engine as one quad. Holds one engine reference;
// the texture belongs to whoever loaded it. Used on the engine's thread.
#pragma once

#include "HGE.h"

class hgeSprite {
 public:
  hgeSprite(HTEXTURE tex, float x, float y, float w, float h);
  hgeSprite(const hgeSprite& spr);
  // The engine is one object per process, so the reference held stays valid.
  hgeSprite& operator=(const hgeSprite& spr) = default;
  ~hgeSprite();

  void Render(float x, float y);
  // rot in radians; a vscale of 0 means the same as hscale.
  void RenderTransformed(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f);
  void RenderBetween(float x1, float y1, float x2, float y2);

  void SetTexture(HTEXTURE tex);
  void SetSourceRect(float x, float y, float w, float h, bool adjust = true);
  void SetColor(DWORD col, int i = -1);
  void SetDepth(float z, int i = -1);
  void SetBlendMode(int blend) { quad.blend = blend; }
  void SetHotSpot(float x, float y) { hotX = x; hotY = y; }
  void SetMirror(bool bX, bool bY, bool bHotSpot = false);

  HTEXTURE GetTexture() const { return quad.tex; }
  void GetSourceRect(float* x, float* y, float* w, float* h) const { *x = tx; *y = ty; *w = width; *h = height; }
  // Vertex i (0-3); 0 for another index.
  DWORD GetColor(int i = 0) const { return i >= 0 && i < 4 ? quad.v[i].col : 0; }
  float GetDepth(int i = 0) const { return i >= 0 && i < 4 ? quad.v[i].z : 0.0f; }
  int GetBlendMode() const { return quad.blend; }
  void GetAnchor(float* x, float* y) const { *x = hotX; *y = hotY; }
  void GetMirror(bool* bX, bool* bY) const { *bX = bXFlip; *bY = bYFlip; }
  float GetWidth() const { return width; }
  float GetHeight() const { return height; }
  // The texture's size as the engine reported it (1 x 1 without a texture, 0 for a
  // handle the engine does not know).
  float GetTextureWidth() const { return tex_width; }
  float GetTextureHeight() const { return tex_height; }

 protected:
  // Texture coordinates of the rectangle (x, y, w, h), unmirrored.
  void SetTexRect(float x, float y, float w, float h);
  // Mirrors the fresh texture coordinates again; the hot spot stays where it is.
  void ReapplyMirror();

  HGE* hge;
  hgeQuadData quad;
  float tx, ty, width, height;
  float tex_width, tex_height;
  float hotX, hotY;
  bool bXFlip, bYFlip, bHSFlip;
};
