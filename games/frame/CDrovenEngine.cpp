/*
 * Gives a game's engine its clock, its sounds and its access to the kernel. The clock runs on one
 * window timer: WindowProc passes each tick to OnClockTimer, which counts down, tells the view and
 * then calls the game. Kernel calls are forwarded while a kernel is set; without one they fail or
 * return a neutral value. CreateEngineWindow must come before SetGameClock, which refuses to run
 * without a window.
 */
#include "CDrovenEngine.h"

#include "CD3DSound.h"
#include "CFrameWnd.h"
#include "CGameResource.h"
#include "CGlobalUnits.h"

namespace {
// The view learns the clock of a view chair.
void TellView(WORD viewChairID, UINT seconds) {
  // A chair that has no place in the view has no clock to show.
  if (viewChairID == INVALID_CHAIR) return;
  if (auto* view = QueryGlobalModule<IDrovenView>(MODULE_GAME_VIEW, IID_IDrovenView, VER_DROVEN))
    view->SetUserClock(viewChairID, seconds);
}
}  // namespace

namespace {
CDrovenEngine* g_engine = nullptr;
inline constexpr UINT_PTR kClockTimerID = 0x7D01;
inline constexpr UINT kClockPeriod = 1000;
}  // namespace

CDrovenEngine::CDrovenEngine() { g_engine = this; }

CDrovenEngine::~CDrovenEngine() {
  // A newer engine may have taken the slot; it is left in place then.
  if (g_engine == this) g_engine = nullptr;
}

CDrovenEngine* CDrovenEngine::GetInstance() { return g_engine; }

void* CDrovenEngine::QueryInterface(const GUID& guid, DWORD version) {
  QUERYINTERFACE(IDrovenEngine, guid, version);
  QUERYINTERFACE_IUNKNOWNEX(IDrovenEngine, guid, version);
  return nullptr;
}

bool CDrovenEngine::CreateEngineWindow() {
  if (HasWindow()) return true;
  return CreateMessageWindow(GetDesktopWindow(), 0, u"DrovenEngineWnd", nullptr);
}

bool CDrovenEngine::SendSocketData(WORD subCmdID, const void* data, WORD dataSize) {
  return m_pIClientKernel && m_pIClientKernel->SendSocketData(MDM_GF_GAME, subCmdID, data, dataSize);
}

bool CDrovenEngine::SendUserReady(const void* data, WORD dataSize) {
  return m_pIClientKernel && m_pIClientKernel->SendUserReady(data, dataSize);
}

// Replacing a running clock does not call OnClockStopped; only KillGameClock does.
bool CDrovenEngine::SetGameClock(WORD chairID, WORD clockID, UINT seconds) {
  if (!HasWindow()) return false;
  // When the clock moves from chair 1 to chair 2, the view first gets 0 for chair 1. On the same
  // chair the new seconds simply overwrite the old ones.
  if (m_bClockRunning && m_wClockChairID != chairID) TellView(SwitchViewChairID(m_wClockChairID), 0);
  m_wClockChairID = chairID;
  m_wClockID = clockID;
  m_nClockLeft = seconds;
  m_bClockRunning = true;
  SetTimer(kClockTimerID, kClockPeriod);
  TellView(SwitchViewChairID(chairID), seconds);
  return true;
}

// A clockID of 0 stops whichever clock is running; another value must match the running clock, or
// nothing happens and the answer is false.
bool CDrovenEngine::KillGameClock(WORD clockID) {
  if (!m_bClockRunning || (clockID != 0 && clockID != m_wClockID)) return false;
  KillTimer(kClockTimerID);
  m_bClockRunning = false;
  // Needs the chair, so it comes before the fields are cleared.
  TellView(SwitchViewChairID(m_wClockChairID), 0);
  m_wClockChairID = INVALID_CHAIR;
  m_wClockID = 0;
  m_nClockLeft = 0;
  // Called last, with the state already cleared, so a handler can start a new clock here without
  // having it wiped.
  OnClockStopped();
  return true;
}

UINT CDrovenEngine::GetUserClock(WORD viewChairID) const {
  return m_bClockRunning && SwitchViewChairID(m_wClockChairID) == viewChairID ? m_nClockLeft : 0;
}

