// The game service's interfaces: a room user (IServerUserItem), the room's user table
// (IServerUserManager), one robot (IAndroidUserItem) and the robot pool
// (IAndroidUserManager). Implemented in libOstrel.so; called by the host, the game
// modules' robots and the match service, all on the host's dispatch thread.
#pragma once

#include "IUnknownEx.h"
#include "RoomRecords.h"
#include "ServiceRecords.h"

// Sets the calls through which the host, the game modules and the robots share room users and
// robots. The host hands a tagUserInfo and a tagUserInfoPlus to the user manager and gets back an
// item, whose status, seat and scores then change through that item. Robots take a parallel path:
// the host passes its engines and options to InitAndroidUser, supplies stock entries, and feeds
// timer ids into OnEventTimerPulse. The classes are abstract and cross library borders, so the
// order of their virtual methods is part of the binary contract: inserting or moving one means
// rebuilding both sides.
class CGameItemContainer;
class ITimerEngine;
class ITCPNetworkEngineEvent;
class IOstrelManager;

VANTOR_DECLARE_IID(IServerUserItem, 0xCD43DCE8, 0x1E12, 0x43BE, 0x8B, 0x4F, 0x94, 0x95, 0x92, 0xA4, 0xF6, 0x19);

class IServerUserItem : public IUnknownEx {
 public:
  // A reference to the id declared above, not a copy, so generic code can write T::kIID for
  // whichever interface it asks for.
  static constexpr const GUID& kIID = IID_IServerUserItem;
  virtual WORD GetBindIndex() = 0;
  virtual DWORD GetClientAddr() = 0;
  virtual LPCWSTR GetMachineID() = 0;
  virtual DWORD GetDBQuestID() = 0;
  virtual DWORD GetLogonTime() = 0;
  virtual DWORD GetInoutIndex() = 0;
  virtual tagUserInfo* GetUserInfo() = 0;
  virtual tagUserScore* GetUserScoreFormer() = 0;
  virtual tagUserRule* GetUserRule() = 0;
  virtual tagUserProperty* GetUserProperty() = 0;
  virtual tagTimeInfo* GetTimeInfo() = 0;
  virtual tagOnlineReward* GetOnlineRewardInfo() = 0;
  virtual tagMemberOnlineReward* GetMemberOnlineRewardInfo() = 0;
  virtual BYTE GetGender() = 0;
  virtual DWORD GetUserID() = 0;
  virtual DWORD GetGameID() = 0;
  virtual LPCWSTR GetNickName() = 0;
  // No table is INVALID_TABLE (0xFFFF), not 0, so compare with that constant rather than testing
  // for zero.
  virtual WORD GetTableID() = 0;
  virtual WORD GetChairID() = 0;
  virtual BYTE GetUserStatus() = 0;
  virtual DWORD GetUserRight() = 0;
  virtual DWORD GetMasterRight() = 0;
  virtual BYTE GetMemberOrder() = 0;
  virtual BYTE GetMasterOrder() = 0;
  virtual SCORE GetUserScore() = 0;
  virtual SCORE GetUserGrade() = 0;
  virtual SCORE GetUserInsure() = 0;
  virtual SCORE GetWasteScore() = 0;
  // Returned by reference so that the caller can advance the counter in place. It forms the low
  // half of _stItem::ItemSN: user 5 with sequence 3 gives 5 << 32 | 3 = 21474836483. Widen the
  // user id to 64 bits before shifting.
  virtual DWORD& GetUserItemSequence() = 0;
  virtual CGameItemContainer* GetUserItemContainer() = 0;
  virtual SCORE GetTrusteeScore() = 0;
  virtual SCORE GetFrozenedScore() = 0;
  virtual WORD GetUserWinRate() = 0;
  virtual WORD GetUserLostRate() = 0;
  virtual WORD GetUserDrawRate() = 0;
  virtual WORD GetUserFleeRate() = 0;
  virtual DWORD GetUserPlayCount() = 0;
  virtual bool ContrastNickName(LPCWSTR pszNickName) = 0;
  // Compares with the password digest the item holds (32 hexadecimal digits, any case).
  virtual bool ContrastLogonPass(LPCWSTR pszPassword) = 0;
  virtual bool IsClientReady() = 0;
  virtual void SetClientReady(bool bClientReady) = 0;
  virtual bool IsMobileUser() = 0;
  virtual void SetMobileUser(bool bMobileUser) = 0;
  virtual bool IsAndroidUser() = 0;
  virtual void SetAndroidUser(bool bAndroidUser) = 0;
  virtual BYTE GetUserEnlist() = 0;
  virtual void SetUserEnlist(BYTE cbEnlist) = 0;
  virtual bool IsVariation() = 0;
  // Shares its record type with DistillVariation although the item has two accumulators, so the
  // compiler won't notice if the two calls are swapped.
  virtual bool QueryRecordInfo(tagVariationInfo& RecordInfo) = 0;
  virtual bool DistillVariation(tagVariationInfo& VariationInfo) = 0;
  // Status and seat travel in one call so that they can't disagree in between. For a status at no
  // table, such as US_FREE, pass INVALID_TABLE and INVALID_CHAIR.
  virtual bool SetUserStatus(BYTE cbUserStatus, WORD wTableID, WORD wChairID) = 0;
  // cbScoreType takes a SCORE_TYPE_ value beside the amount because the sign of lScore can't tell
  // a loss (2) from a flight (4). Play time is in seconds, whereas experience is kept in minutes.
  virtual bool WriteUserScore(SCORE lScore, SCORE lGrade, SCORE lRevenue, DWORD dwUserMedal, BYTE cbScoreType,
                              DWORD dwPlayTimeCount) = 0;
  virtual bool WriteWasteScore(SCORE lScore) = 0;
  virtual void ModifyUserRight(DWORD dwAddRight, DWORD dwRemoveRight, bool bGameRight) = 0;
  virtual bool UpdateOnlineReward(WORD wRewardIndex, DWORD dwRewardValue, bool bFirst, bool bSecond) = 0;
  virtual bool WriteUserTask(WORD wTask) = 0;
  virtual bool OnChangeItemCallback(_stItem& Item, bool bFirst, bool bSecond) = 0;
  virtual bool FrozenedUserScore(SCORE lScore) = 0;
  virtual bool UnFrozenedUserScore(SCORE lScore) = 0;
  virtual bool ModifyUserProperty(SCORE lScore, LONG lLoveLiness) = 0;
  virtual bool DetachBindStatus() = 0;
  virtual bool ModifyUserInsure(SCORE lScore, SCORE lInsure, SCORE lRevenue) = 0;
  // Replaces connection data that otherwise arrives in tagUserInfoPlus at insertion. The machine
  // id field there holds 33 characters, so 32 plus the terminator.
  virtual bool SetUserParameter(DWORD dwClientAddr, WORD wBindIndex, LPCWSTR pszMachineID, bool bAndroidUser,
                                bool bClientReady) = 0;
  virtual void QueryAccountStatus() = 0;
  virtual WORD GetMobileUserRule() = 0;
  virtual void SetMobileUserRule(WORD wMobileUserRule) = 0;
  virtual WORD GetMobileUserDeskPos() = 0;
  virtual void SetMobileUserDeskPos(WORD wMobileUserDeskPos) = 0;
  virtual WORD GetMobileUserDeskCount() = 0;
  virtual void SetMobileUserDeskCount(WORD wMobileUserDeskCount) = 0;
  virtual DWORD GetWriteScoreIndex() = 0;
  virtual void IncreaseWriteScoreIndex() = 0;
  virtual void SetDayWinScore(SCORE lScore) = 0;
  virtual SCORE GetDayWinScore() = 0;
  virtual void AddDayWinScore(SCORE lScore) = 0;
  virtual void SetUserLogonCode(LPWSTR pszLogonCode) = 0;
  virtual LPWSTR GetUserLogonCode() = 0;

