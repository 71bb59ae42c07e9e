/*
 * Starts the game in a fixed order (global units, frame window, engine, sound, service) and takes
 * it down again on exit or failure. Each start-up step runs only if the one before succeeded, and
 * a failure shows its own text and releases what was already made.
 */
#include "CGameClientApp.h"

#include <new>

#include "CDrovenWindow.h"
#include "CGameClientEngine.h"
#include "CGlobalUnits.h"

CFrameWnd* CGameClientApp::CreateFrameWindow() { return new (std::nothrow) CDrovenWindow(); }

CDrovenEngine* CGameClientApp::CreateEngineInstance(DWORD version) {
  // The version word is read byte by byte: 0x06000100 passes, while 0x06010100 and 0x06000000 give
  // null.
  if ((version >> 24) != 6 || ((version >> 16) & 0xFF) != 0 || ((version >> 8) & 0xFF) < 1 || (version & 0xFF) != 0)
    return nullptr;
  return new (std::nothrow) CGameClientEngine();
}

void CGameClientApp::ReleaseAll() {
  if (m_pDrovenWindow) {
    // The main window pointer is cleared first, because Release deletes the window.
    if (CFrameWnd::GetMainWnd() == m_pDrovenWindow) CFrameWnd::SetMainWnd(nullptr);
    m_pDrovenWindow->Release();
    m_pDrovenWindow = nullptr;
    m_pMainWnd = nullptr;
  }
  if (m_pDrovenEngine) {
    m_pDrovenEngine->Release();
    // Cleared pointers make a repeated call harmless.
    m_pDrovenEngine = nullptr;
  }
}

BOOL CGameClientApp::InitInstance() {
  std::u16string failure;
  if (!CGlobalUnits::GetInstance()->InitGlobalUnits()) {
    failure = u"游戏环境初始化失败";
  } else if ((m_pDrovenWindow = static_cast<CDrovenWindow*>(CreateFrameWindow())) == nullptr) {
    failure = u"游戏框架窗口创建失败";
  } else if ((m_pDrovenEngine = CreateEngineInstance(kFrameVersion)) == nullptr) {
    failure = u"游戏引擎对象创建失败";
  } else {
    m_pMainWnd = m_pDrovenWindow;
    CFrameWnd::SetMainWnd(m_pDrovenWindow);
    m_pDrovenWindow->Create(nullptr, nullptr, WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, RECT{0, 0, 0, 0});
    CD3DSound::GetInstance()->CreateD3DSound(nullptr);
    if (m_DrovenService.CreateDrovenService(m_CommandLine)) return TRUE;
    failure = u"内核引擎创建失败";
  }
  ShowStartFailure(failure);
  ReleaseAll();
  return FALSE;
}

int CGameClientApp::ExitInstance() {
  // The service stops before the engine and window are released.
  m_DrovenService.DestroyDrovenService();
  if (m_pDrovenEngine) {
    m_pDrovenEngine->Release();
    m_pDrovenEngine = nullptr;
  }
  ReleaseAll();
  CD3DSound::GetInstance()->DestroyD3DSound();
  CGlobalUnits::GetInstance()->UnInitGlobalUnits();
  return 0;
}
