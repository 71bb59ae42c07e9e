// What the game server host gives the plug-ins and the game modules: the user item
// sink, the service frame, the table frame, and the match table sink it calls. Every
// call is made on the host's dispatch thread.
#pragma once

#include "RoomRecords.h"
#include "ServiceInterfaces.h"

VANTOR_DECLARE_IID(IServerUserItemSink, 0x415BE3E4, 0xD48D, 0x4A77, 0x94, 0xB7, 0xD1, 0x05, 0xCD, 0xA3, 0x82, 0x81);

// Told of every change of a user item after it is made; results are ignored.
class IServerUserItemSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IServerUserItemSink;
  // cbReason: SCORE_REASON_*.
  virtual bool OnEventUserItemScore(IServerUserItem* pIServerUserItem, BYTE cbReason) = 0;
  virtual bool OnEventUserItemWaste(IServerUserItem* pIServerUserItem, SCORE lWasteScore) = 0;
  virtual bool OnEventUserItemStatus(IServerUserItem* pIServerUserItem, WORD wOldTableID, WORD wOldChairID) = 0;
  virtual bool OnEventUserItemRight(IServerUserItem* pIServerUserItem, DWORD dwAddRight, DWORD dwRemoveRight,
                                    bool bGameRight) = 0;
  virtual bool OnEventUserItemReward(IServerUserItem* pIServerUserItem, bool bFirst, bool bSecond) = 0;
  virtual bool OnEventUserItemTask(IServerUserItem* pIServerUserItem, WORD wTask) = 0;
  virtual bool OnEventUserItemChange(IServerUserItem* pIServerUserItem, _stItem& Item, bool bFirst, bool bSecond) = 0;
  virtual bool OnEventUserItemAccount(IServerUserItem* pIServerUserItem) = 0;

 protected:
  ~IServerUserItemSink() = default;
};

// Message types of IMainServiceFrame's texts (bits; 0x0100 and 0x0400 close the client's room).
inline constexpr WORD SMT_CHAT = 0x0001;
inline constexpr WORD SMT_EJECT = 0x0002;
inline constexpr WORD SMT_GLOBAL = 0x0004;
inline constexpr WORD SMT_PROMPT = 0x0008;
inline constexpr WORD SMT_TABLE_ROLL = 0x0010;
inline constexpr WORD SMT_CLOSE_ROOM = 0x0100;
inline constexpr WORD SMT_CLOSE_LINK = 0x0400;

// Targets of IMainServiceFrame::SendRoomData.
inline constexpr DWORD BG_MOBILE = 0x01;
inline constexpr DWORD BG_ALL_CLIENT = 0x02;
inline constexpr DWORD BG_COMPUTER = 0x04;

VANTOR_DECLARE_IID(IMainServiceFrame, 0xB02CF66E, 0x99EE, 0x406E, 0xBD, 0x3A, 0x64, 0xE3, 0x24, 0x0C, 0x8F, 0x36);

class IMainServiceFrame : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IMainServiceFrame;
  virtual bool SendSocketMessage(DWORD dwSocketID, LPCWSTR pszMessage, WORD wType, BOOL bSecond) = 0;
  virtual bool SendUserMessage(IServerUserItem* pIServerUserItem, LPCWSTR pszMessage, WORD wType) = 0;
  virtual bool SendUserData(IServerUserItem* pIServerUserItem, WORD wMainCmdID, WORD wSubCmdID, VOID* pData,
                            WORD wDataSize) = 0;
  // dwTarget BG_ALL_CLIENT: every user of the room.
  virtual bool SendRoomData(DWORD dwTarget, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) = 0;

 protected:
  ~IMainServiceFrame() = default;
};

class ITableFrame;
class IServerUserItem;

VANTOR_DECLARE_IID(IGameMatchSink, 0xE9F19DE8, 0xFCCB, 0x42BD, 0x99, 0x85, 0xAC, 0xE9, 0x26, 0xF3, 0xC4, 0x2B);

// A match room's table sink, made by the match service, bound by the host to its table.
class IGameMatchSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IGameMatchSink;
  virtual bool SetTableFrame(IUnknownEx* pITableFrame) = 0;
  virtual bool OnEventGameStart(ITableFrame* pITableFrame, WORD wChairCount) = 0;
  virtual bool OnEventGameEnd(ITableFrame* pITableFrame, WORD wChairID, IServerUserItem* pIServerUserItem,
                              BYTE cbReason) = 0;
  virtual bool OnEventUserScene(DWORD dwFirst, IServerUserItem* pIServerUserItem, DWORD dwThird, DWORD dwFourth) = 0;
  virtual bool OnEventIgnored1(DWORD dwFirst, DWORD dwSecond) = 0;
  virtual bool OnEventIgnored2(DWORD dwFirst, DWORD dwSecond, DWORD dwThird, DWORD dwFourth) = 0;
  virtual bool OnEventIgnored3(DWORD dwFirst, DWORD dwSecond, DWORD dwThird, DWORD dwFourth) = 0;
  virtual bool SetMatchEventSink(IUnknownEx* pIUnknownEx) = 0;
  virtual bool OnEventTableCheck(DWORD dwValue) = 0;
  virtual void OnEventTableUser(WORD wChairID, DWORD dwValue) = 0;
  virtual void ClearMatchEventSink() = 0;

 protected:
  ~IGameMatchSink() = default;
};