 protected:
  // Protected and not virtual: deleting through the interface pointer doesn't compile, which
  // leaves the lifetime to the implementation and its manager.
  ~IServerUserItem() = default;
};

VANTOR_DECLARE_IID(IServerUserService, 0x2F4E25A9, 0xAD87, 0x4A37, 0x98, 0x96, 0x5C, 0x50, 0xF9, 0x91, 0x05, 0x31);

// Adds no methods of its own; it exists as a separate id to query for.
class IServerUserService : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IServerUserService;

 protected:
  ~IServerUserService() = default;
};

VANTOR_DECLARE_IID(IServerUserManager, 0xEB413ED6, 0x185B, 0x4CEB, 0xA8, 0xBD, 0x54, 0x74, 0x19, 0x89, 0x6A, 0x53);

class IServerUserManager : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IServerUserManager;
  virtual bool SetServerUserItemSink(IUnknownEx* pIUnknownEx) = 0;
  // The index is a WORD while GetUserItemCount returns a DWORD, so a loop should count in the
  // wider type and cast here.
  virtual IServerUserItem* EnumUserItem(WORD wEnumIndex) = 0;
  // A literal 0 is ambiguous between this overload and the next, as it converts equally to a
  // pointer and to a DWORD.
  virtual IServerUserItem* SearchUserItem(LPCWSTR pszNickName) = 0;
  virtual IServerUserItem* SearchUserItem(DWORD dwUserID) = 0;
  virtual DWORD GetUserItemCount() = 0;
  // US_NULL is the status that permits deletion, so the status change comes first. Drop other
  // pointers to the item as well.
  virtual bool DeleteUserItem(IServerUserItem* pIServerUserItem) = 0;
  virtual bool DeleteUserItem() = 0;
  // The item comes back through the first argument; check the result before using it. The digest
  // in UserInfoPlus is what ContrastLogonPass later compares with.
  virtual bool InsertUserItem(IServerUserItem** pIServerUserResult, tagUserInfo& UserInfo,
                              tagUserInfoPlus& UserInfoPlus) = 0;

 protected:
  ~IServerUserManager() = default;
};

