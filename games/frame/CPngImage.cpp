/*
 * Loads a picture by resource name from the game's data folder and draws it whole, in part or
 * scaled; drawing returns false without a device context or a loaded picture.
 */
#include "CPngImage.h"

#include "CGameResource.h"
#include "text.h"

bool CPngImage::LoadImage(HINSTANCE, const WCHAR* resourceName) {
  if (resourceName == nullptr) return false;
  std::u16string name(resourceName);
  return LoadImageFile(CGameResource::FindImage(name), win32::Utf16ToUtf8(name));
}

bool CPngImage::LoadImageFile(const std::string& path, const std::string& name) {
  // Dropped first, so a failed load does not leave the old picture showing.
  m_Image.Destroy();
  return m_Image.LoadFile(path, name);
}

bool CPngImage::DestroyImage() {
  m_Image.Destroy();
  return true;
}

bool CPngImage::DrawImage(CDC* dc, INT x, INT y) const {
  if (dc == nullptr || IsNull()) return false;
  dc->DrawImage(m_Image, x, y);
  return true;
}

bool CPngImage::DrawImage(CDC* dc, INT x, INT y, INT cx, INT cy, INT xSrc, INT ySrc) const {
  if (dc == nullptr || IsNull()) return false;
  // One size serves source and target, so this copies a part unscaled; the longer overload
  // stretches.
  dc->DrawImage(m_Image, x, y, cx, cy, xSrc, ySrc);
  return true;
}

bool CPngImage::DrawImage(CDC* dc, INT x, INT y, INT cx, INT cy, INT xSrc, INT ySrc, INT cxSrc, INT cySrc) const {
  if (dc == nullptr || IsNull()) return false;
  dc->StretchImage(m_Image, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc);
  return true;
}
