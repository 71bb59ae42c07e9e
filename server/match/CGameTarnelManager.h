// The match service of a game room: reads the room's match configuration, keeps the
// signed-up users, runs match groups on the tables it lends them, routes timers and
// table events to them and carries their messages, fees and awards. The host calls it on
// its dispatch thread only; the match log's worker is the only other thread.
#pragma once

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CGameMatchSink.h"
#include "CMatchMessenger.h"
#include "CMatchOptionReader.h"
#include "CTrace78.h"

class CChampionshipMatch;

class CGameTarnelManager : public IGameTarnelManager, public IChampionshipMatchSink, public IMatchScoreRule {
 public:
  CGameTarnelManager();
  virtual ~CGameTarnelManager();
  CGameTarnelManager(const CGameTarnelManager&) = delete;
  CGameTarnelManager& operator=(const CGameTarnelManager&) = delete;

  // IUnknownEx (every face)
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;

  // IGameTarnelManager
  bool StopService() override;
  bool StartService() override;
  bool InitMatchInterface(ITCPNetworkEngineEvent* pTCPNetworkEngine, IDataBaseEngine* pIDataBaseEngine,
                          IServerUserManager* pIServerUserManager, IMainServiceFrame* pIMainServiceFrame,
                          IServerUserItemSink* pIServerUserItemSink, ITimerEngine* pITimerEngine,
                          IAndroidUserManager* pIAndroidUserManager) override;
  bool InitTableFrame(ITableFrame* pITableFrame, WORD wTableID) override;
  bool OnEventTimer(DWORD dwTimerID, WPARAM dwBindParameter) override;
  bool RectifyServiceOption(tagOstrelOption* pOstrelOption, tagOstrelAttrib* pOstrelAttrib) override;
  bool OnUserEnterRoom(IServerUserItem* pIServerUserItem) override;
  bool OnUserJoinGame(IServerUserItem* pIServerUserItem, BYTE cbReason) override;
  bool OnUserQuitGame(IServerUserItem* pIServerUserItem, BYTE cbReason, WORD* pBestRank, DWORD dwContextID) override;
  bool OnUserMatchResult(DWORD, WORD, WORD, WORD) override { return true; }
  DWORD OnGetGameMatchNO() override { return 0; }
  // The sinks stay the manager's and live as long as it does.
  void* CreateGameMatchSink(const GUID& guid, DWORD dwQueryVer) override;
  bool SendDataToServer(DWORD, WORD, WORD, void*, WORD) override { return true; }
  bool SendMatchInfo(IServerUserItem* pIServerUserItem) override;
  bool OnEventDataBase(WORD wRequestID, IServerUserItem* pIServerUserItem, void* pData, WORD wDataSize) override;
  bool OnEventSocketMatch(WORD wSubCmdID, void* pData, WORD wDataSize, IServerUserItem* pIServerUserItem,
                          DWORD dwSocketID) override;
  // pData: the host's enter record of ENTER_RECORD_SIZE bytes.
  bool OnEventEnterMatch(DWORD dwSocketID, void* pData, DWORD dwFlag) override;
  bool AutoJoinGame(IServerUserItem*) override { return false; }

  // IMatchScoreRule
  bool PlaysOnMatchScore() override { return m_Config.option.dwInitalScore != 0; }

  // IChampionshipMatchSink
  bool OnMatchStart(CChampionshipMatch* pMatch) override;
  bool OnWaitTimeOut(DWORD) override { return true; }
  bool OnUserOut(IServerUserItem* pUserItem, LPCWSTR szReason, WORD wLen, WORD wRank,
                 CChampionshipMatch* pMatch) override;
  bool OnUserLeave(IServerUserItem* pUserItem, CChampionshipMatch* pMatch) override;
  bool SendData(IServerUserItem* pIServerUserItem, WORD wMainCmdID, WORD wSubCmdID, void* pData,
                WORD wDataSize) override;
  bool SetGameTimer(DWORD dwTimerID, DWORD dwElapse, DWORD dwRepeat, WPARAM dwBindParameter,
                    CChampionshipMatch* pMatch) override;
  bool KillGameTimer(DWORD dwTimerID, CChampionshipMatch* pMatch) override;
  bool SendGameMessage(IServerUserItem* pIServerUserItem, LPCWSTR lpszMessage, WORD wMessageType) override;
  bool WriteUserAward(IServerUserItem* pIServerUserItem, WORD wRank, DWORD dwMatchNO, LPCWSTR szDescribe,
                      CChampionshipMatch* pMatch) override;
  bool OnEventMatchOver(CChampionshipMatch* pMatch) override;
  bool SendGroupUserScore(IServerUserItem* pIServerUserItem, CChampionshipMatch* pMatch) override;
  bool SendGroupUserStatus(IServerUserItem* pIServerUserItem, CChampionshipMatch* pMatch) override;
  bool SendGroupUserMessage(LPCWSTR pStrMessage, CChampionshipMatch* pMatch) override;
  bool SendDataToGameServer(DWORD dwAndroidID, WORD wMainCmdID, WORD wSubCmdID, void* pData, WORD wDataSize) override {
    return SendDataToServer(dwAndroidID, wMainCmdID, wSubCmdID, pData, wDataSize);
  }
  bool SendGroupData(WORD wMainCmdID, WORD wSubCmdID, void* pData, WORD wDataSize,
                     CChampionshipMatch* pMatch) override;
  IAndroidUserItem* GetFreeAndroidUserItem() override;
  bool SetReplaceAndroidItem(IServerUserItem*) override { return true; }
  void InsertNullTable() override;
  bool CheckCanStart() override;
  ITableFrame* GetTableFrame(WORD wTableID) override;
  bool AssignGroupNumber(CChampionshipMatch* pMatch) override;