VANTOR_DECLARE_IID(IAndroidUserItem, 0xF6856FE1, 0xC93E, 0x4166, 0xBC, 0x92, 0xF7, 0x43, 0xAD, 0x97, 0x1C, 0xA8);

class IAndroidUserItem : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IAndroidUserItem;
  virtual DWORD GetUserID() = 0;
  virtual WORD GetTableID() = 0;
  virtual WORD GetChairID() = 0;
  virtual BYTE GetGameStatus() = 0;
  virtual void SetGameStatus(BYTE cbGameStatus) = 0;
  virtual tagAndroidService* GetAndroidService() = 0;
  virtual tagAndroidParameter* GetAndroidParameter() = 0;
  virtual IServerUserItem* GetMeUserItem() = 0;
  virtual IServerUserItem* GetTableUserItem(WORD wChairID) = 0;
  virtual bool PerformSaveScore(SCORE lScore) = 0;
  virtual bool PerformTakeScore(SCORE lScore) = 0;
  // Game message to the server (main 200).
  virtual bool SendSocketData(WORD wSubCmdID, VOID* pData, WORD wDataSize) = 0;
  virtual bool SendSocketData(WORD wSubCmdID) = 0;
  virtual bool KillGameTimer(UINT nTimerID) = 0;
  // Expiry reaches the robot's sink as OnEventTimer with this id. The manager's pulse drives these
  // timers once a second, so finer timing can't be had.
  virtual bool SetGameTimer(UINT nTimerID, UINT nElapse) = 0;
  virtual bool SendUserReady(VOID* pData, WORD wDataSize) = 0;
  // The wire record holds 128 characters with the terminator, leaving 127 for text. "hello" counts
  // as 6 and makes a message of 10 + 2 x 6 = 22 bytes.
  virtual bool SendChatMessage(DWORD dwTargetUserID, LPCWSTR pszChatString, COLORREF crColor) = 0;

 protected:
  ~IAndroidUserItem() = default;
};

