// The header of the owner-drawn list: column titles over a gradient that starts
// at (171, 199, 235) and darkens by 8 per pixel row (not below black), each title
// aligned by its column's code ('0' left, '1' centre, '2' right). Its height is
// the default height times a factor. Threads: the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "CDC.h"

class CHeaderCtrlCl {
 public:
  // format: LVCFMT_LEFT, LVCFMT_CENTER or LVCFMT_RIGHT.
  void AddColumn(const std::u16string& text, int format);
  int GetItemCount() const { return static_cast<int>(m_Texts.size()); }
  const std::u16string& GetItemText(int item) const { return m_Texts.at(static_cast<std::size_t>(item)); }
  const std::string& GetAlignCodes() const { return m_AlignCodes; }

  void SetHeightFactor(float factor) { m_fHeightFactor = factor; }
  // The header's height once laid out from the default height (0 hides it).
  int Layout(int defaultHeight) const;
  // The fill of a pixel row, counted from the top of an item.
  COLORREF GradientColour(int row) const;
  // The items side by side with the widths given, from the rectangle's left; the
  // part right of the last item gets the gradient too.
  void Paint(CDC* dc, const RECT& rect, const std::vector<int>& widths) const;

 private:
  void FillGradient(CDC* dc, const RECT& rect) const;

  std::vector<std::u16string> m_Texts;
  std::string m_AlignCodes;
  BYTE m_cbRed = 171, m_cbGreen = 199, m_cbBlue = 235;
  int m_nGradient = 8;
  float m_fHeightFactor = 1.0f;
  int m_nFontHeight = 15, m_nFontWidth = 0;
  COLORREF m_crText = RGB(0, 0, 0);
};
