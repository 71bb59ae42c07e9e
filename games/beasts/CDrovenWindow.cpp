/*
 * Runs the game's frame window from registration as a global module to its removal. The
 * constructor registers the object, and WM_CREATE then strips the border, looks up the other
 * modules, hands them the event and text sinks, and creates the control panel and the game view.
 * Size commands go through Place, and the resulting WM_SIZE fits the view to the target size. The
 * destructor withdraws the shared pointers before the objects behind them go away.
 */
#include "CDrovenWindow.h"

#include "CGlobalUnits.h"
#include "SystemMetrics.h"

namespace {

inline constexpr DWORD kRemovedExStyles = 0x00800300;
inline constexpr UINT kControlPanelID = 8011;
inline constexpr UINT kGameViewID = 201;

RECT WorkArea() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

}  // namespace

CDrovenWindow::CDrovenWindow()
    : m_pStringMessage(new CStringMessage),
      m_nTargetWidth(GetSystemMetrics(SM_CXSCREEN)),
      m_nTargetHeight(GetSystemMetrics(SM_CYSCREEN)) {
  CGlobalUnits::GetInstance()->RegisterGlobalModule(MODULE_FRAME_WINDOW, static_cast<IDrovenWnd*>(this));
}

CDrovenWindow::~CDrovenWindow() {
  CGlobalUnits* units = CGlobalUnits::GetInstance();
  // The registration is cleared only if it still names this object, so a window registered later
  // keeps its place. The cast goes through IDrovenWnd, as in QueryInterface, because the object
  // holds IUnknownEx through two bases with different addresses.
  if (units->QueryGlobalModule(MODULE_FRAME_WINDOW, IID_IUnknownEx, VER_DROVEN) ==
      static_cast<IUnknownEx*>(static_cast<IDrovenWnd*>(this)))
    units->RegisterGlobalModule(MODULE_FRAME_WINDOW, nullptr);
  if (auto* module = static_cast<IDrovenFrameModule*>(
          units->QueryGlobalModule(MODULE_FRAME_SERVICE, IID_IDrovenFrameModule, VER_DROVEN))) {
    // The module must drop both pointers before the text sink is deleted below and this object
    // ends.
    module->SetUserEventSink(nullptr);
    module->SetStringMessage(nullptr);
  }
  DestroyWindow();
  delete m_pStringMessage;
}

void CDrovenWindow::Release() { delete this; }

void* CDrovenWindow::QueryInterface(const GUID& guid, DWORD version) {
  if (!IsInterfaceVersionCompatible(version, VER_DROVEN)) return nullptr;
  if (guid == IID_IUserEventSink) return static_cast<IUserEventSink*>(this);
  if (guid == IID_IDrovenWnd || guid == IID_IUnknownEx) return static_cast<IUnknownEx*>(static_cast<IDrovenWnd*>(this));
  return nullptr;
}

void CDrovenWindow::SetFrameSize(int width, int height) {
  m_nTargetWidth = width;
  m_nTargetHeight = height;
  Place(width, height, true);
}

// The size limited to the work area, centred in it.
void CDrovenWindow::Place(int width, int height, bool store) {
  // On a work area of 1920 by 1040, a request for 1024 by 768 lands at offset 448, 136. With store
  // set, the limited size also replaces the target that OnSize uses for the view.
  RECT work = WorkArea();
  int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
  int cx = std::min(width, workWidth), cy = std::min(height, workHeight);
  if (store) {
    m_nTargetWidth = cx;
    m_nTargetHeight = cy;
  }
  SetWindowPos(nullptr, work.left + (workWidth - cx) / 2, work.top + (workHeight - cy) / 2, cx, cy, SWP_NOZORDER);
}

BOOL CDrovenWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(static_cast<DWORD>(wParam))) {
    case IDC_FRAME_RESTORE:
      ShowWindow(IsIconic() ? SW_RESTORE : SW_MINIMIZE);
      return TRUE;
    case IDC_FRAME_FULL:
      SetFrameSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
      return TRUE;
    case IDC_FRAME_CLOSE:
      // Posted rather than sent, so this command handler returns before the close is processed.
      PostMessage(WM_CLOSE);
      return TRUE;
    case IDC_FRAME_NORMAL:
      SetFrameSize(1024, 768);
      return TRUE;
    default:
      return CFrameWnd::OnCommand(wParam, lParam);
  }
}

int CDrovenWindow::OnCreate() {
  // The styles go first, so that the later placement already applies to a window without a
  // caption.
  ModifyStyle(WS_CAPTION, 0);
  ModifyStyleEx(kRemovedExStyles, 0);
  CGlobalUnits* units = CGlobalUnits::GetInstance();
  m_pFrameModule = static_cast<IUnknownEx*>(units->QueryGlobalModule(MODULE_FRAME_SERVICE, IID_IDrovenFrameModule, VER_DROVEN));
  m_pGameView = static_cast<IDrovenView*>(units->QueryGlobalModule(MODULE_GAME_VIEW, IID_IDrovenView, VER_DROVEN));
  m_pFrameExtra = static_cast<IUnknownEx*>(units->QueryGlobalModule(MODULE_FRAME_EXTRA, IID_IDrovenFrameExtra, VER_DROVEN));
  auto* module = static_cast<IDrovenFrameModule*>(m_pFrameModule);
  if (module) module->SetUserEventSink(static_cast<IUnknownEx*>(static_cast<IUserEventSink*>(this)));
  m_DrovenControl.Create(kControlPanelID, this);
  if (module) module->SetStringMessage(m_pStringMessage);
  // Placing can raise WM_SIZE at once, before the view below exists; OnSize therefore tests the
  // view's window as well as its pointer. The target size stays as requested, since store is
  // false.
  Place(m_nTargetWidth, m_nTargetHeight, false);
  if (m_pGameView) m_pGameView->CreateGameViewWnd(this, kGameViewID);
  return 0;
}

void CDrovenWindow::OnSize(UINT type, int cx, int cy) {
  CFrameWnd::OnSize(type, cx, cy);
  // A minimised window reports a zero client size, and the view should keep its size through that.
  if (cx == 0 || cy == 0) return;
  RECT work = WorkArea();
  if (m_pGameView && m_pGameView->GetGameViewHwnd())
    m_pGameView->GetGameViewHwnd()->SetWindowPos(nullptr, 0, 0, std::min<int>(m_nTargetWidth, work.right - work.left),
                                                 std::min<int>(m_nTargetHeight, work.bottom - work.top),
                                                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_DrovenControl.IsWindow()) m_DrovenControl.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CDrovenWindow::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_CREATE:
      *result = OnCreate();
      return TRUE;
    case WM_NCHITTEST:
      *result = HTCAPTION;  // a drag on any uncovered part moves the window
      return TRUE;
    case WM_LBUTTONDOWN:
      // A press in the top 50 pixels is passed on as a caption press, which makes the system start
      // moving the window.
      if (GET_Y_LPARAM(lParam) < 50) PostMessage(WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), lParam);
      *result = 0;
      return TRUE;
    // Reports the background as erased, so the system does not paint it and cause flicker.
    case WM_ERASEBKGND:
      *result = TRUE;
      return TRUE;
    // The default handling stores the new text first; the repaint then shows it.
    case WM_SETTEXT:
      *result = DefWindowProc(message, wParam, lParam);
      Invalidate(TRUE);
      return TRUE;
    default:
      return CFrameWnd::OnWndMsg(message, wParam, lParam, result);
  }
}
