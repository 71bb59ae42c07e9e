// Push button, check box, radio button or group box (BS_ style). A click
// reaches the parent as WM_COMMAND BN_CLICKED. Window's thread only (see CWnd).
#pragma once

#include "CWnd.h"

class CButton : public CWnd {
 public:
  BOOL Create(const WCHAR* text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL SubclassWindow(QWidget* widget);
  // BST_CHECKED or BST_UNCHECKED.
  int GetCheck() const;
  // Unchecking a radio button of a group leaves the group with none checked.
  void SetCheck(int check);
  // As a click of the user: the state changes and the parent is told.
  void Click();
};
