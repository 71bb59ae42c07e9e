// The shark game's engine: turns the server's messages into state and view updates,
// the player's clicks into requests, runs the light, blink, phantom-chip and
// animation timers, and writes the summary lines. Owns the view. Threads: the
// user-interface thread.
#pragma once

#include "CDrovenEngine.h"
#include "CGameClientView.h"
#include "CMD_Shark.h"

// Engine window timers.
inline constexpr UINT_PTR IDI_LIGHT_RUN = 103;
// Window timer ids, passed to StartTimer and StopTimer and handed back to OnTimer. Each must stay
// distinct, since the id is all that tells one timer from another.
inline constexpr UINT_PTR IDI_BLINK = 105;
inline constexpr UINT_PTR IDI_ANIMATION = 106;
inline constexpr UINT_PTR IDI_BOARD = 107;
inline constexpr UINT_PTR IDI_PHANTOM = 108;

// Clock ids are WORDs that reach OnClockTick as clockID, a separate path from the UINT_PTR window
// timers above.
inline constexpr WORD IDI_FREE_CLOCK = 99;
inline constexpr WORD IDI_BET_CLOCK = 100;
inline constexpr WORD IDI_END_CLOCK = 101;

// A COLORREF keeps red in the low byte and blue in the third, so this is full red plus full blue,
// and reads the same in either byte order.
inline constexpr COLORREF kSummaryColour = 0xFF00FF;

class CGameClientDlg : public CDrovenEngine {
 public:
  CGameClientDlg();
  ~CGameClientDlg() override;

  bool OnEngineInit() override;
  bool OnEngineReset() override;
  bool OnClockStopped() override { return true; }
  bool OnClockTick(WORD chairID, UINT seconds, WORD clockID) override;
  bool OnLookonChange() override { return true; }
  bool OnGameMessage(WORD subCmdID, const void* data, WORD dataSize) override;
  bool OnSceneMessage(BYTE gameStatus, bool lookon, const void* data, WORD dataSize) override;
  bool OnEventUserEnter(IClientUserItem*, bool) override { return true; }
  bool OnEventUserLeave(IClientUserItem*, bool) override { return true; }
  bool OnEventUserScore(IClientUserItem* user, bool lookon) override;
  bool OnEventUserStatus(IClientUserItem*, bool) override { return true; }
  bool OnEventUserForceQuit(IClientUserItem* user, WCHAR* text, WORD size) override;

  bool OnBackGroundSoundSwitch(bool allow) override;
  bool GetQuitConfirmText(LONGLONG value, WCHAR* text, WORD size) override;

  // Tests step the engine's timers through this.
  void OnTimer(UINT_PTR id);

  // Held by value, so it outlives the body of ~CGameClientDlg, and its own destructor then
  // releases the administrator window and library.
  CGameClientView m_GameClientView;

  // State the tests read.
  SCORE GetOwnBet(BYTE area) const { return area < AREA_SLOTS ? m_lOwnBets[area] : 0; }
  WORD GetBankerChair() const { return m_wBankerChair; }
  bool IsQueued() const { return m_cbQueued != 0; }
  BYTE GetLightCounter() const { return m_cbLightCounter; }
  UINT GetLightInterval() const { return m_uLightInterval; }
  bool IsLightRunning() const { return m_bLightRunning; }
  SCORE GetTotalResult() const { return m_lTotalResult; }
  SCORE GetShownResult() const { return m_lShownResult; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The light's and other timers; a test build may record them instead.
  virtual void StartTimer(UINT_PTR id, UINT ms) { SetTimer(id, ms); }
  // Virtual along with StartTimer: a build that only records starts has to override this too, or
  // KillTimer would run for timers that were never set.
  virtual void StopTimer(UINT_PTR id) { KillTimer(id); }

 private:
  bool OnSubGameFree(const void* data, WORD size);
  bool OnSubGameStart(const void* data, WORD size);
  bool OnSubPlaceBet(const void* data, WORD size);
  bool OnSubGameEnd(const void* data, WORD size);
  bool OnSubPlaceBetFail(const void* data, WORD size);
  bool OnSubGameRecord(const void* data, WORD size);
  bool OnSubAdminResult(const void* data, WORD size);
  // Takes a size and no data pointer, so the message can only be checked for its length.
  bool OnSubClearBets(WORD size);
  bool OnSubRepeatBets(const void* data, WORD size);
  bool OnSubApplyBanker(const void* data, WORD size);
  bool OnSubCancelBanker(const void* data, WORD size);
  bool OnSubChangeBanker(const void* data, WORD size);

  // The view sends IDM_PLACE_BET with the area alone, no amount; the chosen chip stays in the
  // view, behind GetCurrentChip.
  LRESULT OnBetRequest(BYTE area);
  LRESULT OnRepeatBetRequest();
  // The view sends 1 to apply and 0 to cancel.
  LRESULT OnBankerRequest(bool apply);
  LRESULT OnPlaySound(LPARAM kind);
  void UpdateControls();
  void UpdateBankerButtons();
  void LightStep();
  void RunEnd();
  void SetMeChairOnView();
  // This class keeps the banker as a chair, while the view's SetBankerInfo wants a user id, with 0
  // for nobody.
  DWORD BankerUserID(WORD chair) const;
  // The NO_BANKER test comes first so that an empty banker seat can't match this player's own
  // chair value.
  bool IsMeBanker() const { return m_wBankerChair != NO_BANKER && m_wBankerChair == GetMeChairID(); }
  void Play(const WCHAR* name) { PlayGameSound(nullptr, name); }
  void Line(const std::u16string& text);
  IClientControl* Admin() const;

  SCORE m_lUserLimit = 0, m_lAreaLimit = 0;
  BYTE m_cbRunLength = 0, m_cbBlinkArea = 0, m_cbFinalCell = 0, m_cbStartCell = 0, m_cbResultKind = 0;
  BYTE m_cbLightCounter = 0;
  int m_nLightSteps = 0;
  UINT m_uLightInterval = 0;
  bool m_bLightRunning = false;
  BYTE m_cbBlinkPhase = 0;
  BYTE m_cbBackMusic = 0;
  WORD m_wBankerChair = NO_BANKER;
  SCORE m_lBankerScore = 0, m_lBankerResult = 0;
  BYTE m_cbSystemBanker = 0;
  BYTE m_cbQueued = 0;
  BYTE m_cbPhantomStopped = 0;
  // Indexed by area number directly, so slot 0 belongs to no area and GetOwnBet needs only an
  // upper bound check.
  SCORE m_lOwnBets[AREA_SLOTS] = {};
  SCORE m_lOwnResult = 0, m_lShownResult = 0, m_lTotalResult = 0;
  SCORE m_lFee1 = 0, m_lFee2 = 0, m_lOwnTotalBet = 0;
};
