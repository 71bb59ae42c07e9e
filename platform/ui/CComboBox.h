// A drop-down list (CBS_DROPDOWNLIST) or drop-down combo (CBS_DROPDOWN);
// CBS_SORT keeps the strings in order. Items carry a number (item data). A
// choice of the user reaches the parent as WM_COMMAND CBN_SELCHANGE; changes
// made by the program do not. Window's thread only (see CWnd).
#pragma once

#include <string>

#include "CWnd.h"

class CComboBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL SubclassWindow(QWidget* widget);
  // At the end, or at its place in a sorted box; the index, or CB_ERR.
  int AddString(const WCHAR* text);
  // At the index (-1: the end), even in a sorted box.
  int InsertString(int index, const WCHAR* text);
  // The count left, or CB_ERR.
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  // CB_ERR when nothing is selected.
  int GetCurSel() const;
  // -1 selects nothing; returns the index, or CB_ERR when out of range.
  int SetCurSel(int index);
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  std::u16string GetLBText(int index) const;
  // Items whose text starts with the text, without regard to case, after
  // the start index (-1: from the top); CB_ERR when none.
  int FindString(int start, const WCHAR* text) const;
  int FindStringExact(int start, const WCHAR* text) const;
  int SelectString(int start, const WCHAR* text);
};
