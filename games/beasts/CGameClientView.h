// The beasts game's single view: draws the table (frame art, the result ring,
// the bet areas, panels, tips and animations), owns the 19 image buttons and
// the child controls (chat input, message box, user list, send button, the
// administrator button and the hidden applicant queue), and forwards every
// player action to the engine window. Threads: the user-interface thread.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "BeastsProtocol.h"
#include "CApplyUser.h"
#include "CBetAreas.h"
#include "CButton.h"
#include "CControlRules.h"
#include "CDrovenView.h"
#include "CEdit.h"
#include "CMyEdit.h"
#include "CPngImage.h"
#include "CResultRing.h"
#include "CSkinListCtrlEx.h"
#include "ClientControl.h"

inline constexpr UINT IDC_CHAT_INPUT = 239;
inline constexpr UINT IDC_CHAT_DISPLAY = 240;
inline constexpr UINT IDC_USER_LIST = 241;
inline constexpr UINT IDC_SEND_CHAT = 242;
inline constexpr UINT IDC_ADMIN = 226;

// The values index the view's button arrays. BT_CHIP_FIRST comes out as 14, which leaves 14 to 18
// for five chip buttons. A new entry shifts those after it and needs a larger BT_COUNT.
enum : int {
  BT_CLOSE = 0, BT_MAX, BT_STANDARD, BT_MIN, BT_OPTION, BT_APPLY, BT_GIVEUP, BT_BANK_HIDE, BT_BANK_SHOW,
  BT_LIST_UP, BT_LIST_DOWN, BT_HISTORY_OLDER, BT_HISTORY_NEWER, BT_GO_BANK, BT_CHIP_FIRST, BT_COUNT = 19
};
// BS_NORMAL has to stay 0, because the value-initialised state array starts every button with it.
enum : BYTE { BS_NORMAL = 0, BS_PRESSED = 1, BS_HOVER = 2, BS_DISABLED = 3 };

// View timers besides the ring's.
inline constexpr UINT IDI_NOTICE = 101;
// View and ring timers go through one SetTimer, where reusing an id replaces the running timer.
// The ring holds 100, 106, 108, 113, 115 to 120 and 123 to 127, so a new id must avoid those too.
inline constexpr UINT IDI_TIP = 121;
inline constexpr UINT IDI_CHIP_SELECT = 122;

// A cursor the view would set: 0 the arrow, else a chip cursor resource.
inline constexpr UINT IDC_ARROW_CURSOR = 0;

class CGameClientView : public CDrovenViewGDI, private IResultRingHost {
 public:
  CGameClientView();
  ~CGameClientView() override;

  void* QueryInterface(const GUID& guid, DWORD version) override;

  CSkinListCtrlEx m_UserList;
  CApplyUser m_ApplyUser;
  CEdit m_ChatInput;
  CMyEdit m_ChatDisplay;
  CButton m_btSendChat;
  CButton m_btAdmin;

  // Table state the engine hands over.
  void ResetGameView();
  void ShowGameTip(int kind, bool timeOut);
  int GetGameTip() const { return m_nTipKind; }
  void SetTitleText(const std::u16string& text) { m_strTitle = text; }
  void SetMeChair(DWORD userID);
  WORD GetMeChair() const { return m_wMeChair; }
  void SetBankerInfo(DWORD userID, LONGLONG score);
  WORD GetBankerChair() const { return m_wBankerChair; }
  void SetBankerGames(WORD count) { m_wBankerGames = count; }
  WORD GetBankerGames() const { return m_wBankerGames; }
  void SetBankerWin(LONGLONG value, bool showNow);
  void SetSysBanker(bool enabled) { m_bSysBanker = enabled; }
  void SetOwnStartScore(LONGLONG score) { m_lOwnStartScore = score; }
  void SetOwnIsBanker(bool banker) { m_bOwnIsBanker = banker; }
  // Kept in the ring, where ResetAll zeroes it but ResetGame leaves it alone.
  void SetPendingBankerScore(LONGLONG score) { m_Ring.SetPendingBankerScore(score); }
  void SetTipPair(WORD first, WORD second);
  void FlushQueuedBets();
  // Changes only the flag and asks for no repaint; the ring's ResetGame also clears it.
  void ShowEndPanel(bool shown) { m_Ring.SetEndPanel(shown); }
  void ClearHoveredArea() { m_cbHoverArea = NO_AREA; }
  void ResetChipButtons();
  bool ChipsAvailable() const { return m_bChipsAvailable; }
  void ApplyControls(const tagControlState& state, bool lookon);
  void HideBankButton();
  void SetButtonUsable(int button, bool usable) { EnableButton(button, usable); }
  // Buttons 11 and 12 follow the history.
  void SyncHistoryButtons();
  void InvalidateButton(int button, bool all);
  // RepaintRing ends here as well, about every 60 ms in the fast part of a light run, so painting
  // must keep up with that pace.
  void RefreshView() { InvalidGameView(0, 0, 0, 0); }

