/*
 * Hosts the game view and turns window messages into calls on the engine and the view. The view is
 * looked up once, at WM_CREATE, so it must be registered as a global module before the window is
 * created; later sizes are passed on to it. The constructor and destructor register and remove the
 * window's own module.
 */
#include "CDrovenFrameWnd.h"

#include "CDrovenEngine.h"
#include "CGlobalUnits.h"

// What the window answers as global module 10.
class CDrovenFrameWnd::Module final : public IUnknownEx {
 public:
  // Does nothing, because the window owns this object and deletes it in its destructor.
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD version) override {
    return guid == IID_IUnknownEx && IsInterfaceVersionCompatible(version, VER_DROVEN) ? this : nullptr;
  }
};

CDrovenFrameWnd::CDrovenFrameWnd() : m_pModule(new Module) {
  CGlobalUnits::GetInstance()->RegisterGlobalModule(MODULE_FRAME_WINDOW, m_pModule);
}

CDrovenFrameWnd::~CDrovenFrameWnd() {
  CGlobalUnits* units = CGlobalUnits::GetInstance();
  // Clears the slot only if it still holds this window's module, so a later window's entry
  // survives.
  if (units->QueryGlobalModule(MODULE_FRAME_WINDOW, IID_IUnknownEx, VER_DROVEN) == m_pModule)
    units->RegisterGlobalModule(MODULE_FRAME_WINDOW, nullptr);
  // Done here and not left to the base destructor, so messages sent meanwhile still reach this
  // class's OnWndMsg.
  DestroyWindow();
  delete m_pModule;
}

BOOL CDrovenFrameWnd::PreTranslateMessage(MSG* msg) {
  // The high bit of GetKeyState is set while the key is down.
  auto held = [](WPARAM key) { return (GetKeyState(static_cast<int>(key)) & 0x8000) != 0; };
  if (msg->message == WM_KEYDOWN && msg->wParam == 'O' && held(VK_CONTROL) && !held(VK_SHIFT) && !held(VK_MENU)) {
    // Posted: the options dialog then runs outside the key's delivery.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDM_DROVEN_OPTION, 1), 0);
    return TRUE;
  }
  return CFrameWnd::PreTranslateMessage(msg);
}

BOOL CDrovenFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_CREATE) {
    m_pView = QueryGlobalModule<IDrovenView>(MODULE_GAME_VIEW, IID_IDrovenView, VER_DROVEN);
    if (m_pView) m_pView->CreateGameViewWnd(this, 201);
    *result = 0;
    return TRUE;
  }
  // An lParam of 0x03000400 means 1024 wide and 768 high. A zero width or height, as when
  // minimised, leaves the view at its last size.
  if (message == WM_SIZE && m_pView && LOWORD(static_cast<DWORD>(lParam)) > 0 && HIWORD(static_cast<DWORD>(lParam)) > 0) {
    m_pView->GetGameViewHwnd()->MoveWindow(0, 0, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
    *result = 0;
    return TRUE;
  }
  // Only the low word is compared, so the 1 that Ctrl+O puts in the high word makes no difference.
  if (message == WM_COMMAND && LOWORD(static_cast<DWORD>(wParam)) == IDM_DROVEN_OPTION) {
    if (CDrovenEngine* engine = CDrovenEngine::GetInstance()) engine->OnGameOptionSet();
    *result = 0;
    return TRUE;
  }
  if (message == WM_CLOSE) {
    // The game may ask the user first.
    WCHAR text[128] = {};
    if (CDrovenEngine* engine = CDrovenEngine::GetInstance()) engine->GetQuitConfirmText(0, text, 128);
    // Any answer but Yes keeps the window open, since the base class never sees the message.
    if (text[0] != 0 && MessageBox(text, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      *result = 0;
      return TRUE;
    }
  }
  return CFrameWnd::OnWndMsg(message, wParam, lParam, result);
}
