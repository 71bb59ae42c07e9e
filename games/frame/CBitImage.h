// A bitmap of the game's data folder, by resource number ("bitmap/<id>.bmp"),
// drawn opaque, stretched or with a transparent key colour. Threads: the
// user-interface thread.
#pragma once

#include "CDC.h"
#include "FrameImage.h"

class CBitImage {
 public:
  bool LoadFromResource(HINSTANCE module, UINT resourceID);
  bool LoadImageFile(const std::string& path, const std::string& name);
  void Destroy() { m_Image.Destroy(); }
  bool IsNull() const { return m_Image.IsNull(); }
  INT GetWidth() const { return m_Image.GetWidth(); }
  INT GetHeight() const { return m_Image.GetHeight(); }
  // What the skinned controls keep: the picture itself (null when not loaded).
  const FrameImage* GetBitmapHandle() const { return IsNull() ? nullptr : &m_Image; }
  const FrameImage& GetImage() const { return m_Image; }

  bool BitBlt(CDC* dc, INT x, INT y, INT cx, INT cy, INT xSrc, INT ySrc) const;
  bool BitBlt(CDC* dc, INT x, INT y) const;
  bool StretchBlt(CDC* dc, INT x, INT y, INT cx, INT cy, INT xSrc, INT ySrc, INT cxSrc, INT cySrc,
                  bool halfTone = false) const;
  bool TransDrawImage(CDC* dc, INT x, INT y, INT cx, INT cy, INT xSrc, INT ySrc, COLORREF key) const;

 private:
  FrameImage m_Image;
};
