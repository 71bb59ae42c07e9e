// One user present in a game room: the host's copy of the user's record, the score
// bookkeeping of the visit and the user's item bag. Every change is reported at once to
// the host's IServerUserItemSink. Pooled by CServerUserManager. Used on the host's
// dispatch thread only.
#pragma once

#include "CGameItemContainer.h"
#include "HostInterfaces.h"
#include "OstrelApi.h"

// One object serving two interfaces, whose pointers are not interchangeable without a cast or
// QueryInterface. An item is built, given its sink and filled; before it is filled for another
// user it must be reset.
class OSTREL_API CServerUserItem : public IServerUserItem, public IServerUserService {
 public:
  CServerUserItem();
  virtual ~CServerUserItem();

  void Release() override;
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override;

  WORD GetBindIndex() override { return m_wBindIndex; }
  DWORD GetClientAddr() override { return m_dwClientAddr; }
  LPCWSTR GetMachineID() override { return m_szMachineID; }
  // Each call uses up a number: the first after a reset returns 0, the next 1.
  DWORD GetDBQuestID() override { return m_dwDBQuestID++; }
  DWORD GetLogonTime() override { return m_dwLogonTime; }
  DWORD GetInoutIndex() override { return m_dwInoutIndex; }
  // Returns the live record, not a copy, so writes through the pointer bypass the sink and the
  // visit totals. A sequence written into the record itself is lost at the next call; change it
  // through GetUserItemSequence.
  tagUserInfo* GetUserInfo() override {
    m_UserInfo.dwItemSequence = m_dwItemSequence;
    return &m_UserInfo;
  }
  // Score and game counts as they were when the user was filled in; later games do not change
  // them.
  tagUserScore* GetUserScoreFormer() override { return &m_UserScoreFormer; }
  tagUserRule* GetUserRule() override { return &m_UserRule; }
  tagUserProperty* GetUserProperty() override { return &m_UserProperty; }
  tagTimeInfo* GetTimeInfo() override { return &m_UserInfo.TimerInfo; }
  tagOnlineReward* GetOnlineRewardInfo() override { return &m_UserInfo.OnlineReward; }
  tagMemberOnlineReward* GetMemberOnlineRewardInfo() override { return &m_UserInfo.MemberOnlineReward; }
  BYTE GetGender() override { return m_UserInfo.cbGender; }
  DWORD GetUserID() override { return m_UserInfo.dwUserID; }
  DWORD GetGameID() override { return m_UserInfo.dwGameID; }
  LPCWSTR GetNickName() override { return m_UserInfo.szNickName; }
  WORD GetTableID() override { return m_UserInfo.wTableID; }
  WORD GetChairID() override { return m_UserInfo.wChairID; }
  BYTE GetUserStatus() override { return m_UserInfo.cbUserStatus; }
  DWORD GetUserRight() override { return m_dwUserRight; }
  DWORD GetMasterRight() override { return m_dwMasterRight; }
  BYTE GetMemberOrder() override { return m_UserInfo.cbMemberOrder; }
  BYTE GetMasterOrder() override { return m_UserInfo.cbMasterOrder; }
  // Only the part at hand: trustee and frozen score are not included.
  SCORE GetUserScore() override { return m_UserInfo.lScore; }
  SCORE GetUserGrade() override { return m_UserInfo.lGrade; }
  SCORE GetUserInsure() override { return m_UserInfo.lInsure; }
  SCORE GetWasteScore() override { return m_UserInfo.lWasteScore; }
  // An aligned copy of the record's item sequence (the record is packed), written back
  // into the record whenever the record is handed out.
  DWORD& GetUserItemSequence() override { return m_dwItemSequence; }
  CGameItemContainer* GetUserItemContainer() override { return &m_ItemContainer; }
  SCORE GetTrusteeScore() override { return m_lTrusteeScore; }
  SCORE GetFrozenedScore() override { return m_lFrozenedScore; }
  WORD GetUserWinRate() override;
  WORD GetUserLostRate() override;
  WORD GetUserDrawRate() override;
  WORD GetUserFleeRate() override;
  DWORD GetUserPlayCount() override;
  bool ContrastNickName(LPCWSTR pszNickName) override;
  bool ContrastLogonPass(LPCWSTR pszPassword) override;
  bool IsClientReady() override { return m_bClientReady; }
  // Sets the flag alone, without a call to the sink; DetachBindStatus clears it.
  void SetClientReady(bool bClientReady) override { m_bClientReady = bClientReady; }
  bool IsMobileUser() override { return m_bMobileUser; }
  void SetMobileUser(bool bMobileUser) override { m_bMobileUser = bMobileUser; }
  bool IsAndroidUser() override { return m_bAndroidUser; }
  void SetAndroidUser(bool bAndroidUser) override { m_bAndroidUser = bAndroidUser; }
  BYTE GetUserEnlist() override { return m_UserInfo.cbEnlistStatus; }
  void SetUserEnlist(BYTE cbEnlist) override { m_UserInfo.cbEnlistStatus = cbEnlist; }
  // True from a game result or a loveliness change until DistillVariation is called.
  bool IsVariation() override { return m_bVariation; }
  bool QueryRecordInfo(tagVariationInfo& RecordInfo) override;
  bool DistillVariation(tagVariationInfo& VariationInfo) override;
  bool SetUserStatus(BYTE cbUserStatus, WORD wTableID, WORD wChairID) override;
  bool WriteUserScore(SCORE lScore, SCORE lGrade, SCORE lRevenue, DWORD dwUserMedal, BYTE cbScoreType,
                      DWORD dwPlayTimeCount) override;
  bool WriteWasteScore(SCORE lScore) override;
  void ModifyUserRight(DWORD dwAddRight, DWORD dwRemoveRight, bool bGameRight) override;
  bool UpdateOnlineReward(WORD wRewardIndex, DWORD dwRewardValue, bool bFirst, bool bSecond) override;
  bool WriteUserTask(WORD wTask) override;
  bool OnChangeItemCallback(_stItem& Item, bool bFirst, bool bSecond) override;
  bool FrozenedUserScore(SCORE lScore) override;
  bool UnFrozenedUserScore(SCORE lScore) override;
  bool ModifyUserProperty(SCORE lScore, LONG lLoveLiness) override;
  bool DetachBindStatus() override;
  bool ModifyUserInsure(SCORE lScore, SCORE lInsure, SCORE lRevenue) override;
  bool SetUserParameter(DWORD dwClientAddr, WORD wBindIndex, LPCWSTR pszMachineID, bool bAndroidUser,
                        bool bClientReady) override;
  void QueryAccountStatus() override;
  WORD GetMobileUserRule() override { return m_wMobileUserRule; }
  void SetMobileUserRule(WORD wMobileUserRule) override { m_wMobileUserRule = wMobileUserRule; }
  WORD GetMobileUserDeskPos() override { return m_wMobileUserDeskPos; }
  void SetMobileUserDeskPos(WORD wMobileUserDeskPos) override { m_wMobileUserDeskPos = wMobileUserDeskPos; }
  WORD GetMobileUserDeskCount() override { return m_wMobileUserDeskCount; }
  void SetMobileUserDeskCount(WORD wMobileUserDeskCount) override { m_wMobileUserDeskCount = wMobileUserDeskCount; }
  DWORD GetWriteScoreIndex() override { return m_dwWriteScoreIndex; }
  void IncreaseWriteScoreIndex() override;
  void SetDayWinScore(SCORE lScore) override;
  SCORE GetDayWinScore() override;
  void AddDayWinScore(SCORE lScore) override;
  void SetUserLogonCode(LPWSTR pszLogonCode) override;
  // Gives the item's own buffer of 33 characters, terminator included, which callers can write to.
  LPWSTR GetUserLogonCode() override { return m_szLogonCode; }

