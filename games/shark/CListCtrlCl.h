// The owner-drawn report list: rows of cell texts under a CHeaderCtrlCl, each
// row drawn cell by cell in the list's text colour and "宋体" at its font size,
// aligned as its column, the first column ending in an ellipsis when it does
// not fit; the background is bitmap 202 from the top-left, unscaled.
// Threads: the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "CBitImage.h"
#include "CDC.h"
#include "CHeaderCtrlCl.h"

class CListCtrlCl {
 public:
  static constexpr UINT IDB_BACKGROUND = 202;
  static constexpr int kDefaultRowHeight = 16, kDefaultHeaderHeight = 20;

  // Appends the column (the index is where the list puts it: at the end).
  int InsertColumn(int index, const WCHAR* heading, int format, int width);
  int GetColumnCount() const { return static_cast<int>(m_Widths.size()); }
  // The new row's index (clamped to the end).
  int InsertItem(int index, const std::u16string& text);
  bool SetItemText(int item, int subItem, const std::u16string& text);
  std::u16string GetItemText(int item, int subItem) const;
  int GetItemCount() const { return static_cast<int>(m_Rows.size()); }
  bool DeleteItem(int item);
  void DeleteAllItems() { m_Rows.clear(); }
  // The first row after start (-1: from the top) whose first cell is the text, or -1.
  int FindItem(const std::u16string& text, int start = -1) const;

  // 0: the default row height.
  void SetRowHeight(int height) { m_nRowHeight = height; }
  int GetRowHeight() const { return m_nRowHeight > 0 ? m_nRowHeight : kDefaultRowHeight; }
  void SetListTextColor(COLORREF colour) { m_crText = colour; }
  COLORREF GetListTextColor() const { return m_crText; }
  void SetFontSize(int height, int width);
  void SetHeaderHeightFactor(float factor) { m_Header.SetHeightFactor(factor); }
  const CHeaderCtrlCl& GetHeader() const { return m_Header; }

  bool LoadBackground() { return m_Background.LoadFromResource(nullptr, IDB_BACKGROUND); }
  // One row into its rectangle.
  void DrawItem(CDC* dc, int item, const RECT& rect) const;
  // Background, header and rows, in the list's client rectangle.
  void Paint(CDC* dc, const RECT& client) const;

 private:
  CHeaderCtrlCl m_Header;
  std::vector<int> m_Widths;
  std::vector<std::vector<std::u16string>> m_Rows;
  int m_nRowHeight = 0;
  COLORREF m_crText = RGB(0, 0, 0);
  int m_nFontHeight = 12, m_nFontWidth = 0;
  CBitImage m_Background;
};
