// The view's read-only message box: a rich text box without system scroll
// bars, with its own painted bar beside it; typing changes nothing.
// Threads: the user-interface thread.
#pragma once

#include "CRichEditCtrl.h"
#include "CSkinVerticleScrollbar.h"
#include "DrawCanvas.h"

class CMyEdit : public CRichEditCtrl, public IVerticleScrollOwner {
 public:
  CMyEdit();
  ~CMyEdit() override;
  // The box and, beside it, its bar (both children of the parent).
  BOOL Create(const RECT& rect, CWnd* parent);

  void SetTextColour(COLORREF colour);
  COLORREF GetTextColour() const { return m_crText; }
  void SetFontFrom(const FrameFont& font);
  // The bar's place for a view of the size.
  void PlaceScrollBar(int viewWidth, int viewHeight);
  CSkinVerticleScrollbar& GetScrollBar() { return m_VScroll; }

  int GetScrollPos() override;
  int GetScrollLimit() override;
  void SendVScroll(WORD code) override;

 private:
  CSkinVerticleScrollbar m_VScroll;
  COLORREF m_crText;
  COLORREF m_crBack;
  FrameFont m_Font;
};
