// The result ring of the view: the light that runs round the 16 cells and
// stops on the result, the great-beast warning before it, the blink, dial and
// winner animations that follow, the settling of a game and its history.
// It runs on timers its host keeps (the view's window timers).
// Threads: the user-interface thread.
#pragma once

#include "BeastsProtocol.h"
#include "CGameLogic.h"
#include "CResultHistory.h"
#include "EndScores.h"

// View timers of the ring.
inline constexpr UINT IDI_FLASH_WINNER = 100;
inline constexpr UINT IDI_LIGHT_STEP = 106;
inline constexpr UINT IDI_LIGHT_SAFETY = 108;
inline constexpr UINT IDI_WINNER_UP = 113;
inline constexpr UINT IDI_RESULT_START = 115;
inline constexpr UINT IDI_DIAL_START = 116;
inline constexpr UINT IDI_WINNER_START = 117;
inline constexpr UINT IDI_DIAL_FRAME = 118;
inline constexpr UINT IDI_END_PANEL = 119;
inline constexpr UINT IDI_WINNER_STOP = 120;
inline constexpr UINT IDI_WARN_FLASH = 123;
inline constexpr UINT IDI_WARN_END = 124;
inline constexpr UINT IDI_WINNER_DOWN = 125;
inline constexpr UINT IDI_WINNER_TURN = 126;
inline constexpr UINT IDI_WINNER_PAUSE = 127;

class IResultRingHost {
 public:
  virtual void SetRingTimer(UINT id, UINT elapse) = 0;
  virtual void KillRingTimer(UINT id) = 0;
  // Sound kinds of the engine: 3 a light step, 4 lost, 5 won, 9 the warning.
  virtual void PlayRingSound(UINT kind) = 0;
  // The winner animation began: the engine names the result.
  virtual void OnShowResultName() = 0;
  // The end panel came up: the end summary is due.
  virtual void OnEndPanel() = 0;
  virtual void RepaintRing() = 0;

 protected:
  ~IResultRingHost() = default;
};

class CResultRing {
 public:
  explicit CResultRing(IResultRingHost& host) : m_Host(host) {}

  // Free phase: stops the animations and forgets the result.
  void ResetGame();
  // Whole reset: also the history and the totals.
  void ResetAll();

  void SetResultCell(BYTE cell);
  void StartBeastWarning();
  void StartLightRun(UINT firstDelay);
  void ShowResultAtOnce();
  void SettleGame(bool addToHistory);
  void SetEndScores(const tagEndScores& scores) { m_EndScores = scores; }
  void SetWinnerFlags(bool blink);
  void StopWinnerBlink() { m_Host.KillRingTimer(IDI_FLASH_WINNER); }
  // A timer of the ring fired; false for a timer that is not the ring's.
  bool OnTimer(UINT id);

  BYTE GetResultCell() const { return m_cbResultCell; }
  int GetLightPosition() const { return m_nLightPos; }  // cell = position + 1
  bool IsRunning() const { return m_bRunning; }
  int GetStepCount() const { return m_nStepCount; }
  int GetTargetSteps() const { return m_nTargetSteps; }
  bool IsBlinkOn() const { return m_bBlink; }
  bool IsWarningOn() const { return m_bWarning; }
  bool IsDialShown() const { return m_bDial; }
  int GetDialFrame() const { return m_nDialFrame; }
  bool IsWinnerShown() const { return m_bWinner; }
  int GetWinnerFrame() const { return m_nWinnerFrame; }
  bool IsEndPanelShown() const { return m_bEndPanel; }
  void SetEndPanel(bool shown) { m_bEndPanel = shown; }
  const tagEndScores& GetEndScores() const { return m_EndScores; }
  LONGLONG GetOwnTotalResult() const { return m_lOwnTotal; }

  void SetBankerWinReceived(LONGLONG value) { m_lBankerWinReceived = value; }
  void SetBankerWinShown(LONGLONG value) { m_lBankerWinShown = value; }
  LONGLONG GetBankerWinShown() const { return m_lBankerWinShown; }
  void SetPendingBankerScore(LONGLONG value) { m_lPendingBankerScore = value; }
  LONGLONG GetPendingBankerScore() const { return m_lPendingBankerScore; }

  CResultHistory& History() { return m_History; }
  const CResultHistory& History() const { return m_History; }

 private:
  void OnLightStep();

  IResultRingHost& m_Host;
  CGameLogic m_GameLogic;
  CResultHistory m_History;
  BYTE m_cbResultCell = 0;
  bool m_bSettlePending = false;
  int m_nLightPos = 0;
  bool m_bRunning = false;
  int m_nStepCount = 0, m_nTargetSteps = 0;
  int m_nInterval = 0;
  bool m_bBlink = false, m_bWarning = false;
  bool m_bDial = false, m_bWinner = false, m_bEndPanel = false;
  int m_nDialFrame = 0, m_nWinnerFrame = 0;
  LONGLONG m_lOwnTotal = 0;
  LONGLONG m_lBankerWinShown = 0, m_lBankerWinReceived = 0, m_lPendingBankerScore = 0;
  tagEndScores m_EndScores;
};
