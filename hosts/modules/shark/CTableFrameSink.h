// The shark table: one betting round after another for up to 300 chairs: free,
// betting, result (the light's run decided by the table's random source),
// settlement by the area multiples, the result history and the winners board, the
// banker seat and its queue, and the administrator's requests. All calls come on
// the host's dispatch thread.
#pragma once

#include <deque>
#include <vector>

#include "CMD_Shark.h"
#include "ModuleInterfaces.h"

class CTableFrameSink final : public ITableFrameSink {
 public:
  // Phase lengths in seconds, for tables made afterwards (tests and demos).
  static void SetScript(BYTE freeSeconds, BYTE betSeconds, BYTE endSeconds);
  static void SetSeed(unsigned int seed) { s_Seed = seed; }

  void Release() override { delete this; }
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override;
  bool InitializeSink(IUnknownEx* pIUnknownEx) override;
  void RepositionSink() override {}
  bool OnEventGameStart() override { return true; }
  bool OnEventGameConclude(WORD, IServerUserItem*, BYTE) override { return true; }
  bool OnEventSendGameScene(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE, bool) override;
  bool OnTimerMessage(DWORD dwTimerID, DWORD) override;
  bool OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem) override;
  bool OnActionUserSitDown(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) override;
  bool OnActionUserStandUp(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) override;
  bool OnActionUserOnReady(WORD, IServerUserItem*) override { return true; }

  BYTE GetStatus() const { return m_cbStatus; }

 private:
  struct Seat {
    IServerUserItem* user = nullptr;
    SCORE bets[AREA_SLOTS] = {};
    SCORE result = 0;
  };

  void StartFree();
  void StartBetting();
  void EndBetting();
  bool OnPlaceBet(WORD chair, const void* data, WORD size);
  bool OnRepeatBets(WORD chair, const void* data, WORD size);
  bool OnApplyBanker(WORD chair);
  bool OnCancelBanker(WORD chair);
  bool OnAdminRequest(IServerUserItem* user, const void* data, WORD size);
  // The most `chair` may still put on `area`: his score less his bets, and what the
  // banker can pay.
  SCORE Capacity(WORD chair, BYTE area) const;
  SCORE OwnTotal(WORD chair) const;
  void ChangeBanker(WORD chair);
  void SendAll(WORD sub, const void* data, WORD size);
  void SendCancel(WORD chair);
  bool Seated(WORD chair) const { return chair < GAME_PLAYER && m_Seats[chair].user != nullptr; }

  static unsigned int s_Seed;
  static BYTE s_FreeSeconds, s_BetSeconds, s_EndSeconds;

  ITableFrame* m_pITableFrame = nullptr;
  std::vector<Seat> m_Seats = std::vector<Seat>(GAME_PLAYER);
  BYTE m_cbStatus = GAME_SCENE_FREE;
  bool m_bRunning = false;
  BYTE m_cbSecondsLeft = 0;   // of the running phase, counted down by the one-second beat
  SCORE m_lTotals[AREA_SLOTS] = {};
  WORD m_wBanker = NO_BANKER;
  bool m_bBankerLeaves = false;
  SCORE m_lBankerResult = 0;
  std::vector<WORD> m_Applicants;
  std::deque<BYTE> m_History;
  BYTE m_cbLightCell = 0;
  // The last round's result as a snapshot in the result phase shows it.
  struct RoundResult {
    BYTE cbBlinkArea = 0, cbFinalCell = 0, cbStartCell = 0, cbResultKind = 0;
  } m_LastResult;
};
