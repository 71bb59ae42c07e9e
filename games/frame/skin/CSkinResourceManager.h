// The skin library's shared look: the default font and the colours skinned
// dialogs and buttons start from.
#pragma once

#include "DrawCanvas.h"

struct tagSkinAttribute {
  COLORREF crBackGround = RGB(244, 236, 222);
  COLORREF crTextColor = RGB(10, 10, 10);
  COLORREF crEditBackGround = RGB(255, 255, 255);
  COLORREF crTitleBack = RGB(150, 92, 40);
  COLORREF crTitleText = RGB(255, 255, 255);
};

class CSkinResourceManager {
 public:
  static CSkinResourceManager* GetInstance();
  // The font of skinned windows (a 12-pixel Song face).
  static const FrameFont& GetDefaultFont();
  const tagSkinAttribute& GetSkinAttribute() const { return m_Attribute; }

 private:
  tagSkinAttribute m_Attribute;
};
