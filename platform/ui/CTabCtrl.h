// A row of tabs over a display area in which the owner places its pages
// (children of this control). A tab chosen by the user reaches the parent as
// WM_NOTIFY TCN_SELCHANGE; SetCurSel tells nobody. Window's thread only (see CWnd).
#pragma once

#include <string>

#include "CWnd.h"

class CTabCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL SubclassWindow(QWidget* widget);
  // The index, or -1.
  int InsertItem(int index, const WCHAR* text);
  BOOL DeleteItem(int index);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  std::u16string GetItemText(int index) const;
  // -1 without tabs.
  int GetCurSel() const;
  // Returns the previous selection, or -1.
  int SetCurSel(int index);
  // larger FALSE: from a window rectangle in the control's coordinates to its
  // display area; TRUE: back.
  void AdjustRect(BOOL larger, RECT* rect) const;
};
