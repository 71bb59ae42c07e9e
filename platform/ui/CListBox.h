// A list of strings with item data; LBS_SORT keeps them in order. Selection
// changes of the user reach the parent as WM_COMMAND LBN_SELCHANGE, double
// clicks as LBN_DBLCLK. Window's thread only (see CWnd).
#pragma once

#include <string>

#include "CWnd.h"

class CListBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL SubclassWindow(QWidget* widget);
  int AddString(const WCHAR* text);
  int InsertString(int index, const WCHAR* text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  std::u16string GetText(int index) const;
};
