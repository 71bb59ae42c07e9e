/*
 * Keeps column titles with their alignment codes and paints them as a strip over a darkening
 * gradient. AddColumn grows both stores together, so one index serves a title and its code. Layout
 * only computes the strip's height; the caller builds the rectangle from it and hands Paint the
 * column widths.
 */
#include "CHeaderCtrlCl.h"

#include <algorithm>

#include "DrawCanvas.h"
#include "uitypes.h"

namespace {

char AlignCode(int format) {
  if (format == LVCFMT_CENTER) return '1';
  if (format == LVCFMT_RIGHT) return '2';
  return '0';
}

}  // namespace

void CHeaderCtrlCl::AddColumn(const std::u16string& text, int format) {
  m_Texts.push_back(text);
  m_AlignCodes += AlignCode(format);
}

int CHeaderCtrlCl::Layout(int defaultHeight) const {
  // The product is cut to a whole number: 21 at a factor of 1.5 gives 31. A negative factor gives
  // 0.
  return std::max(0, static_cast<int>(static_cast<float>(defaultHeight) * m_fHeightFactor));
}

COLORREF CHeaderCtrlCl::GradientColour(int row) const {
  // Each channel stops at 0 by itself: at row 22 red is 0 (171 - 176) while green is still 23 and
  // blue 59.
  auto fall = [&](BYTE start) { return static_cast<BYTE>(std::max(0, start - m_nGradient * row)); };
  return RGB(fall(m_cbRed), fall(m_cbGreen), fall(m_cbBlue));
}

void CHeaderCtrlCl::FillGradient(CDC* dc, const RECT& rect) const {
  for (int y = rect.top; y < rect.bottom; ++y)
    dc->FillSolidRect(rect.left, y, rect.right - rect.left, 1, GradientColour(y - rect.top));
}

void CHeaderCtrlCl::Paint(CDC* dc, const RECT& rect, const std::vector<int>& widths) const {
  if (dc == nullptr || rect.bottom <= rect.top) return;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(m_crText);
  FrameFont font;
  font.face = u"宋体";
  font.height = m_nFontHeight;
  const FrameFont oldFont = dc->SelectFont(font);
  int x = rect.left;
  for (int i = 0; i < GetItemCount() && i < static_cast<int>(widths.size()); ++i) {
    RECT item{x, rect.top, x + widths[static_cast<std::size_t>(i)], rect.bottom};
    // Filled before the inset below narrows item, so the gradient covers the column's full width.
    FillGradient(dc, item);
    UINT format = DT_SINGLELINE | DT_VCENTER;
    switch (m_AlignCodes[static_cast<std::size_t>(i)]) {
      case '1': format |= DT_CENTER; break;
      case '2':
        format |= DT_RIGHT;
        item.right -= 3;
        break;
      default: item.left += 3; break;
    }
    dc->DrawText(m_Texts[static_cast<std::size_t>(i)], &item, format);
    x += widths[static_cast<std::size_t>(i)];
  }
  if (x < rect.right) FillGradient(dc, RECT{x, rect.top, rect.right, rect.bottom});
  dc->SelectFont(oldFont);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
}
