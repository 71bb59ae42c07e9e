/*
 * Draws a textured rectangle from one stored quad whose corners run top left, top right, bottom
 * right, bottom left. The setters keep texture coordinates, colour and depth in the quad, while
 * each render call writes fresh corner positions and then submits it. SetTexRect writes unmirrored
 * coordinates, so a caller that may have a mirror set must follow it with ReapplyMirror.
 */
#include "hgeSprite.h"

#include <cmath>
#include <utility>

namespace {
void TextureSize(HGE* hge, HTEXTURE tex, float& w, float& h) {
  if (tex) {
    w = static_cast<float>(hge->Texture_Width(tex));
    h = static_cast<float>(hge->Texture_Height(tex));
  } else {
    // Without a texture the size counts as 1 by 1, so dividing by it is harmless.
    w = 1.0f;
    h = 1.0f;
  }
}
void SwapTex(hgeVertexData& a, hgeVertexData& b) {
  std::swap(a.tx, b.tx);
  std::swap(a.ty, b.ty);
}
}  // namespace

hgeSprite::hgeSprite(HTEXTURE tex, float x, float y, float w, float h)
    : hge(hgeCreate(HGE_VERSION)), quad{}, tx(x), ty(y), width(w), height(h),
      tex_width(1.0f), tex_height(1.0f), hotX(0), hotY(0), bXFlip(false), bYFlip(false), bHSFlip(false) {
  // Must come before SetTexRect, which divides by these sizes.
  TextureSize(hge, tex, tex_width, tex_height);
  quad.tex = tex;
  quad.blend = BLEND_DEFAULT;
  for (hgeVertexData& v : quad.v) {
    v.z = 0.5f;
    v.col = 0xFFFFFFFF;
  }
  SetTexRect(x, y, w, h);
}

// The copy takes an engine reference of its own, since each destructor releases one.
hgeSprite::hgeSprite(const hgeSprite& spr)
    : hge(hgeCreate(HGE_VERSION)), quad(spr.quad), tx(spr.tx), ty(spr.ty), width(spr.width),
      height(spr.height), tex_width(spr.tex_width), tex_height(spr.tex_height), hotX(spr.hotX),
      hotY(spr.hotY), bXFlip(spr.bXFlip), bYFlip(spr.bYFlip), bHSFlip(spr.bHSFlip) {}

hgeSprite::~hgeSprite() {
  if (hge) hge->System_Release();
}

void hgeSprite::SetTexRect(float x, float y, float w, float h) {
  // A texture the engine reports as empty maps like no texture: the coordinates stay finite.
  const float tw = tex_width > 0.0f ? tex_width : 1.0f, th = tex_height > 0.0f ? tex_height : 1.0f;
  // Texels become fractions of the texture: x 32 and width 64 on a 256 wide texture give 0.125 to
  // 0.375.
  float u1 = x / tw, v1 = y / th;
  float u2 = (x + w) / tw, v2 = (y + h) / th;
  quad.v[0].tx = u1; quad.v[0].ty = v1;
  quad.v[1].tx = u2; quad.v[1].ty = v1;
  quad.v[2].tx = u2; quad.v[2].ty = v2;
  quad.v[3].tx = u1; quad.v[3].ty = v2;
}

void hgeSprite::ReapplyMirror() {
  bool x = bXFlip, y = bYFlip, hs = bHSFlip;
  // The flags are cleared without swapping because the coordinates were just written unmirrored.
  // SetMirror then sees a difference and swaps them, and with both flags clear it leaves the hot
  // spot alone.
  bXFlip = bYFlip = false;
  SetMirror(x, y, hs);
}

void hgeSprite::Render(float x, float y) {
  float x1 = x - hotX, y1 = y - hotY;
  float x2 = x1 + width, y2 = y1 + height;
  quad.v[0].x = x1; quad.v[0].y = y1;
  quad.v[1].x = x2; quad.v[1].y = y1;
  quad.v[2].x = x2; quad.v[2].y = y2;
  quad.v[3].x = x1; quad.v[3].y = y2;
  hge->Gfx_DrawQuad(&quad);
}

