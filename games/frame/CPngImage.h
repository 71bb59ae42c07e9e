// A PNG picture of the game's data folder, by resource name, drawn with its
// alpha. Threads: the user-interface thread.
#pragma once

#include "CDC.h"
#include "FrameImage.h"

class CPngImage {
 public:
  // The name with or without ".png", looked up without regard to case.
  bool LoadImage(HINSTANCE module, const WCHAR* resourceName);
  bool LoadImageFile(const std::string& path, const std::string& name);
  bool DestroyImage();
  bool IsNull() const { return m_Image.IsNull(); }
  INT GetWidth() const { return m_Image.GetWidth(); }
  INT GetHeight() const { return m_Image.GetHeight(); }
  const FrameImage& GetImage() const { return m_Image; }

  bool DrawImage(CDC* dc, INT x, INT y) const;
  // A part of the picture at its own size.
  bool DrawImage(CDC* dc, INT x, INT y, INT cx, INT cy, INT xSrc, INT ySrc) const;
  // A part of the picture stretched into the destination.
  bool DrawImage(CDC* dc, INT x, INT y, INT cx, INT cy, INT xSrc, INT ySrc, INT cxSrc, INT cySrc) const;

 private:
  FrameImage m_Image;
};
