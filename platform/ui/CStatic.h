// A label. Window's thread only (see CWnd).
#pragma once

#include "CWnd.h"

class CStatic : public CWnd {
 public:
  BOOL Create(const WCHAR* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0);
  BOOL SubclassWindow(QWidget* widget);
};