VANTOR_DECLARE_IID(ITableUserAction, 0x0F9AA3F9, 0xDBA4, 0x49CB, 0x88, 0x4F, 0xD9, 0x11, 0xAF, 0x24, 0xFB, 0x8D);

class ITableUserAction : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_ITableUserAction;
  virtual bool OnEventUserAction(DWORD dwChairID, IServerUserItem* pIServerUserItem, BYTE cbFlag) = 0;
  virtual bool OnEventUserLeaveTable(DWORD dwChairID, IServerUserItem* pIServerUserItem, BYTE cbOnlooker) = 0;
  virtual bool OnEventUserActionData(DWORD dwChairID, IServerUserItem* pIServerUserItem, VOID* pData,
                                     WORD wDataSize) = 0;

 protected:
  ~ITableUserAction() = default;
};

// Game status of a table: from GAME_STATUS_PLAY up a game is in progress.
inline constexpr BYTE GAME_STATUS_FREE = 0;
inline constexpr BYTE GAME_STATUS_PLAY = 100;

// Seated counts of a table (ITableFrame::GetSeatedUserCount); users + robots are seated players.
struct tagTableUserInfo {
  WORD wMinUserCount;
  WORD wTableUserCount;  // seated people
  WORD wTableReadyCount;
  WORD wTableAndroidCount;  // seated robots
};

// A score a game module writes for one chair.
struct tagScoreInfo {
  SCORE lScore;
  SCORE lRevenue;
  BYTE cbType;  // SCORE_TYPE_*
};

// The host's record of one connection, found by the low word of its socket id.
struct tagBindParameter {
  DWORD dwSocketID;
  DWORD dwClientAddr;
  DWORD dwActiveTime;
  IServerUserItem* pIServerUserItem;
};

VANTOR_DECLARE_IID(ITableFrame, 0x2E577D5F, 0x1E01, 0x44FF, 0x9F, 0xF4, 0x01, 0x16, 0x23, 0x1B, 0x76, 0x15);

// One table of the room. Release does nothing: the host owns its tables.
class ITableFrame : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_ITableFrame;
  virtual WORD GetTableID() = 0;
  virtual WORD GetChairCount() = 0;
  virtual WORD GetNullChairCount() = 0;
  virtual void SetTableBaseScore(LONG lBaseScore) = 0;
  virtual bool IsGameRunning() = 0;
  virtual BYTE GetTableStatus() = 0;
  virtual bool StartTableGame() = 0;
  // Ends a game without result; the host then reports the end through the match sink.
  virtual bool DismissTableGame() = 0;
  virtual IServerUserItem* GetTableUserItem(WORD wChairID) = 0;
  // wChairID 0xFFFF: every chair.
  virtual bool SendTableMessage(WORD wChairID, WORD wSubCmdID, VOID* pData, WORD wDataSize, WORD wMainCmdID) = 0;
  virtual WORD GetSeatedUserCount(tagTableUserInfo& TableUserInfo) = 0;
  virtual bool StandUpUser(IServerUserItem* pIServerUserItem) = 0;
  virtual bool SitDownUser(WORD wChairID, IServerUserItem* pIServerUserItem, LPCWSTR pszPassword, DWORD dwReserved) = 0;
  virtual IGameMatchSink* GetGameMatchSink() = 0;
  virtual bool PrepareMatchTable() = 0;
  virtual bool ReleaseMatchTable() = 0;

  // For the game module's table logic.
  virtual BYTE GetGameStatus() = 0;
  virtual void SetGameStatus(BYTE cbGameStatus) = 0;
  // Game message (main 200) to one chair or, with 0xFFFF, every chair.
  virtual bool SendTableData(WORD wChairID, WORD wSubCmdID, VOID* pData, WORD wDataSize) = 0;
  virtual bool SendUserItemData(IServerUserItem* pIServerUserItem, WORD wSubCmdID, VOID* pData, WORD wDataSize) = 0;
  virtual bool WriteUserScore(WORD wChairID, const tagScoreInfo& ScoreInfo) = 0;
  // Ends the game: every seated user goes back to US_SIT and the table to GAME_STATUS_FREE.
  virtual bool ConcludeGame(BYTE cbGameStatus) = 0;
  // Table timers: ids 0..255 of this table, elapse in ms.
  virtual bool SetGameTimer(DWORD dwTimerID, DWORD dwElapse, DWORD dwRepeat, DWORD dwBindParameter) = 0;
  virtual bool KillGameTimer(DWORD dwTimerID) = 0;
  virtual tagOstrelOption* GetOstrelOption() = 0;
  virtual tagOstrelAttrib* GetOstrelAttrib() = 0;

 protected:
  ~ITableFrame() = default;
};
