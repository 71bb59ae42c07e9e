// The rules: one picture shown modally beside the parent's top-left corner, with
// a close button (a picture of four frames: normal, hovered, ...) in its top
// right corner that lights up under the mouse; a click on it closes with OK.
// Threads: the user-interface thread.
#pragma once

#include "CDialog.h"
#include "CPngImage.h"
#include "FrameImage.h"

class CDlgHelp : public CDialog {
 public:
  explicit CDlgHelp(CWnd* parent);
  ~CDlgHelp() override;

  const RECT& GetCloseRect() const { return m_rcClose; }
  bool IsHover() const { return m_bHover; }
  // The dialog drawn now into its memory picture, as a paint does.
  const FrameImage& PaintNow();

 protected:
  BOOL OnInitDialog() override;
  // WM_MOUSEMOVE and WM_LBUTTONUP in client coordinates.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  class Surface;
  bool InClose(POINT point) const;

  CWnd* m_pParent;
  CPngImage m_ImageHelp, m_ImageClose;
  RECT m_rcClose{};
  bool m_bHover = false;
  FrameImage m_Buffer;
};