// A clock set to 3 reports 2, 1 and 0 on its ticks and ends after the third. One set to 0 reports
// 0 on its first tick and ends there.
void CDrovenEngine::OnClockTimer() {
  if (!m_bClockRunning) {
    KillTimer(kClockTimerID);
    return;
  }
  if (m_nClockLeft > 0) --m_nClockLeft;
  // Remembered before the callbacks, which may change m_wClockID; the check at the end compares
  // against it.
  WORD clockID = m_wClockID;
  TellView(SwitchViewChairID(m_wClockChairID), m_nClockLeft);
  OnClockTick(m_wClockChairID, m_nClockLeft, clockID);
  // The callback may have set a new clock or killed this one.
  if (m_bClockRunning && m_wClockID == clockID && m_nClockLeft == 0) KillGameClock(clockID);
}

// The status is kept here as well as in the kernel, so GetGameStatus still has an answer once the
// kernel is detached. While a kernel is set, its value is the one returned.
void CDrovenEngine::SetGameStatus(BYTE status) {
  m_cbGameStatus = status;
  if (m_pIClientKernel) m_pIClientKernel->SetGameStatus(status);
}

BYTE CDrovenEngine::GetGameStatus() const {
  return m_pIClientKernel ? m_pIClientKernel->GetGameStatus() : m_cbGameStatus;
}

WORD CDrovenEngine::GetMeChairID() const { return m_pIClientKernel ? m_pIClientKernel->GetMeChairID() : INVALID_CHAIR; }

IClientUserItem* CDrovenEngine::GetMeUserItem() const {
  return m_pIClientKernel ? m_pIClientKernel->GetMeUserItem() : nullptr;
}

IClientUserItem* CDrovenEngine::GetTableUserItem(WORD chairID) const {
  return m_pIClientKernel ? m_pIClientKernel->GetTableUserItem(chairID) : nullptr;
}

WORD CDrovenEngine::SwitchViewChairID(WORD chairID) const { return chairID; }

// Without a kernel the user counts as an onlooker.
bool CDrovenEngine::IsLookonMode() const { return m_pIClientKernel == nullptr || m_pIClientKernel->IsLookonMode(); }

// The module handle is ignored; the name is looked up through CGameResource. False can mean a null
// name, sound switched off or a failed play.
bool CDrovenEngine::PlayGameSound(HINSTANCE, const WCHAR* waveName) {
  if (waveName == nullptr || !CGlobalUnits::GetInstance()->IsAllowGameSound()) return false;
  return CD3DSound::GetInstance()->PlaySound(CGameResource::FindWave(waveName));
}

bool CDrovenEngine::PlayBackGroundSound(HINSTANCE, const WCHAR* waveName) {
  if (waveName == nullptr || !CGlobalUnits::GetInstance()->IsAllowBackGroundSound()) return false;
  return CD3DSound::GetInstance()->PlayBackGroundSound(CGameResource::FindWave(waveName));
}

bool CDrovenEngine::StopSound() { return CD3DSound::GetInstance()->StopAllSound(); }

bool CDrovenEngine::ActiveDroven() {
  CFrameWnd* frame = CFrameWnd::GetMainWnd();
  if (frame == nullptr || !frame->IsWindow()) return false;
  if (frame->IsIconic()) frame->ShowWindow(SW_RESTORE);
  frame->BringToFront();
  return true;
}

// Switching off stops the track. Switching on starts nothing, so a game that wants its music back
// must override this.
bool CDrovenEngine::OnBackGroundSoundSwitch(bool allow) {
  if (!allow) CD3DSound::GetInstance()->StopBackGroundSound();
  return true;
}

bool CDrovenEngine::OnGameOptionSet() { return false; }

// Leaves the text untouched. The frame window passes a zeroed buffer, so by default it closes
// without a question.
bool CDrovenEngine::GetQuitConfirmText(LONGLONG, WCHAR*, WORD) { return true; }

bool CDrovenEngine::OnEventInsureMessage(WORD, const void*, WORD) { return true; }
bool CDrovenEngine::OnEventUserScore(IClientUserItem*, bool) { return true; }
bool CDrovenEngine::OnEventUserForceQuit(IClientUserItem*, WCHAR*, WORD) { return true; }
bool CDrovenEngine::GetUserForceQuitScoreTips(IClientUserItem*, WCHAR*, WORD) { return true; }
bool CDrovenEngine::OnEventUserOnlineReward(const void*, WORD) { return true; }

LRESULT CDrovenEngine::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Timers with other IDs go on to the base class.
  if (message == WM_TIMER && wParam == kClockTimerID) {
    OnClockTimer();
    return 0;
  }
  return win32::MessageWindow::WindowProc(message, wParam, lParam);
}
