// The shark table's view: the eleven bet areas, chips and picture buttons, the
// 28-cell ring with its light, the result animation, the history strip and the
// winners board. The engine owns it as a member and feeds it; clicks go back to
// the engine window as messages. Threads: the user-interface thread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "CApplyUser.h"
#include "CBitImage.h"
#include "CDrovenView.h"
#include "CMD_Shark.h"
#include "CPngImage.h"
#include "ClientControl.h"
#include "SharkRules.h"

// Messages to the engine window.
inline constexpr UINT IDM_PLACE_BET = WM_USER + 105;
inline constexpr UINT IDM_REQUEST_FOUR = WM_USER + 203;
inline constexpr UINT IDM_REPEAT_BETS = WM_USER + 204;
inline constexpr UINT IDM_PLAY_SOUND = WM_USER + 205;
inline constexpr UINT IDM_BANKER = WM_USER + 206;
inline constexpr UINT IDM_ADMIN_REQUEST = WM_USER + 1000;

inline constexpr BYTE NO_AREA = 255;

struct tagJettonInfo {
  INT nTargetX, nTargetY;
  BYTE cbIndex;     // into the chip table, 0..5
  BYTE cbFlying;
  float fCurrentX, fCurrentY;
  BYTE cbPhantom;
};

struct tagStarInfo {
  INT nX, nY;
  INT nAge;  // 0..3
};

// A picture button: four frames side by side (normal, hover, pressed, disabled).
struct CPictureButton {
  bool enabled = false;
  bool visible = true;
  BYTE state = 0;  // 0 normal, 1 pressed, 2 hover, 3 disabled
  RECT rect{};
  std::u16string picture;
  void Enable(bool on) {
    enabled = on;
    state = on ? 0 : 3;
  }
  bool Hit(POINT p) const { return visible && p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom; }
};

class CGameClientView : public CDrovenViewGDI {
 public:
  // The screen the layout is drawn for: the ring, the repeat button and the chips' flight
  // stand at fixed places on it.
  static constexpr int kDesignWidth = 1366, kDesignHeight = 768;

  CGameClientView();
  ~CGameClientView() override;

  // Engine side.
  void SetUserLimit(SCORE amount) { m_Tables.userLimit = amount; }
  void SetAreaLimit(SCORE amount) { m_lAreaLimit = amount; }
  void SetMeChair(WORD viewChair);
  bool SetBankerInfo(DWORD userID, SCORE score);
  void SetBankerScores(SCORE score, SCORE result);
  void SetViewStatus(BYTE status);
  void SetClockSeconds(BYTE seconds);
  void SetCurrentChip(SCORE value) { m_lCurrentChip = value; }
  SCORE GetCurrentChip() const { return m_lCurrentChip; }
  void SetOwnAreaBet(BYTE area, SCORE amount);
  SCORE GetOwnAreaBet(BYTE area) const { return area < AREA_SLOTS ? m_Tables.own[area] : 0; }
  SCORE GetOwnTotalBet() const;
  // Areas outside 1..11 are ignored.
  void AddOwnBet(BYTE area, SCORE amount);
  void ClearOwnBets();
  void ClearAllChips();
  void SetAllBets(const SCORE totals[AREA_SLOTS]);
  void PlaceChips(BYTE area, SCORE amount, bool mine, bool flying);
  void ApplyRepeatBets(const SCORE amounts[AREA_COUNT], bool mine);
  void SaveLastBets();
  const SCORE* GetLastBets() const { return m_lLastBets; }
  SCORE GetMaxAreaBet(BYTE area) const { return shark::GetMaxAreaBet(m_Tables, area); }
  const shark::BetTables& GetTables() const { return m_Tables; }
  void AddPhantomChip();
  void SetOwnResult(SCORE amount) { m_lOwnResult = amount; }
  void SetTotalResult(SCORE amount);
  void SetBlinkArea(BYTE area);
  void SetSystemBanker(bool on) { m_bSystemBanker = on; }
  void SetBetSeconds(BYTE seconds) { m_cbBetSeconds = seconds; }

  // Ring, animation, history and board.
  void SetResultInfo(BYTE kind, BYTE finalCell);
  void SetLightPosition(BYTE cell);
  void ShowLightCursor(bool on) { m_bLightCursor = on; }
  void StartResultAnimation(bool on);
  void AnimationTick();
  void SetGameRecord(const CMD_S_GameRecord& record);
  void ShowResultBoard(bool on);
  void SetBoardResult(BYTE kind, const WCHAR* name, SCORE ownResult);
  void ScrollHistoryBack();
  void ScrollHistoryForward();

  // Chips are applied in the order greedy from the largest value.
  BYTE HitTestArea(POINT point) const;
  // Grouped digits, "-" for negative, "+" for positive with plus.
  static std::u16string FormatScore(SCORE amount, bool plus);
  // Frames of a result kind's animation (1 for kinds without pictures).
  static int AnimationFrames(BYTE kind);
  // The cursor of a chip value while it is chosen (the hand when its picture is missing).
  static HCURSOR ChipCursor(SCORE chip);

