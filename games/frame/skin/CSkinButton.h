// A push button drawn from a strip of four equal frames side by side: normal,
// pressed, hovered, disabled. Without a picture it is a plain button.
// Threads: the user-interface thread.
#pragma once

#include <memory>

#include "CButton.h"
#include "FrameImage.h"

class CSkinButton : public CButton {
 public:
  CSkinButton();
  ~CSkinButton() override;

  // The strip as a bitmap of the game's data folder, or a PNG by name.
  bool SetButtonImage(UINT bitmapID, HINSTANCE module, bool expandImage);
  bool SetButtonImage(const WCHAR* pngName, HINSTANCE module, bool expandImage);
  bool SetButtonImage(const FrameImage& strip);
  const FrameImage& GetButtonImage() const { return m_Image; }
  // The frame shown now (0 normal, 1 pressed, 2 hovered, 3 disabled).
  int GetShownFrame() const;

 protected:
  void PreSubclassWindow() override;

 private:
  class Painter;
  FrameImage m_Image;
  std::unique_ptr<Painter> m_pPainter;
};