  // The write-score index after `index`: from 0xFFFFFFFE it goes to 0.
  static DWORD NextWriteScoreIndex(DWORD index) { return index >= 0xFFFFFFFE ? 0 : index + 1; }

  // For the user manager.
  void ResetUserItem();
  // The pointer is borrowed: the item never releases it, so the sink must outlive its use here.
  // Null turns the calls off.
  void SetServerUserItemSink(IServerUserItemSink* pIServerUserItemSink) { m_pIServerUserItemSink = pIServerUserItemSink; }
  void FillUserItem(const tagUserInfo& UserInfo, const tagUserInfoPlus& UserInfoPlus);

 private:
  // Zero is the id of an empty item, so a real user needs a nonzero id for score and status
  // changes to be accepted.
  bool IsValid() const { return m_UserInfo.dwUserID != 0; }
  void RectifyRestrictScore();
  WORD Rate(DWORD dwCount);

  // The live record, packed and copied as raw bytes, so its type has to stay trivially copyable.
  tagUserInfo m_UserInfo;
  tagUserRule m_UserRule;
  tagUserScore m_UserScoreFormer;
  tagUserProperty m_UserProperty;
  // Totals of the visit, cleared by a fill or a reset and not by reading.
  tagVariationInfo m_RecordInfo;
  // Changes not yet collected; meaningful while m_bVariation is set.
  tagVariationInfo m_VariationInfo;
  DWORD m_dwUserRight = 0;
  DWORD m_dwMasterRight = 0;
  // Score above the limit, held outside lScore. It is 0 when no limit applies.
  SCORE m_lTrusteeScore = 0;
  // Highest lScore the user may have at hand; 0 or less means no limit.
  SCORE m_lRestrictScore = 0;
  // Already taken out of lScore and the trustee part, so the user's whole score is the sum of all
  // three.
  SCORE m_lFrozenedScore = 0;
  DWORD m_dwDBQuestID = 0;
  DWORD m_dwLogonTime = 0;
  DWORD m_dwInoutIndex = 0xFFFFFFFF;
  // Survives reset and refill, so it goes on counting when the item serves another user.
  // 0xFFFFFFFF is never produced.
  DWORD m_dwWriteScoreIndex = 0;
  WCHAR m_szLogonCode[33];
  bool m_bMobileUser = false;
  bool m_bAndroidUser = false;
  bool m_bClientReady = false;
  bool m_bVariation = false;
  // The MD5 digest of the logon password (32 hexadecimal digits), or empty.
  WCHAR m_szPassword[33];
  // 0xFFFF while the user has no connection.
  WORD m_wBindIndex = 0xFFFF;
  DWORD m_dwClientAddr = 0xFFFFFFFF;
  WCHAR m_szMachineID[33];
  CGameItemContainer m_ItemContainer;
  // Not owned, and kept through ResetUserItem.
  IServerUserItemSink* m_pIServerUserItemSink = nullptr;
  WORD m_wMobileUserDeskPos = 0;
  WORD m_wMobileUserDeskCount = 1;
  WORD m_wMobileUserRule = 0x12;
  // Holds the valid sequence between calls of GetUserInfo; the record's own field may lag behind
  // it.
  DWORD m_dwItemSequence = 0;
  // Counts only for the day of m_tDayWinTime, so read it through GetDayWinScore. Robots have none.
  SCORE m_lDayWinScore = 0;
  // Unix seconds of the last update, or 0 after a reset.
  std::int64_t m_tDayWinTime = 0;
};