  CBetAreas& Areas() { return m_Areas; }
  CResultRing& Ring() { return m_Ring; }

  // Message box and chat.
  void InsertMessageText(const std::u16string& text, int kind);
  void SendChatMessage();

  // The administrator window.
  void LoadClientControl();
  IClientControl* GetClientControl() const { return m_pClientControl; }

  // What tests and the engine read back.
  const std::array<BYTE, BT_COUNT>& ButtonStates() const { return m_cbButtonState; }
  // The index is not checked, here or in the two getters below: it must lie in 0 to BT_COUNT - 1.
  BYTE GetButtonState(int button) const { return m_cbButtonState[button]; }
  bool IsButtonShown(int button) const { return m_bButtonShown[button]; }
  RECT GetButtonRect(int button) const { return m_rcButton[button]; }
  LONGLONG GetChipValue() const { return m_lChipValue; }
  UINT GetCursorID() const { return m_uCursorID; }
  BYTE GetHoveredArea() const { return m_cbHoverArea; }
  WORD GetTipFirst() const { return m_wTipFirst; }

 protected:
  int OnCreate() override;
  void ResetViewState() override;
  void LayoutViewControls(INT cx, INT cy) override;
  void PaintGameView(CDC* dc, INT cx, INT cy) override;
  // CResultRing::OnTimer returns false for ids it does not know, such as 101, 121 and 122, which
  // leaves those to the view.
  void OnTimer(UINT_PTR id) override;
  void OnLButtonDown(UINT flags, POINT point) override;
  void OnLButtonUp(UINT flags, POINT point) override;
  void OnMouseMove(UINT flags, POINT point) override;
  // Shows the chosen chip's cursor over the areas while bets are taken.
  BOOL OnSetCursor(POINT point) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 private:
  // The ring's timers are the view's window timers.
  void SetRingTimer(UINT id, UINT elapse) override { SetTimer(id, elapse); }
  // The ring also kills timers that may not be running: IDI_WINNER_STOP clears the up, down, turn
  // and pause timers together, whichever is active. An idle id must therefore do no harm.
  void KillRingTimer(UINT id) override { KillTimer(id); }
  void PlayRingSound(UINT kind) override;
  // Called in the ring's IDI_WINNER_START step before the winner flag and frame are set, so those
  // still hold their earlier values here.
  void OnShowResultName() override;
  // The ring has already raised its end-panel flag and repaints after this returns, so a
  // ShowEndPanel(false) made in here would last.
  void OnEndPanel() override;
  void RepaintRing() override { RefreshView(); }

  void LoadImages();
  void ShowButton(int button, bool shown);
  void EnableButton(int button, bool usable);
  bool ButtonDown(POINT point);
  void ButtonAction(int button);
  void OnRButtonDown(POINT point);
  void UpdateCursor(POINT point);
  void OnLeave();
  void OnBank();
  void OnAdminButton();
  void ScrollApplicants(bool down);
  int ViewWidth() const { return m_nWidth; }
  int ViewHeight() const { return m_nHeight; }

