// The gomoku view inside the frame: the two player panels with colour markers and clocks,
// the turn marker, the board, the buttons, the score window and the timed dialogs. Reaches
// the engine only through SendEngineMessage and posted dialog results. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "CBitImage.h"
#include "CChessBorad.h"
#include "CChessManual.h"
#include "CDrovenView.h"
#include "CPngImage.h"
#include "CSkinButton.h"
#include "FeeDialogs.h"
#include "GameDialogs.h"

inline constexpr UINT IDM_START = WM_USER + 100;
inline constexpr UINT IDM_REGRET = WM_USER + 101;
inline constexpr UINT IDM_PEACE = WM_USER + 102;
inline constexpr UINT IDM_GIVEUP = WM_USER + 103;
inline constexpr UINT IDM_TRADE = WM_USER + 104;
inline constexpr UINT IDM_SHOW_ID = WM_USER + 105;
inline constexpr UINT IDM_SAVE_MANUAL = WM_USER + 106;
inline constexpr UINT IDM_KICK = WM_USER + 117;
inline constexpr UINT IDM_NEW_CODE = WM_USER + 118;
inline constexpr UINT IDM_END = WM_USER + 119;
inline constexpr UINT IDM_PLACE_CHESS = WM_USER + 200;

// The end-of-game scores: black first. Stays inside the process.
struct tagScoreInfo2 {
  SCORE lScore[2];
  WCHAR szNickName[2][32];
};
static_assert(sizeof(tagScoreInfo2) == 144);

class CGameClientView : public CDrovenViewGDI {
 public:
  static constexpr UINT IDC_START = 100, IDC_REGRET = 101, IDC_PEACE = 102, IDC_GIVEUP = 103;
  static constexpr UINT IDC_KICK = 109, IDC_NEW_CODE = 110, IDC_END = 111;
  static constexpr POINT kBoardAt{210, 45};

  CGameClientView();
  ~CGameClientView() override;

  CChessBorad m_ChessBorad;
  CSkinButton m_btStart, m_btRegret, m_btPeace, m_btGiveUp, m_btKick, m_btNewCode, m_btEnd;
  CDlgUserRequest m_PeaceRequest;
  CDlgUserRequest m_RegretRequest;
  CDlgTransactionSet m_TransactionSet;
  CDlgVerifyTransCode m_VerifyTransCode;
  CDlgPayTuition m_PayTuition;
  CDlgInputPassword m_InputPassword;
  CDlgPayCode m_DlgPayCode;
  CDlgPayTuitionHint m_PayTuitionHint;
  CDlgGainTuitionHint m_GainTuitionHint;
  std::unique_ptr<CChessManual> m_pChessManual;

  void SetCurrentUser(WORD viewChair);
  void SetBlackUser(WORD viewChair);
  void SetGameClock(WORD seconds);
  void SetUserClock(WORD viewChairID, UINT seconds) override;
  UINT GetShownClock(WORD viewChair) const { return viewChair < 2 ? m_wUserClock[viewChair] : 0; }
  void SetPayCode(const std::u16string& code);
  // The code is used up (the fee settled or dropped): wiped, its panel and button gone.
  void ClearPayCode();
  const std::u16string& GetPayCode() const { return m_PayCode; }
  void SetStakeBounds(SCORE lower, SCORE upper);
  void SetServiceFee(DWORD fee) { m_dwServiceFee = fee; }
  DWORD GetServiceFee() const { return m_dwServiceFee; }
  // The openers of the fee dialogs (each makes its window when it has none).
  void ShowPayConfirm(SCORE amount);
  void ShowPayCode(SCORE fee, DWORD attempts);
  void ShowTuitionHint(CDlgTuitionHint& hint, const std::u16string& text);
  void ShowScore(const tagScoreInfo2& score);
  void HideScore();
  bool IsScoreShown() const { return m_bShowScore; }
  const tagScoreInfo2& GetScore() const { return m_ScoreInfo; }
  // Digits strip cells of a time: minutes tens, units, colon, seconds tens, units.
  static void TimeCells(UINT seconds, int cells[5]);
  // Six digits of a code of exactly six characters; false otherwise.
  static bool CodeDigits(const std::u16string& code, int digits[6]);

 protected:
  void ResetViewState() override;
  void LayoutViewControls(INT cx, INT cy) override;
  void PaintGameView(CDC* dc, INT cx, INT cy) override;
  int OnCreate() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnLButtonDown(UINT flags, POINT point) override;
  void OnLButtonDblClk(UINT flags, POINT point) override;
  void OnMouseMove(UINT flags, POINT point) override;
  BOOL OnSetCursor(POINT point) override;

 private:
  void DrawTime(CDC* dc, UINT seconds, INT x, INT y);
  // The hover cell follows the mouse; the view repaints when it changed.
  void TrackHover(POINT point);
  static POINT ToBoard(POINT point) { return {point.x - kBoardAt.x, point.y - kBoardAt.y}; }

  CPngImage m_ImageBack, m_ImageFocus, m_ImageReady;
  CBitImage m_ImageBoard, m_ImageStones, m_ImagePanel, m_ImageMarker, m_ImageDigits, m_ImageCodePanel, m_ImageScore;
  POINT m_ptPanel[2] = {{5, 40}, {5, 220}};
  WORD m_wCurrentView = INVALID_CHAIR;
  WORD m_wBlackView = INVALID_CHAIR;
  WORD m_wGameClock = 0;
  WORD m_wUserClock[2] = {};
  std::u16string m_PayCode;
  SCORE m_lStakeLower = 0, m_lStakeUpper = 0;
  DWORD m_dwServiceFee = 0;
  bool m_bShowScore = false;
  tagScoreInfo2 m_ScoreInfo{};
};
