/*
 * Builds the game's small windows from templates in code and turns what the player does in them
 * into messages for the engine window. The timed dialogs share one path: a count-down is started
 * while the dialog initialises, a hidden window's timer drives it, and a button, a cancel or the
 * end of time leads to Finish. The dialog objects outlive their windows, so texts and results kept
 * in members are still there after the window is gone. The options dialog stands apart: it has no
 * timer and posts nothing, and its result is left in its public members.
 */
#include "GameDialogs.h"

#include <cstring>

#include "CDataExchange.h"
#include "CDrovenEngine.h"
#include "CInformation.h"
#include "GameOptionProfile.h"
#include "text.h"

// Without an engine the message is dropped and the caller isn't told.
void PostToEngine(UINT message, WPARAM wParam, LPARAM lParam) {
  if (CDrovenEngine* engine = CDrovenEngine::GetInstance()) engine->PostMessage(message, wParam, lParam);
}

// The dialog's 1000 ms timer lives on a hidden window of the thread's message layer.
class CTimedDialog::Ticker : public win32::MessageWindow {
 public:
  explicit Ticker(CTimedDialog& owner) : owner_(owner) {}

 protected:
  // The timer id isn't compared, so any WM_TIMER reaching this hidden window counts as one tick.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER) {
      owner_.OnCountdownTick();
      return 0;
    }
    return win32::MessageWindow::WindowProc(message, wParam, lParam);
  }

 private:
  // A plain reference is enough, because the dialog owns its Ticker through m_pTicker and so
  // outlives it.
  CTimedDialog& owner_;
};

CTimedDialog::CTimedDialog(DlgTemplate dialogTemplate, UINT timerID, std::u16string countdownFormat, DWORD timeout)
    : CSkinDialog(std::move(dialogTemplate)), m_Countdown(std::move(countdownFormat), timeout), m_uTimerID(timerID) {}

CTimedDialog::~CTimedDialog() { StopCountdown(); }

// False means either that the window was already there or that Create failed. An open window is
// merely shown again: its count-down goes on from where it was.
bool CTimedDialog::Open(CWnd* owner) {
  if (IsWindow()) {
    ShowWindow(SW_SHOW);
    return false;
  }
  if (!Create(owner)) return false;
  ShowWindow(SW_SHOW);
  return true;
}

// Nothing is posted here, so an engine waiting for an answer gets none from this path.
void CTimedDialog::Close() {
  StopCountdown();
  if (IsWindow()) DestroyWindow();
}

void CTimedDialog::StartCountdown() {
  // The Ticker is made at the first start and kept for later ones, so reopening the dialog reuses
  // the same hidden window.
  if (!m_pTicker) {
    m_pTicker = std::make_unique<Ticker>(*this);
    m_pTicker->CreateMessageWindow();
  }
  m_Countdown.Start();
  m_pTicker->SetTimer(m_uTimerID, 1000);
}

void CTimedDialog::StopCountdown() {
  m_Countdown.Stop();
  // No Ticker exists before the first start, and both Close and the destructor may come that
  // early.
  if (m_pTicker) m_pTicker->KillTimer(m_uTimerID);
}

void CTimedDialog::OnCountdownTick() {
  // A tick that arrives after a stop is ignored, so it can't run OnTimeUp for a dialog that is
  // already finished.
  if (!m_Countdown.IsRunning()) return;
  std::u16string text;
  // With a timeout of 15, the first fifteen ticks show 15 down to 1 and the sixteenth returns
  // false, which is the time-out.
  if (m_Countdown.Tick(text)) {
    if (IsWindow()) ShowCountdown(text);
    return;
  }
  StopCountdown();
  OnTimeUp();
}

// The count-down stops first, so no time-out can follow the answer. The post is only queued, so
// the engine handles it after this call has gone on to destroy the window. Message 0 posts
// nothing, as for a request whose SetRequest was not called.
void CTimedDialog::Finish(UINT message, WPARAM wParam, LPARAM lParam) {
  StopCountdown();
  if (message != 0) PostToEngine(message, wParam, lParam);
  if (IsWindow()) DestroyWindow();
}

bool CTimedDialog::OnButtons(WPARAM wParam, UINT okID, UINT cancelID) {
  const UINT id = LOWORD(wParam);
  if (id == okID) {
    OnOK();
    return true;
  }
  // Zero is tested first because a command can carry id 0, which would otherwise count as cancel
  // in a dialog without that button.
  if (cancelID != 0 && id == cancelID) {
    OnCancel();
    return true;
  }
  return false;
}