  // Painting, by part.
  void DrawFrameArt(CDC* dc, int cx, int cy);
  void DrawRing(CDC* dc, int cx, int cy);
  void DrawClock(CDC* dc, int cx, int cy);
  void DrawTip(CDC* dc, int cx, int cy);
  void DrawAreas(CDC* dc, int cx, int cy);
  void DrawWarningLights(CDC* dc, int cx, int cy);
  void DrawBankerPanel(CDC* dc);
  void DrawOwnPanel(CDC* dc);
  void DrawHistory(CDC* dc);
  void DrawAnimations(CDC* dc, int cx, int cy);
  void DrawEndPanel(CDC* dc, int cx, int cy);
  void DrawApplicantPanel(CDC* dc);
  void DrawButtons(CDC* dc);
  void DrawNumber(CDC* dc, const CPngImage& strip, int glyphs, LONGLONG value, const RECT& rect);
  void DrawText(CDC* dc, const std::u16string& text, COLORREF colour, int x, int y, const FrameFont& font);

  CBetAreas m_Areas;
  // The ring needs its host at construction. It only stores the reference and calls nothing on it,
  // so it can receive the view while later members are still unbuilt.
  CResultRing m_Ring;
  int m_nWidth = 0, m_nHeight = 0;

  // This array and the four below run in parallel by BT_ index. Their initialisers leave every
  // button hidden, normal and with an empty rectangle until other code sets them.
  std::array<CPngImage, BT_COUNT> m_ImageButton;
  std::array<BYTE, BT_COUNT> m_cbButtonState{};
  std::array<bool, BT_COUNT> m_bButtonShown{};
  std::array<bool, BT_COUNT> m_bButtonHover{};
  std::array<RECT, BT_COUNT> m_rcButton{};

  CPngImage m_ImageTimer, m_ImageBack, m_ImageCenter;
  // One slot more than there are areas, so an area number 1 to 8 is the index itself, as in the
  // CGameLogic tables.
  CPngImage m_ImageBase[AREA_COUNT + 1], m_ImageLight[AREA_COUNT + 1], m_ImageEndAll[AREA_COUNT + 1];
  CPngImage m_ImageBetLight[AREA_COUNT + 1], m_ImageCartoon[AREA_COUNT + 1], m_ImageEnd[AREA_COUNT + 1];
  CPngImage m_ImageEndDial, m_ImageTopLeft, m_ImageTopMid, m_ImageTopRight, m_ImageLeftMid, m_ImageChatBack;
  CPngImage m_ImageRightMid, m_ImageUserBack, m_ImageBaseMid, m_ImageUserInfo, m_ImageBankerInfo;
  CPngImage m_ImageBankerCount, m_ImageSmallAnimal, m_ImageTotalNum, m_ImageSingleNum, m_ImageChipSelect;
  CPngImage m_ImageBankWaitBack, m_ImageBankWaitTitle, m_ImageFreeGoldDown, m_ImageFreeGoldUp;
  CPngImage m_ImageTip[13];

  std::u16string m_strTitle;
  WORD m_wMeChair = NO_BANKER;
  WORD m_wBankerChair = NO_BANKER;
  WORD m_wBankerGames = 0;
  bool m_bSysBanker = false;
  bool m_bOwnIsBanker = false;
  LONGLONG m_lOwnStartScore = 0;
  int m_nTipKind = 0;
  WORD m_wTipFirst = 0, m_wTipSecond = 0;
  BYTE m_cbHoverArea = NO_AREA;
  LONGLONG m_lChipValue = 0;
  bool m_bChipsAvailable = false;
  RECT m_rcChipSelect{};
  int m_nChipSelectFrame = 0;
  // Button indexes begin at BT_CLOSE = 0, so -1 can stand for no chip button yet.
  int m_nLastChipButton = -1;
  UINT m_uCursorID = IDC_ARROW_CURSOR;
  bool m_bApplicantPanel = false;
  std::int64_t m_tLastChat = 0;
  // Tells whether m_tLastChat holds a real time, which its starting 0 cannot show by itself.
  bool m_bHasChatted = false;

  // The interface's code lives in this module, so the object must be gone before the module is
  // freed, or m_pClientControl would point into unloaded code.
  HMODULE m_hClientControl = nullptr;
  IClientControl* m_pClientControl = nullptr;
};
