/*
 * Loads one picture into m_Image and draws it through the CDC given by the caller. The drawing
 * methods differ in the blend mode they pass on, and they return false without drawing when the
 * context is null or no picture is loaded.
 */
#include "CBitImage.h"

#include "CGameResource.h"

bool CBitImage::LoadFromResource(HINSTANCE, UINT resourceID) {
  return LoadImageFile(CGameResource::FindBitmap(resourceID), "bitmap" + std::to_string(resourceID));
}

bool CBitImage::LoadImageFile(const std::string& path, const std::string& name) {
  // The old picture goes first, so a failed load does not leave it to be drawn under the new
  // number.
  m_Image.Destroy();
  return m_Image.LoadFile(path, name);
}

bool CBitImage::BitBlt(CDC* dc, INT x, INT y, INT cx, INT cy, INT xSrc, INT ySrc) const {
  if (dc == nullptr || IsNull()) return false;
  dc->DrawImage(m_Image, x, y, cx, cy, xSrc, ySrc, BlendMode::Copy);
  return true;
}

bool CBitImage::BitBlt(CDC* dc, INT x, INT y) const { return BitBlt(dc, x, y, GetWidth(), GetHeight(), 0, 0); }

bool CBitImage::StretchBlt(CDC* dc, INT x, INT y, INT cx, INT cy, INT xSrc, INT ySrc, INT cxSrc, INT cySrc,
                           bool halfTone) const {
  if (dc == nullptr || IsNull()) return false;
  dc->StretchImage(m_Image, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, halfTone ? BlendMode::HalfTone : BlendMode::Copy);
  return true;
}

bool CBitImage::TransDrawImage(CDC* dc, INT x, INT y, INT cx, INT cy, INT xSrc, INT ySrc, COLORREF key) const {
  if (dc == nullptr || IsNull()) return false;
  dc->DrawImage(m_Image, x, y, cx, cy, xSrc, ySrc, BlendMode::ColourKey, key);
  return true;
}