namespace {

DlgTemplate RequestTemplate() {
  DlgTemplate t{u"用户请求", 287, 146, 0, {}};
  t.items = {
      {DlgControl::Button, CDlgUserRequest::IDC_AGREE, u"同意", 60, 105, 70, 24, BS_PUSHBUTTON},
      {DlgControl::Button, IDCANCEL, u"不同意", 157, 105, 70, 24, BS_DEFPUSHBUTTON},
      {DlgControl::Static, CDlgUserRequest::IDC_TEXT, u"对家请求 [ 和棋 ] 你是否同意？", 30, 45, 230, 30, SS_CENTER},
  };
  return t;
}

DlgTemplate StakeTemplate() {
  DlgTemplate t{u"安全设置", 359, 219, 0, {}};
  t.items = {
      {DlgControl::Button, IDOK, u"提交", 80, 170, 80, 24, BS_DEFPUSHBUTTON},
      {DlgControl::Button, IDCANCEL, u"取消", 200, 170, 80, 24, BS_PUSHBUTTON},
      {DlgControl::Static, 0, u"设置本次最大输赢额度", 30, 30, 300, 18, SS_LEFT},
      {DlgControl::Static, 0, u"乐豆:", 30, 66, 50, 18, SS_LEFT},
      {DlgControl::Edit, CDlgTransactionSet::IDC_LIMIT, u"", 80, 62, 200, 22, 0},
      {DlgControl::Static, CDlgTransactionSet::IDC_WORDS, u"", 80, 94, 250, 18, SS_LEFT},
      {DlgControl::Static, 0, u"连续输错3次或超时,您会被踢出桌子", 30, 130, 300, 18, SS_LEFT},
  };
  return t;
}

DlgTemplate VerifyTemplate() {
  DlgTemplate t{u"认输确认", 335, 200, 0, {}};
  t.items = {
      {DlgControl::Button, IDOK, u"确定", 70, 150, 80, 24, BS_DEFPUSHBUTTON},
      {DlgControl::Button, IDCANCEL, u"取消", 185, 150, 80, 24, BS_PUSHBUTTON},
      {DlgControl::Static, 0, u"安全码:", 40, 60, 70, 18, SS_LEFT},
      {DlgControl::Edit, CDlgVerifyTransCode::IDC_CODE, u"", 110, 56, 150, 22, 0},
      {DlgControl::Static, CDlgVerifyTransCode::IDC_CHANCES, u"您还有3次机会", 110, 96, 200, 18, SS_LEFT},
  };
  return t;
}

// The hidden sound box still has to exist, because DoDataExchange reads it by id. It overlaps the
// box below it, so showing it also means moving it.
DlgTemplate OptionTemplate() {
  DlgTemplate t{u"游戏配置", 300, 150, 0, {}};
  t.items = {
      {DlgControl::Button, IDOK, u"确定", 50, 110, 80, 24, BS_DEFPUSHBUTTON},
      {DlgControl::Button, IDCANCEL, u"取消", 170, 110, 80, 24, BS_PUSHBUTTON},
      {DlgControl::Button, CGameOption::IDC_SOUND, u"允许声音效果", 30, 30, 120, 20, BS_AUTOCHECKBOX | WS_HIDDEN},
      {DlgControl::Button, CGameOption::IDC_DOUBLE_MOUSE, u"双击鼠标下棋", 30, 40, 140, 20, BS_AUTOCHECKBOX},
      {DlgControl::Button, CGameOption::IDC_SHOW_ID, u"显示棋子手数", 30, 70, 140, 20, BS_AUTOCHECKBOX},
  };
  return t;
}

}  // namespace

CDlgUserRequest::CDlgUserRequest() : CTimedDialog(RequestTemplate(), 10, u"用户请求 -- %ld 秒", 15) {}

// Call this before Open: the text reaches the control in OnInitDialog, so a later change stays
// unseen, while a new result message takes effect at once.
void CDlgUserRequest::SetRequest(const std::u16string& text, UINT resultMessage) {
  m_Text = text;
  m_uResultMessage = resultMessage;
}

BOOL CDlgUserRequest::OnInitDialog() {
  CTimedDialog::OnInitDialog();
  SetWindowText(u"用户请求");
  SetDlgItemText(IDC_TEXT, m_Text);
  StartCountdown();
  return TRUE;
}

BOOL CDlgUserRequest::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_AGREE) {
    Finish(m_uResultMessage, 1, 1);
    return TRUE;
  }
  return CTimedDialog::OnCommand(wParam, lParam);
}

// Time-out ends here too, so a player who doesn't answer has refused.
void CDlgUserRequest::OnCancel() { Finish(m_uResultMessage, 0, 0); }