  // The administrator window, when its library is beside the program (else null).
  IClientControl* GetClientControl() const { return m_pClientControl; }
  bool LoadClientControl(const std::string& library);
  void UnloadClientControl();
  void ToggleClientControl();

  // State the engine and tests read.
  BYTE GetViewStatus() const { return m_cbViewStatus; }
  WORD GetBankerChair() const { return m_Tables.bankerChair; }
  SCORE GetBankerScore() const { return m_Tables.bankerScore; }
  SCORE GetTotalBet(BYTE area) const { return area < AREA_SLOTS ? m_Tables.total[area] : 0; }
  const std::vector<tagJettonInfo>& Chips(BYTE area) const { return m_Chips[area % AREA_SLOTS]; }
  const std::vector<tagStarInfo>& Stars() const { return m_Stars; }
  BYTE GetLightPosition() const { return m_cbLightPosition; }
  BYTE GetHighlightArea() const { return m_cbHighlightArea; }
  bool IsAnimationPlaying() const { return m_bAnimation; }
  int GetHistoryCount() const { return m_nHistoryCount; }
  int GetHistoryPosition() const { return m_nHistoryPosition; }
  const BYTE* GetHistory() const { return m_cbHistory; }
  const std::u16string& GetBankerName() const { return m_BankerName; }
  static POINT RingCell(int cell);

  CPictureButton m_btJetton[6];
  CPictureButton m_btRepeat, m_btHistoryBack, m_btHistoryForward, m_btApply, m_btCancel;
  RECT m_rcRule{};
  CApplyUser m_ApplyUser;
  RECT m_rcArea[AREA_SLOTS]{};

 protected:
  void ResetViewState() override;
  void LayoutViewControls(INT cx, INT cy) override;
  void PaintGameView(CDC* dc, INT cx, INT cy) override;
  bool RealizeWIN7() override { return true; }
  void OnLButtonDown(UINT flags, POINT point) override;
  void OnLButtonUp(UINT flags, POINT point) override;
  void OnLButtonDblClk(UINT flags, POINT point) override;
  void OnRButtonUp(UINT flags, POINT point) override;
  void OnMouseMove(UINT flags, POINT point) override;
  BOOL OnSetCursor(POINT point) override;
  int OnCreate() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  const CPngImage& Picture(const std::u16string& name);
  void DrawNumber(CDC* dc, SCORE value, INT x, INT y, bool own, bool clock);
  void DrawBoard(CDC* dc, INT x, INT y);
  void AdvanceChips();
  void TryPlaceBet(POINT point);
  void Sound(int kind);
  bool IsOwnBanker() const { return m_wMeChair != NO_BANKER && m_wMeChair == m_Tables.bankerChair; }
  void UpdateHoverStates(POINT point);
  void CopyHistoryFlags();

  shark::BetTables m_Tables;
  SCORE m_lLastBets[AREA_SLOTS] = {};
  SCORE m_lAreaLimit = 0, m_lOwnResult = 0, m_lTotalResult = 0, m_lBankerResult = 0;
  WORD m_wMeChair = NO_BANKER;
  std::u16string m_BankerName;
  BYTE m_cbViewStatus = 0, m_cbSeconds = 0, m_cbBetSeconds = 0;
  SCORE m_lCurrentChip = 0;
  BYTE m_cbHighlightArea = NO_AREA;
  bool m_bSystemBanker = false;
  BYTE m_cbResultKind = 0, m_cbFinalCell = 0, m_cbLightPosition = 0;
  bool m_bLightCursor = false;
  bool m_bAnimation = false;
  BYTE m_cbFrame = 0, m_cbHold = 0;
  bool m_bShowBoard = false, m_bRepeatHover = false;
  int m_nBanner = 0;
  std::vector<tagJettonInfo> m_Chips[AREA_SLOTS];
  std::vector<tagStarInfo> m_Stars;
  POINT m_ptAreaText[AREA_SLOTS]{};
  POINT m_ptOwnInfo{}, m_ptBankerInfo{}, m_ptClock{};

  CMD_S_GameRecord m_Record{};
  BYTE m_cbHistory[HISTORY_COUNT] = {};
  int m_nHistoryCount = 0, m_nHistoryPosition = 0;
  bool m_bHistoryBack = false, m_bHistoryForward = false;
  BYTE m_cbBoardKind = 0;
  std::u16string m_BoardName;
  SCORE m_lBoardResult = 0;

  std::map<std::u16string, CPngImage> m_Pictures;
  CBitImage m_Background;
  HMODULE m_hClientControl = nullptr;
  IClientControl* m_pClientControl = nullptr;
};
