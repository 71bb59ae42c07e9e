// The game's small dialogs: the timed family (the request answer, the stake limit, the
// surrender security code), which count down once a second and post their result to the
// engine window, and the options dialog. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "CDialogCountdown.h"
#include "CSkinButton.h"
#include "CSkinDialog.h"
#include "MessageWindow.h"

inline constexpr UINT IDM_REGRET_ANSWER = WM_USER + 108;
inline constexpr UINT IDM_PEACE_ANSWER = WM_USER + 109;
inline constexpr UINT IDM_STAKE_LIMIT = WM_USER + 114;
inline constexpr UINT IDM_STAKE_CLOSED = WM_USER + 115;
inline constexpr UINT IDM_VERIFY_CODE = WM_USER + 116;

// Posts to the engine window (CDrovenEngine::GetInstance) when there is one.
void PostToEngine(UINT message, WPARAM wParam, LPARAM lParam);

// A modeless skinned dialog with a 1000 ms count-down timer (its id from the table of the
// family). OnTimeUp runs once when the count-down has run out.
class CTimedDialog : public CSkinDialog {
 public:
  CTimedDialog(DlgTemplate dialogTemplate, UINT timerID, std::u16string countdownFormat, DWORD timeout);
  ~CTimedDialog() override;
  void SetTimeout(DWORD timeout) { m_Countdown.SetTimeout(timeout); }
  // Makes the window when there is none and shows it; true when it was made now.
  bool Open(CWnd* owner);
  // Destroys the window without a result.
  void Close();
  // One tick of the count-down timer (what WM_TIMER does).
  void OnCountdownTick();

 protected:
  void StartCountdown();
  void StopCountdown();
  // Where the count-down text goes: the title, unless a dialog says otherwise.
  virtual void ShowCountdown(const std::u16string& text) { SetWindowText(text); }
  virtual void OnTimeUp() = 0;
  // Posts, then destroys the window.
  void Finish(UINT message, WPARAM wParam, LPARAM lParam);
  // The dialog's own OK and cancel buttons (0: none) run OnOK and OnCancel; true when
  // the command was one of them.
  bool OnButtons(WPARAM wParam, UINT okID, UINT cancelID);

 private:
  class Ticker;
  CDialogCountdown m_Countdown;
  UINT m_uTimerID;
  std::unique_ptr<Ticker> m_pTicker;
};

// The answer to the opponent's draw or regret request: 同意 posts 1, anything else 0.
class CDlgUserRequest : public CTimedDialog {
 public:
  static constexpr UINT IDC_AGREE = 1000;
  static constexpr UINT IDC_TEXT = 1001;
  CDlgUserRequest();
  void SetRequest(const std::u16string& text, UINT resultMessage);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}  // Enter does nothing
  void OnCancel() override;
  void OnTimeUp() override { OnCancel(); }

 private:
  std::u16string m_Text;
  UINT m_uResultMessage = 0;
};

// The stake limit of this game: 200 to 200,000,000 beans.
class CDlgTransactionSet : public CTimedDialog {
 public:
  static constexpr UINT IDC_LIMIT = 1034;
  static constexpr UINT IDC_WORDS = 1037;
  CDlgTransactionSet();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimeUp() override { OnCancel(); }
  void ShowCountdown(const std::u16string& text) override { SetDlgItemText(IDOK, text); }
};

// The security code the server asks for before it takes a surrender.
class CDlgVerifyTransCode : public CTimedDialog {
 public:
  static constexpr UINT IDC_CODE = 1035;
  static constexpr UINT IDC_CHANCES = 1036;
  CDlgVerifyTransCode();
  // Fills the chances left and restarts the count-down.
  void SetAttempts(DWORD attempts);
  // The code posted last; kept until the engine has sent it, then wiped.
  const WCHAR* GetCode() const { return m_szCode; }
  void WipeCode();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimeUp() override { OnCancel(); }

 private:
  WCHAR m_szCode[5] = {};
  DWORD m_dwAttempts = 0;
};

// Options: move numbers, double click to place, sound (its box hidden). OK reads the boxes.
class CGameOption : public CSkinDialog {
 public:
  static constexpr UINT IDC_SOUND = 1002;
  static constexpr UINT IDC_DOUBLE_MOUSE = 1003;
  static constexpr UINT IDC_SHOW_ID = 1004;
  CGameOption();
  INT m_bEnableSound = 1;
  INT m_bDoubleMouse = 0;
  INT m_bShowChessID = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
