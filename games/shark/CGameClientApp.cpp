#include "CGameClientApp.h"

#include <new>

#include "CGameClientDlg.h"
#include "CGameClientView.h"

CDrovenEngine* CGameClientApp::CreateEngineInstance(DWORD version) {
  if ((version >> 24) != 6 || ((version >> 16) & 0xFF) != 0 || ((version >> 8) & 0xFF) < 1 || (version & 0xFF) != 0)
    return nullptr;
  return new (std::nothrow) CGameClientDlg();
}

SIZE CGameClientApp::GetFrameSize() const {
  return SIZE{CGameClientView::kDesignWidth, CGameClientView::kDesignHeight};
}

BOOL CGameClientApp::InitInstance() {
  // The frame window's sixth operation with 2 has no meaning in our frame.
  return CDrovenApp::InitInstance();
}
