// The frame's control panel: a child window the frame window carries. The frame
// games keep it at no size; it shows nothing.
#pragma once

#include "CWnd.h"

class CDrovenControl : public CWnd {
 public:
  BOOL Create(UINT controlID, CWnd* parent);
  UINT GetControlID() const { return m_uControlID; }

 private:
  UINT m_uControlID = 0;
};
