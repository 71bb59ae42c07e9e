// A one-line edit (ES_NUMBER takes digits only, ES_READONLY, ES_PASSWORD), or
// a plain multi-line one with ES_MULTILINE. Text changes reach the parent as
// WM_COMMAND EN_CHANGE. Window's thread only (see CWnd).
#pragma once

#include <string_view>

#include "CWnd.h"

class CEdit : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL SubclassWindow(QWidget* widget);
  // At most this many characters can be typed; 0 lifts the limit.
  void LimitText(int count = 0);
  void SetLimitText(UINT count) { LimitText(static_cast<int>(count)); }
  UINT GetLimitText() const;
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  BOOL GetReadOnly() const;
  // end -1 selects to the end.
  void SetSel(int start, int end);
  void GetSel(int& start, int& end) const;
  void ReplaceSel(std::u16string_view text);
};
