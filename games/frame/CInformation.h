// A message box that may close itself: after the given seconds it ends as if
// its default button (the first) had been pressed. Threads: the
// user-interface thread.
#pragma once

#include "CWnd.h"

class CInformation {
 public:
  // type: MB_OK, MB_OKCANCEL or MB_YESNO (icons as in MessageBox); seconds 0
  // waits for the user. Returns IDOK, IDCANCEL, IDYES or IDNO.
  static INT ShowMessageBox(CWnd* owner, const WCHAR* caption, const WCHAR* text, UINT type, UINT seconds = 0);
  static INT ShowMessageBox(const WCHAR* text, UINT type = MB_OK, UINT seconds = 0);
};
