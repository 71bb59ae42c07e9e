// The beasts betting table: a free phase, a betting phase and a result phase, round
// after round while anyone sits. The result cell comes from the platform's random source
// (or, once, from an administrator); bets are checked here as the client checks them,
// the scores are settled and written here, and the banker seat passes along the queue of
// applicants. Dispatch thread only.
#pragma once

#include <array>
#include <deque>
#include <vector>

#include "BeastsProtocol.h"
#include "BeastsTiming.h"
#include "ModuleSinks.h"

class CTableFrameSink : public CTableSinkBase {
 public:
  static constexpr DWORD IDI_FREE_END = 1;
  static constexpr DWORD IDI_BET_END = 2;
  static constexpr DWORD IDI_RESULT_END = 3;

  explicit CTableFrameSink(const BeastsTableRules& rules) : m_Rules(rules) {}
  bool InitializeSink(IUnknownEx* pIUnknownEx) override;
  void RepositionSink() override {}
  bool OnEventGameStart() override { return true; }
  bool OnEventGameConclude(WORD, IServerUserItem*, BYTE) override { return true; }
  bool OnEventSendGameScene(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE cbGameStatus,
                            bool bSendSecret) override;
  bool OnTimerMessage(DWORD dwTimerID, DWORD dwBindParameter) override;
  bool OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem) override;
  bool OnActionUserSitDown(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) override;
  bool OnActionUserStandUp(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) override;
  bool OnActionUserOnReady(WORD, IServerUserItem*) override { return true; }

 private:
  void StartFree();
  void StartBetting();
  void EndGame();
  bool OnPlaceBet(const void* data, WORD size, IServerUserItem* user);
  void OnApplyBanker(IServerUserItem* user);
  void OnCancelBanker(IServerUserItem* user);
  bool OnAdmin(WORD sub, const void* data, WORD size, IServerUserItem* user);
  void ChangeBanker(WORD chair);
  void SendCancel(IServerUserItem* user);
  LONGLONG SumBets(WORD chair) const;
  WORD ChairCount() const;
  // The running phase of `seconds` starts now.
  void StartPhase(BYTE seconds);
  // Whole seconds left of the running phase, rounded up.
  BYTE SecondsLeft() const;

  BeastsTableRules m_Rules;
  bool m_bRunning = false;
  BYTE m_cbStatus = GS_BEASTS_FREE;
  DWORD m_dwPhaseStart = 0;  // tick at the start of the running phase
  BYTE m_cbPhaseSeconds = 0;
  std::vector<std::array<LONGLONG, AREA_COUNT + 1>> m_lUserBet;
  LONGLONG m_lAllBet[AREA_COUNT + 1] = {};
  std::vector<LONGLONG> m_lEndUserScore;
  LONGLONG m_lEndBankerScore = 0;
  BYTE m_cbResultCell = 0;
  BYTE m_cbForcedCell = 0;
  std::deque<BYTE> m_History;
  WORD m_wBanker = NO_BANKER;
  LONGLONG m_lBankerScore = 0;
  WORD m_wBankerTime = 0;
  LONGLONG m_lBankerWin = 0;
  bool m_bBankerLeaving = false;
  std::vector<WORD> m_Applicants;
};
