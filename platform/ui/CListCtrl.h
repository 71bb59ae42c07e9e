// A report list: columns with titles, alignment and widths; rows with cell
// texts, item data and a selection. Each row is drawn with the colours its
// owner gives through NM_CUSTOMDRAW (the control's own OnChildNotify first,
// then the parent). The parent hears WM_NOTIFY LVN_ITEMCHANGED,
// LVN_COLUMNCLICK and NM_DBLCLK. Window's thread only (see CWnd).
#pragma once

#include <string>

#include "CWnd.h"

// Negative when the first row goes before the second, positive when after.
using PFNLVCOMPARE = int (*)(LPARAM first, LPARAM second, LPARAM sortData);

class CListCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL SubclassWindow(QWidget* widget);

  // format LVCFMT_LEFT, LVCFMT_CENTER or LVCFMT_RIGHT; width -1 fits the title.
  int InsertColumn(int column, const WCHAR* heading, int format = LVCFMT_LEFT, int width = -1);
  BOOL DeleteColumn(int column);
  int GetColumnCount() const;
  int GetColumnFormat(int column) const;
  int GetColumnWidth(int column) const;
  std::u16string GetColumnText(int column) const;

  // The new row's index (clamped to the end), or -1.
  int InsertItem(int index, const WCHAR* text);
  BOOL SetItemText(int item, int subItem, const WCHAR* text);
  std::u16string GetItemText(int item, int subItem) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  DWORD_PTR GetItemData(int item) const;
  int GetItemCount() const;
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  // The next row after start (-1: from the top) with the state (LVNI_SELECTED,
  // LVNI_FOCUSED; LVNI_ALL any row), or -1.
  int GetNextItem(int start, UINT flags) const;
  UINT GetItemState(int item, UINT mask) const;
  // LVIS_SELECTED and LVIS_FOCUSED.
  BOOL SetItemState(int item, UINT state, UINT mask);
  // By item data (LVFI_PARAM) or exact text (LVFI_STRING); -1 when none.
  int FindItem(const LVFINDINFO* find, int start = -1) const;
  // Orders the rows by the item data; rows the function finds equal keep
  // their order, whatever the function answers for them.
  BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR sortData);
  BOOL EnsureVisible(int item, BOOL partialOk);

  DWORD SetExtendedStyle(DWORD style);
  DWORD GetExtendedStyle() const;
  BOOL SetBkColor(COLORREF colour);
  COLORREF GetBkColor() const;
  // The text and background colours the row is drawn with now.
  void GetItemDrawColors(int item, COLORREF* text, COLORREF* back) const;
};
