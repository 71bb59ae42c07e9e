// One table of the room: its chairs, its game status and the game module's logic for it.
// Owned by the service units; called on the dispatch thread only.
#pragma once

#include <vector>

#include "ITimerEngine.h"
#include "ModuleInterfaces.h"

// What a table needs of the host.
class TableFrameHost {
 public:
  virtual bool SendUserData(IServerUserItem* pIServerUserItem, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData,
                            WORD wDataSize) = 0;

 protected:
  ~TableFrameHost() = default;
};

// Table timers live on the host's timer engine under ids from this base, 256 per table.
inline constexpr DWORD IDI_TABLE_FRAME_START = 0x10000;

class CTableFrame : public ITableFrame {
 public:
  CTableFrame(WORD wTableID, tagOstrelOption* pOption, tagOstrelAttrib* pAttrib, TableFrameHost* pHost,
              ITimerEngine* pITimerEngine);
  ~CTableFrame();
  CTableFrame(const CTableFrame&) = delete;
  CTableFrame& operator=(const CTableFrame&) = delete;

  // Takes the module's logic for this table (owned); false when it does not bind.
  bool BindTableFrameSink(ITableFrameSink* pSink);

  void Release() override {}
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override;
  WORD GetTableID() override { return m_wTableID; }
  WORD GetChairCount() override { return static_cast<WORD>(m_Chairs.size()); }
  WORD GetNullChairCount() override;
  void SetTableBaseScore(LONG lBaseScore) override { m_lBaseScore = lBaseScore; }
  bool IsGameRunning() override { return m_bGameStarted; }
  BYTE GetTableStatus() override { return m_cbGameStatus; }
  bool StartTableGame() override;
  bool DismissTableGame() override;
  IServerUserItem* GetTableUserItem(WORD wChairID) override;
  bool SendTableMessage(WORD wChairID, WORD wSubCmdID, VOID* pData, WORD wDataSize, WORD wMainCmdID) override;
  WORD GetSeatedUserCount(tagTableUserInfo& TableUserInfo) override;
  bool StandUpUser(IServerUserItem* pIServerUserItem) override;
  bool SitDownUser(WORD wChairID, IServerUserItem* pIServerUserItem, LPCWSTR pszPassword, DWORD dwReserved) override;
  IGameMatchSink* GetGameMatchSink() override { return m_pMatchSink; }
  bool PrepareMatchTable() override { return m_pMatchSink != nullptr; }
  bool ReleaseMatchTable() override { return m_pMatchSink != nullptr; }
  // In a match room: the match service's sink of this table, told of its games and of
  // users leaving it (not owned).
  void SetGameMatchSink(IGameMatchSink* pSink) { m_pMatchSink = pSink; }
  BYTE GetGameStatus() override { return m_cbGameStatus; }
  void SetGameStatus(BYTE cbGameStatus) override { m_cbGameStatus = cbGameStatus; }
  bool SendTableData(WORD wChairID, WORD wSubCmdID, VOID* pData, WORD wDataSize) override;
  bool SendUserItemData(IServerUserItem* pIServerUserItem, WORD wSubCmdID, VOID* pData, WORD wDataSize) override;
  bool WriteUserScore(WORD wChairID, const tagScoreInfo& ScoreInfo) override;
  bool ConcludeGame(BYTE cbGameStatus) override;
  bool SetGameTimer(DWORD dwTimerID, DWORD dwElapse, DWORD dwRepeat, DWORD dwBindParameter) override;
  bool KillGameTimer(DWORD dwTimerID) override;
  tagOstrelOption* GetOstrelOption() override { return m_pOption; }
  tagOstrelAttrib* GetOstrelAttrib() override { return m_pAttrib; }

  // From the host's dispatch.
  bool OnUserGameOption(IServerUserItem* pIServerUserItem);
  bool OnUserReady(IServerUserItem* pIServerUserItem);
  bool OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem);
  bool OnTimer(DWORD dwTimerID, DWORD dwBindParameter);
  // A chair may be taken: the table is not playing and has room.
  bool CanSitDown() { return !m_bGameStarted && GetNullChairCount() > 0; }
  WORD FirstNullChair();
  // Seated people (not robots).
  WORD GetPeopleCount();

 private:
  bool TryStartGame();

  WORD m_wTableID;
  tagOstrelOption* m_pOption;
  tagOstrelAttrib* m_pAttrib;
  TableFrameHost* m_pHost;
  ITimerEngine* m_pITimerEngine;
  ITableFrameSink* m_pSink = nullptr;
  IGameMatchSink* m_pMatchSink = nullptr;
  std::vector<IServerUserItem*> m_Chairs;
  BYTE m_cbGameStatus = GAME_STATUS_FREE;
  bool m_bGameStarted = false;
  LONG m_lBaseScore = 0;
  std::int64_t m_tGameStart = 0;
};