CDlgTransactionSet::CDlgTransactionSet() : CTimedDialog(StakeTemplate(), 101, u"提交 %u s", 30) {}

BOOL CDlgTransactionSet::OnInitDialog() {
  CTimedDialog::OnInitDialog();
  SetWindowText(u"安全设置");
  StartCountdown();
  return TRUE;
}

BOOL CDlgTransactionSet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_LIMIT && HIWORD(wParam) == EN_CHANGE) {
    // Eleven characters keep the preview at or below 99,999,999,999, well inside SCORE. Reading
    // stops at the first non-digit, so "12a5" previews 12. The limits are checked in OnOK, not
    // here.
    std::u16string text = GetDlgItemText(IDC_LIMIT).substr(0, 11);
    SCORE value = 0;
    for (char16_t c : text) {
      if (c < u'0' || c > u'9' || value > 100000000000LL) break;
      value = value * 10 + (c - u'0');
    }
    SetDlgItemText(IDC_WORDS, AmountInWords(value));
    return TRUE;
  }
  return CTimedDialog::OnCommand(wParam, lParam);
}

void CDlgTransactionSet::OnOK() {
  SCORE value = 0;
  bool empty = false;
  if (!ParseStakeLimit(GetDlgItemText(IDC_LIMIT), value, empty)) {
    if (empty) return;
    // Clearing the box raises EN_CHANGE, whose handler rewrites IDC_WORDS, so the error text must
    // be set after it or it would be wiped.
    SetDlgItemText(IDC_LIMIT, u"");
    SetDlgItemText(IDC_WORDS, u"您输入的额度错误!");
    return;
  }
  // The value travels in two 32-bit halves, low in wParam and high in lParam: 200,000,000 goes out
  // as 200000000 and 0.
  Finish(IDM_STAKE_LIMIT, static_cast<WPARAM>(static_cast<DWORD>(value)),
         static_cast<LPARAM>(static_cast<DWORD>(static_cast<std::uint64_t>(value) >> 32)));
}

void CDlgTransactionSet::OnCancel() { Finish(IDM_STAKE_CLOSED, 0, 0); }

CDlgVerifyTransCode::CDlgVerifyTransCode() : CTimedDialog(VerifyTemplate(), 100, u"认输确认 %ld 秒", 60) {}

// Before the window exists the number is just stored, and OnInitDialog calls this again to show
// it. On an open window, another attempt gets the full time again.
void CDlgVerifyTransCode::SetAttempts(DWORD attempts) {
  m_dwAttempts = attempts;
  if (!IsWindow()) return;
  WCHAR text[64];
  FormatText(text, u"您还有%d次机会!", 2 - static_cast<INT>(attempts));
  SetDlgItemText(IDC_CHANCES, text);
  StartCountdown();
}

BOOL CDlgVerifyTransCode::OnInitDialog() {
  CTimedDialog::OnInitDialog();
  SetWindowText(u"认输确认");
  SetAttempts(m_dwAttempts);
  return TRUE;
}

void CDlgVerifyTransCode::WipeCode() { std::memset(m_szCode, 0, sizeof m_szCode); }

void CDlgVerifyTransCode::OnOK() {
  // Four characters and the terminator: "123456" is read as "1234".
  WCHAR code[5] = {};
  GetDlgItemText(IDC_CODE, code, 5);
  if (code[0] == 0) {
    CInformation::ShowMessageBox(u"请输入安全码!", MB_OK, 10);
    return;
  }
  std::memcpy(m_szCode, code, sizeof m_szCode);
  std::memset(code, 0, sizeof code);
  SetDlgItemText(IDC_CODE, u"");
  // The message carries the address of m_szCode, not a copy, so this object must live and the code
  // stay unwiped until the engine has read it.
  Finish(IDM_VERIFY_CODE, reinterpret_cast<WPARAM>(m_szCode), 1);
}

void CDlgVerifyTransCode::OnCancel() {
  WipeCode();
  Finish(IDM_VERIFY_CODE, 0, 0);
}

CGameOption::CGameOption() : CSkinDialog(OptionTemplate()) {}

void CGameOption::DoDataExchange(CDataExchange* dx) {
  CSkinDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_SOUND, m_bEnableSound);
  DDX_Check(dx, IDC_DOUBLE_MOUSE, m_bDoubleMouse);
  DDX_Check(dx, IDC_SHOW_ID, m_bShowChessID);
}

void CGameOption::OnOK() {
  // A failed exchange keeps the dialog open. The members are filled before the base class closes
  // the window.
  if (!UpdateData(TRUE)) return;
  CSkinDialog::OnOK();
}
