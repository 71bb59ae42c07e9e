// The match service's interfaces: the manager the host drives (IGameTarnelManager), the
// manager's face to its groups (IChampionshipMatchSink), its answer about the room's score
// (IMatchScoreRule) and a group's table events (IGameEventSink). Everything is called on the host's dispatch thread.
#pragma once

#include "HostInterfaces.h"
#include "IAttemperEngine.h"
#include "IDataBaseEngine.h"
#include "ITimerEngine.h"
#include "MatchRecords.h"
#include "ServiceInterfaces.h"

class CChampionshipMatch;

// OnUserQuitGame's reasons: the user leaves of his own will (or his link is gone), or the
// room itself ends and breaks off every group, which gives back the fee even of a group
// that has begun.
inline constexpr BYTE MATCH_QUIT_BY_USER = 0;
inline constexpr BYTE MATCH_QUIT_ROOM_CLOSED = 1;

VANTOR_DECLARE_IID(IGameTarnelManager, 0xD513EACE, 0xB67D, 0x43D9, 0x97, 0xFA, 0xD8, 0xA7, 0x9D, 0x31, 0x39, 0x9B);

class IGameTarnelManager : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IGameTarnelManager;
  virtual bool StopService() = 0;
  virtual bool StartService() = 0;
  virtual bool InitMatchInterface(ITCPNetworkEngineEvent* pTCPNetworkEngine, IDataBaseEngine* pIDataBaseEngine,
                                  IServerUserManager* pIServerUserManager, IMainServiceFrame* pIMainServiceFrame,
                                  IServerUserItemSink* pIServerUserItemSink, ITimerEngine* pITimerEngine,
                                  IAndroidUserManager* pIAndroidUserManager) = 0;
  virtual bool InitTableFrame(ITableFrame* pITableFrame, WORD wTableID) = 0;
  virtual bool OnEventTimer(DWORD dwTimerID, WPARAM dwBindParameter) = 0;
  virtual bool RectifyServiceOption(tagOstrelOption* pOstrelOption, tagOstrelAttrib* pOstrelAttrib) = 0;
  virtual bool OnUserEnterRoom(IServerUserItem* pIServerUserItem) = 0;
  virtual bool OnUserJoinGame(IServerUserItem* pIServerUserItem, BYTE cbReason) = 0;
  virtual bool OnUserQuitGame(IServerUserItem* pIServerUserItem, BYTE cbReason, WORD* pBestRank,
                              DWORD dwContextID) = 0;
  virtual bool OnUserMatchResult(DWORD dwUserID, WORD wKindID, WORD wServerID, WORD wSortID) = 0;
  virtual DWORD OnGetGameMatchNO() = 0;
  virtual void* CreateGameMatchSink(const GUID& guid, DWORD dwQueryVer) = 0;
  virtual bool SendDataToServer(DWORD dwAndroidID, WORD wMainCmdID, WORD wSubCmdID, void* pData,
                                WORD wDataSize) = 0;
  virtual bool SendMatchInfo(IServerUserItem* pIServerUserItem) = 0;
  virtual bool OnEventDataBase(WORD wRequestID, IServerUserItem* pIServerUserItem, void* pData,
                               WORD wDataSize) = 0;
  virtual bool OnEventSocketMatch(WORD wSubCmdID, void* pData, WORD wDataSize, IServerUserItem* pIServerUserItem,
                                  DWORD dwSocketID) = 0;
  virtual bool OnEventEnterMatch(DWORD dwSocketID, void* pData, DWORD dwFlag) = 0;
  virtual bool AutoJoinGame(IServerUserItem* pIServerUserItem) = 0;

 protected:
  ~IGameTarnelManager() = default;
};

// The manager's answer to the host about whose score the room's games move: with the
// option's InitalScore set, users play on a score of the match's own, kept by the match,
// and their balances change only by the fee and the award. Reached through the manager's
// QueryInterface.
VANTOR_DECLARE_IID(IMatchScoreRule, 0x6B1C2F4E, 0x9A37, 0x4D58, 0x8E, 0x21, 0x3F, 0x90, 0xC4, 0x5A, 0x7D, 0x16);

class IMatchScoreRule : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IMatchScoreRule;
  virtual bool PlaysOnMatchScore() = 0;

 protected:
  ~IMatchScoreRule() = default;
};

VANTOR_DECLARE_IID(IChampionshipMatchSink, 0x30E4794A, 0x610E, 0x4873, 0xBD, 0x23, 0x9C, 0xC7, 0x2C, 0xBE, 0xD4, 0xC5);

class IChampionshipMatchSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IChampionshipMatchSink;
  virtual bool OnMatchStart(CChampionshipMatch* pMatch) = 0;
  virtual bool OnWaitTimeOut(DWORD dwMatchNO) = 0;
  virtual bool OnUserOut(IServerUserItem* pUserItem, LPCWSTR szReason, WORD wLen, WORD wRank,
                         CChampionshipMatch* pMatch) = 0;
  virtual bool OnUserLeave(IServerUserItem* pUserItem, CChampionshipMatch* pMatch) = 0;
  virtual bool SendData(IServerUserItem* pIServerUserItem, WORD wMainCmdID, WORD wSubCmdID, void* pData,
                        WORD wDataSize) = 0;
  virtual bool SetGameTimer(DWORD dwTimerID, DWORD dwElapse, DWORD dwRepeat, WPARAM dwBindParameter,
                            CChampionshipMatch* pMatch) = 0;
  virtual bool KillGameTimer(DWORD dwTimerID, CChampionshipMatch* pMatch) = 0;
  virtual bool SendGameMessage(IServerUserItem* pIServerUserItem, LPCWSTR lpszMessage, WORD wMessageType) = 0;
  virtual bool WriteUserAward(IServerUserItem* pIServerUserItem, WORD wRank, DWORD dwMatchNO, LPCWSTR szDescribe,
                              CChampionshipMatch* pMatch) = 0;
  virtual bool OnEventMatchOver(CChampionshipMatch* pMatch) = 0;
  virtual bool SendGroupUserScore(IServerUserItem* pIServerUserItem, CChampionshipMatch* pMatch) = 0;
  virtual bool SendGroupUserStatus(IServerUserItem* pIServerUserItem, CChampionshipMatch* pMatch) = 0;
  virtual bool SendGroupUserMessage(LPCWSTR pStrMessage, CChampionshipMatch* pMatch) = 0;
  virtual bool SendDataToGameServer(DWORD dwAndroidID, WORD wMainCmdID, WORD wSubCmdID, void* pData,
                                    WORD wDataSize) = 0;
  virtual bool SendGroupData(WORD wMainCmdID, WORD wSubCmdID, void* pData, WORD wDataSize,
                             CChampionshipMatch* pMatch) = 0;
  virtual IAndroidUserItem* GetFreeAndroidUserItem() = 0;
  virtual bool SetReplaceAndroidItem(IServerUserItem* pIServerUserItem) = 0;
  virtual bool SendMatchInfo(IServerUserItem* pIServerUserItem) = 0;
  virtual void InsertNullTable() = 0;
  virtual bool CheckCanStart() = 0;
  virtual ITableFrame* GetTableFrame(WORD wTableID) = 0;
  // Gives a group without a number the first free one (SetGroupNumber) before it sets its
  // first timer, so it never shares the timers of another group; false when none is free.
  virtual bool AssignGroupNumber(CChampionshipMatch* pMatch) = 0;

 protected:
  ~IChampionshipMatchSink() = default;
};

VANTOR_DECLARE_IID(IGameEventSink, 0x9D49AB20, 0x472C, 0x4B3A, 0xBC, 0xB4, 0x92, 0xFE, 0x8C, 0x41, 0xCD, 0xAA);

// A match group's view of its tables' events (through the table sinks).
class IGameEventSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IGameEventSink;
  virtual bool OnEventGameStart(ITableFrame* pITableFrame, WORD wChairCount) = 0;
  virtual bool OnEventGameEnd(ITableFrame* pITableFrame, WORD wChairID, IServerUserItem* pIServerUserItem,
                              BYTE cbReason) = 0;
  virtual bool OnEventTableCheck(DWORD dwValue) = 0;
  virtual void OnEventTableUser(WORD wTableID, IServerUserItem* pIServerUserItem, DWORD dwValue) = 0;
  virtual bool OnEventUserAction(WORD wTableID, DWORD dwChairID, IServerUserItem* pIServerUserItem,
                                 BYTE cbFlag) = 0;
  virtual bool OnEventUserLeaveTable(WORD wTableID, DWORD dwChairID, IServerUserItem* pIServerUserItem,
                                     BYTE cbOnlooker) = 0;
  virtual bool OnEventUserActionData(WORD wTableID, DWORD dwChairID, IServerUserItem* pIServerUserItem, void* pData,
                                     WORD wDataSize) = 0;
  virtual bool OnEventUserScene(WORD wTableID, DWORD dwValue, IServerUserItem* pIServerUserItem,
                                DWORD dwFourth) = 0;

 protected:
  ~IGameEventSink() = default;
};

// Timer ids of the manager on the host's timer engine.
inline constexpr DWORD IDI_MATCH_HOUSEKEEPING = 205;
inline constexpr DWORD IDI_MATCH_MINUTE = 208;
inline constexpr DWORD IDI_MATCH_ANDROID_JOIN = 209;
// Group n owns IDI_GROUP_TIMER_START + 10 n .. + 9.
inline constexpr DWORD IDI_GROUP_TIMER_START = 210;
inline constexpr BYTE MATCH_GROUP_NUMBERS = 79;

extern "C" VANTOR_API void* CreateGameTarnelManager(const GUID& guid, DWORD dwInterfaceVer);