  WORD GetNullTable();

  // Time windows (seconds since 1970, local time).
  void SetMatchSignStartEndTime(CChampionshipMatch* pMatch);
  bool CheckCanSignUp();
  DWORD CalNextMatchTime();
  DWORD CalMatchEndTime();

  // For tests and the host's stand-in.
  CChampionshipMatch* GetCurrentMatch() const { return m_pCurrentMatch; }
  const std::vector<CChampionshipMatch*>& GetActiveMatches() const { return m_ActiveMatches; }
  const std::vector<CChampionshipMatch*>& GetFinishedMatches() const { return m_FinishedMatches; }
  const std::vector<IServerUserItem*>& GetSignUpList() const { return m_SignUpList; }
  const std::deque<BYTE>& GetNumberPool() const { return m_NumberPool; }
  const tagMatchConfig& GetConfig() const { return m_Config; }
  CTrace78& GetMatchLog() { return m_MatchLog; }
  // The folder of the configuration file; the program's folder when empty.
  void SetConfigFolder(const std::u16string& folder) { m_ConfigFolder = folder; }
  // Takes a group as an active one (owned from now on), numbered from the pool when asked.
  void AdoptGroup(CChampionshipMatch* pMatch, bool bNumbered);
  // The match log's file; "MatchLog.txt" (the current folder) by default.
  void SetMatchLogFile(const std::u16string& file) { m_MatchLogFile = file; }

 private:
  // Sign-up checks (steps 1 to 9): true when the user may go on; refusals are told.
  enum class SignUpCheck { Pass, Refused, RefusedFalse };
  SignUpCheck CheckSignUp(IServerUserItem* pUser);
  bool CapacityAllows(IServerUserItem* pUser) const;
  bool InSignUpList(IServerUserItem* pUser) const;
  void RemoveFromSignUpList(IServerUserItem* pUser);
  bool IsActive(CChampionshipMatch* pMatch) const;
  void SignUpAccepted(IServerUserItem* pUser, bool bTakeFee);
  void TakeFee(IServerUserItem* pUser);
  void GiveFeeBack(IServerUserItem* pUser);
  void PostMatchRequest(WORD wRequestID, IServerUserItem* pUser, DWORD dwContext, CChampionshipMatch* pMatch);
  void PostMatchRequest(WORD wRequestID, IServerUserItem* pUser, DWORD dwContext, DWORD dwMatchNO);
  void PostMatchResult(IServerUserItem* pUser, WORD wRank, DWORD dwMatchNO, DWORD dwGold, DWORD dwLoveLiness);
  void SendMatchTime();
  void SendGroupStatus(CChampionshipMatch* pMatch, BYTE cbStatus);
  bool SendRoomMessage(IServerUserItem* pUser, LPCWSTR pszText, WORD wType);
  void UnbindTables(CChampionshipMatch* pMatch, bool bReleaseTables);
  CChampionshipMatch* NewGroup();
  void DeleteFinishedGroups();
  void OnTimerAndroidJoinGame();
  bool IsTimeMatch() const { return m_Config.option.cbIsTimeMatch != 0; }
  WORD KindID() const { return m_pOstrelAttrib != nullptr ? m_pOstrelAttrib->wKindID : 0; }
  WORD TableCount() const { return static_cast<WORD>(m_TableFrames.size()); }

  ITCPNetworkEngineEvent* m_pITCPNetworkEngineEvent = nullptr;
  IDataBaseEngine* m_pIDataBaseEngine = nullptr;
  IServerUserManager* m_pIServerUserManager = nullptr;
  IMainServiceFrame* m_pIMainServiceFrame = nullptr;
  IServerUserItemSink* m_pIServerUserItemSink = nullptr;
  ITimerEngine* m_pITimerEngine = nullptr;
  IAndroidUserManager* m_pIAndroidUserManager = nullptr;

  tagOstrelOption* m_pOstrelOption = nullptr;
  tagOstrelAttrib* m_pOstrelAttrib = nullptr;
  std::vector<ITableFrame*> m_TableFrames;
  bool m_bTableArray = false;

  std::vector<IServerUserItem*> m_SignUpList;
  // The match numbers the fee confirmations went to the database with, by user id, in the
  // order the answers come, until they come: a fee is given back for the group it was
  // taken for.
  std::unordered_map<DWORD, std::deque<DWORD>> m_FeeMatchNo;
  std::deque<BYTE> m_NumberPool;
  CChampionshipMatch* m_pCurrentMatch = nullptr;
  std::vector<CChampionshipMatch*> m_ActiveMatches;
  std::vector<CChampionshipMatch*> m_FinishedMatches;
  tagMatchConfig m_Config;
  bool m_bServiceStarted = false;

  CTrace78 m_MatchLog;
  CMatchMessenger m_Messenger;
  std::vector<std::unique_ptr<CGameMatchSink>> m_MatchSinks;
  std::u16string m_ConfigFolder;
  std::u16string m_MatchLogFile = u"MatchLog.txt";
};