void hgeSprite::RenderTransformed(float x, float y, float rot, float hscale, float vscale) {
  // A vertical scale of 0 means the same as the horizontal one.
  if (vscale == 0.0f) vscale = hscale;
  // Corners are measured from the hot spot, so scaling and rotation work around it and it lands on
  // (x, y). Width 32, hotX 16 and scale 2 give -32 to 32.
  const float cx1 = -hotX * hscale, cy1 = -hotY * vscale;
  const float cx2 = (width - hotX) * hscale, cy2 = (height - hotY) * vscale;
  const float cx[4] = {cx1, cx2, cx2, cx1};
  const float cy[4] = {cy1, cy1, cy2, cy2};
  if (rot != 0.0f) {
    const float c = static_cast<float>(std::cos(static_cast<double>(rot)));
    const float s = static_cast<float>(std::sin(static_cast<double>(rot)));
    for (int i = 0; i < 4; ++i) {
      quad.v[i].x = cx[i] * c - cy[i] * s + x;
      quad.v[i].y = cx[i] * s + cy[i] * c + y;
    }
  } else {
    for (int i = 0; i < 4; ++i) {
      quad.v[i].x = cx[i] + x;
      quad.v[i].y = cy[i] + y;
    }
  }
  hge->Gfx_DrawQuad(&quad);
}

// Stretches the image over the given corners; neither the hot spot nor the sprite's size plays a
// part.
void hgeSprite::RenderBetween(float x1, float y1, float x2, float y2) {
  quad.v[0].x = x1; quad.v[0].y = y1;
  quad.v[1].x = x2; quad.v[1].y = y1;
  quad.v[2].x = x2; quad.v[2].y = y2;
  quad.v[3].x = x1; quad.v[3].y = y2;
  hge->Gfx_DrawQuad(&quad);
}

void hgeSprite::SetTexture(HTEXTURE tex) {
  quad.tex = tex;
  float w, h;
  TextureSize(hge, tex, w, h);
  if (w == tex_width && h == tex_height) return;
  // A texture the engine reports as 0 wide keeps the old coordinates rather than dividing by 0.
  if (w <= 0.0f || h <= 0.0f) return;
  if (tex_width <= 0.0f || tex_height <= 0.0f) {
    // Built on an unknown texture: the coordinates are made afresh from the source rectangle.
    tex_width = w;
    tex_height = h;
    SetTexRect(tx, ty, width, height);
    ReapplyMirror();
    return;
  }
  // Rescales so that the same texels stay selected: 0.5 on a 128 wide texture becomes 0.25 on a
  // 256 wide one. Corners 0 and 2 are opposite even when mirrored, so the mirroring survives.
  const float u1 = quad.v[0].tx * tex_width / w, v1 = quad.v[0].ty * tex_height / h;
  const float u2 = quad.v[2].tx * tex_width / w, v2 = quad.v[2].ty * tex_height / h;
  quad.v[0].tx = u1; quad.v[0].ty = v1;
  quad.v[1].tx = u2; quad.v[1].ty = v1;
  quad.v[2].tx = u2; quad.v[2].ty = v2;
  quad.v[3].tx = u1; quad.v[3].ty = v2;
  tex_width = w;
  tex_height = h;
}

void hgeSprite::SetSourceRect(float x, float y, float w, float h, bool adjust) {
  tx = x;
  ty = y;
  // Without adjust the drawn size stays as it was, and Render stretches the new source area to it.
  if (adjust) {
    width = w;
    height = h;
  }
  SetTexRect(x, y, w, h);
  ReapplyMirror();
}

void hgeSprite::SetColor(DWORD col, int i) {
  // -1 sets all four corners; other values outside 0 to 3 are ignored.
  if (i == -1) {
    for (hgeVertexData& v : quad.v) v.col = col;
  } else if (i >= 0 && i < 4) {
    quad.v[i].col = col;
  }
}

void hgeSprite::SetDepth(float z, int i) {
  if (i == -1) {
    for (hgeVertexData& v : quad.v) v.z = z;
  } else if (i >= 0 && i < 4) {
    quad.v[i].z = z;
  }
}

void hgeSprite::SetMirror(bool bX, bool bY, bool bHotSpot) {
  // The hot spot is tested against the flags as they stand before this call.
  if (bHSFlip) {
    if (bXFlip) hotX = width - hotX;
    if (bYFlip) hotY = height - hotY;
  }
  bHSFlip = bHotSpot;
  if (bHSFlip) {
    if (bXFlip) hotX = width - hotX;
    if (bYFlip) hotY = height - hotY;
  }
  // Swaps only when the flag changes, so asking for the same mirroring twice does not undo it.
  if (bX != bXFlip) {
    SwapTex(quad.v[0], quad.v[1]);
    SwapTex(quad.v[3], quad.v[2]);
    bXFlip = !bXFlip;
  }
  if (bY != bYFlip) {
    SwapTex(quad.v[0], quad.v[3]);
    SwapTex(quad.v[1], quad.v[2]);
    bYFlip = !bYFlip;
  }
}
