/*
 * Draws text through a CDC with a font and colour that last for one call only. The static calls
 * build a temporary font object and end in DrawText, which swaps its settings into the context and
 * restores the old ones.
 */
#include "CDFontEx.h"

CDFontEx::CDFontEx(int size, int weight, const std::u16string& face) { CreateFont(size, weight, face); }

void CDFontEx::CreateFont(int size, int weight, const std::u16string& face) {
  m_Font.face = face;
  // A weight of zero or less becomes 400, the normal weight.
  m_Font.height = size;
  m_Font.weight = weight > 0 ? weight : 400;
}

bool CDFontEx::DrawTextW(CWnd*, CDC* dc, int size, int weight, const std::u16string& text, int x, int y,
                         COLORREF colour, UINT format) {
  if (dc == nullptr) return false;
  CDFontEx font(size, weight);
  // The extent depends on the selected font, so this one goes in just for measuring.
  FrameFont old = dc->SelectFont(font.m_Font);
  SIZE extent = dc->GetTextExtent(text);
  dc->SelectFont(old);
  int left = x;
  // With a text 80 wide and x = 100, DT_CENTER starts it at 60 and DT_RIGHT at 20. DT_CENTER wins
  // when both are set.
  if (format & DT_CENTER)
    left = x - extent.cx / 2;
  else if (format & DT_RIGHT)
    left = x - extent.cx;
  const int top = (format & DT_VCENTER) ? y - extent.cy / 2 : y;
  // The box is the text's own extent: nothing is cut from its end.
  RECT rect{left, top, left + extent.cx, top + extent.cy};
  // Alignment is already worked into the box, so those flags are removed.
  return font.DrawText(dc, text, &rect, colour,
                       (format & ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_END_ELLIPSIS)) | DT_SINGLELINE | DT_NOCLIP);
}

bool CDFontEx::DrawTextW(CWnd*, CDC* dc, int size, int weight, const std::u16string& text, RECT* rect,
                         COLORREF colour, UINT format) {
  CDFontEx font(size, weight);
  return font.DrawText(dc, text, rect, colour, format);
}

bool CDFontEx::DrawText(CDC* dc, const std::u16string& text, RECT* rect, COLORREF colour, UINT format) const {
  if (dc == nullptr || rect == nullptr) return false;
  FrameFont old = dc->SelectFont(m_Font);
  COLORREF oldColour = dc->SetTextColor(colour);
  int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->DrawText(text, rect, format);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldColour);
  dc->SelectFont(old);
  return true;
}