// What the host gives the robot manager (InitAndroidUser).
struct tagAndroidUserParameter {
  const void* pGameServiceAttrib;  // the host's record; its DWORD at byte 4 goes into the robots' logon
  const void* pReserved;
  tagOstrelOption* pOstrelOption;
  ITimerEngine* pITimerEngine;
  IServerUserManager* pIServerUserManager;
  IOstrelManager* pIOstrelManager;
  ITCPNetworkEngineEvent* pITCPNetworkEngineEvent;
};

// The robot snapshot of IAndroidUserManager::GetAndroidUserInfo.
struct tagAndroidUserInfo {
  WORD wFreeUserCount;    // user status 1
  WORD wPlayUserCount;    // user status 5 or 6
  WORD wSitdownUserCount;  // user status 2 or 3
  WORD wReserved;
  // Read each array up to its matching count. A robot with status 0 or 4 belongs to none of the
  // three groups, so the counts need not add up to GetAndroidCount.
  IAndroidUserItem* pIAndroidUserFree[MAX_ANDROID];
  IAndroidUserItem* pIAndroidUserPlay[MAX_ANDROID];
  IAndroidUserItem* pIAndroidUserSitdown[MAX_ANDROID];
};

// Timer ids of the robot manager on the host's timer engine.
inline constexpr DWORD IDI_ANDROID_INOUT = 100;   // every 5 s: load one, unload one
// Both ids arrive at OnEventTimerPulse, which tells them apart by value, so they must stay
// distinct.
inline constexpr DWORD IDI_ANDROID_PULSE = 101;   // every 1 s: the robots' game timers

VANTOR_DECLARE_IID(IAndroidUserManager, 0x0C963240, 0xA798, 0x4E33, 0x81, 0x28, 0x97, 0x3D, 0x05, 0xE7, 0x7F, 0x89);

// InitAndroidUser has to precede StartService, since it supplies the timer engine that both
// manager timers run on.
class IAndroidUserManager : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IAndroidUserManager;
  virtual bool StartService() = 0;
  virtual bool ConcludeService() = 0;
  virtual bool InitAndroidUser(tagAndroidUserParameter& Parameter) = 0;
  // The array decays to a pointer, so wStockCount is the sole bound. In an entry, dwHourMask
  // 0x00000300 has bits 8 and 9 set and allows local hours 8 and 9.
  virtual bool SetAndroidStock(tagAndroidParameter AndroidParameter[], WORD wStockCount) = 0;
  virtual bool DeleteAndroidUserItem(DWORD dwAndroidID) = 0;
  // Both arguments are DWORDs, so swapping them compiles. A robot socket id is round << 16 |
  // index: round 2 with index 8193 gives 0x00022001. With 512 robots the low word runs from 8192
  // to 8703.
  virtual IAndroidUserItem* SearchAndroidUserItem(DWORD dwUserID, DWORD dwContextID) = 0;
  virtual IAndroidUserItem* CreateAndroidUserItem(tagAndroidParameter& AndroidParameter) = 0;
  virtual bool OnEventTimerPulse(DWORD dwTimerID, UINT nParameter) = 0;
  virtual WORD GetAndroidCount() = 0;
  // The structure is over 12 KB with 8-byte pointers (3 x 512 of them), which matters when it is
  // placed on the stack.
  virtual WORD GetAndroidUserInfo(tagAndroidUserInfo& AndroidUserInfo, DWORD dwServiceMode) = 0;
  virtual bool SendDataToClient(DWORD dwAndroidID, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) = 0;
  virtual bool SendDataToClient(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) = 0;
  // Takes the same arguments as SendDataToClient but carries them the other way, from the robot to
  // the server.
  virtual bool SendDataToServer(DWORD dwAndroidID, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) = 0;

 protected:
  ~IAndroidUserManager() = default;
};
