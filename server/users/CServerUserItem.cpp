/*
 * Keeps one user's live record and passes changes on to the sink, if one is set. ResetUserItem
 * empties the item and FillUserItem then loads a user; a zero user id marks an empty item, which
 * the methods that check IsValid refuse. Writers add to m_UserInfo and to the visit total in
 * m_RecordInfo, while game results and loveliness also gather in m_VariationInfo until
 * DistillVariation takes them. The user's score may be spread over lScore, m_lTrusteeScore and
 * m_lFrozenedScore, and RectifyRestrictScore divides the first two again after a change.
 */
#include "CServerUserItem.h"

#include <cstring>

#include "CTraceService.h"
#include "TextCompare.h"
#include "clock.h"
#include "text.h"

CServerUserItem::CServerUserItem() {
  // Must run before the assignments below, because it sets the client address to 0 and leaves the
  // write-score index and the sink alone.
  ResetUserItem();
  m_dwClientAddr = 0xFFFFFFFF;
  m_dwWriteScoreIndex = 0;
  m_pIServerUserItemSink = nullptr;
}

CServerUserItem::~CServerUserItem() = default;

// Needs an item made with new. Releasing one that a CServerUserManager still lists would leave a
// dangling pointer in its tables.
void CServerUserItem::Release() { delete this; }

void* CServerUserItem::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  if (!IsInterfaceVersionCompatible(dwQueryVer, VER_KERNEL)) return nullptr;
  // Each result is cast to the exact interface before it becomes void*, since the two base
  // interfaces lie at different addresses within the object.
  if (Guid == IID_IServerUserItem) return static_cast<IServerUserItem*>(this);
  // Going through IServerUserItem picks one fixed base, so a request for IUnknownEx gives the same
  // pointer each time.
  if (Guid == IID_IUnknownEx) return static_cast<IUnknownEx*>(static_cast<IServerUserItem*>(this));
  if (Guid == IID_IServerUserService) return static_cast<IServerUserService*>(this);
  return nullptr;
}

// Returns the item to its empty state for pooling. The sink and m_dwWriteScoreIndex are left as
// they are, so both outlive a change of user.
void CServerUserItem::ResetUserItem() {
  m_dwUserRight = m_dwMasterRight = 0;
  m_lTrusteeScore = m_lRestrictScore = m_lFrozenedScore = 0;
  m_dwDBQuestID = 0;
  m_dwLogonTime = 0;
  m_dwInoutIndex = 0xFFFFFFFF;
  m_wBindIndex = 0xFFFF;
  m_dwClientAddr = 0;
  m_szMachineID[0] = m_szPassword[0] = m_szLogonCode[0] = 0;
  m_bMobileUser = m_bAndroidUser = m_bClientReady = m_bVariation = false;
  std::memset(&m_UserInfo, 0, sizeof m_UserInfo);
  std::memset(&m_UserRule, 0, sizeof m_UserRule);
  std::memset(&m_UserScoreFormer, 0, sizeof m_UserScoreFormer);
  std::memset(&m_UserProperty, 0, sizeof m_UserProperty);
  // The memset above left table 0 and chair 0, which are not the "not seated" values, so these
  // lines have to follow it.
  m_UserInfo.wTableID = INVALID_TABLE;
  m_UserInfo.wChairID = INVALID_CHAIR;
  m_UserInfo.cbRewardState = 1;
  std::memset(&m_RecordInfo, 0, sizeof m_RecordInfo);
  std::memset(&m_VariationInfo, 0, sizeof m_VariationInfo);
  m_wMobileUserRule = 0x12;
  m_wMobileUserDeskPos = 0;
  m_wMobileUserDeskCount = 1;
  m_ItemContainer.clearBag();
  m_ItemContainer.build(this);
  m_dwItemSequence = 0;
  m_lDayWinScore = 0;
  m_tDayWinTime = 0;
}

// Loads a user into an item that has just been reset. The frozen score, day win score, logon code
// and item bag are not touched here, so without the reset they would carry over from the previous
// user.
void CServerUserItem::FillUserItem(const tagUserInfo& UserInfo, const tagUserInfoPlus& UserInfoPlus) {
  m_UserScoreFormer = {};
  // Taken from the argument, so the former score is the full amount before the restriction below
  // splits it.
  m_UserScoreFormer.lScore = UserInfo.lScore;
  m_UserScoreFormer.dwWinCount = UserInfo.dwWinCount;
  m_UserScoreFormer.dwLostCount = UserInfo.dwLostCount;
  m_UserScoreFormer.dwDrawCount = UserInfo.dwDrawCount;
  m_UserScoreFormer.dwFleeCount = UserInfo.dwFleeCount;
  m_UserScoreFormer.dwExperience = UserInfo.dwExperience;
  std::memcpy(&m_UserInfo, &UserInfo, sizeof m_UserInfo);
  // The aligned copy must follow the record, or the next GetUserInfo would write a stale sequence
  // over the one just loaded.
  m_dwItemSequence = m_UserInfo.dwItemSequence;
  std::memset(&m_RecordInfo, 0, sizeof m_RecordInfo);
  std::memset(&m_VariationInfo, 0, sizeof m_VariationInfo);

  m_dwLogonTime = UserInfoPlus.dwLogonTime;
  m_dwInoutIndex = UserInfoPlus.dwInoutIndex;
  m_dwUserRight = UserInfoPlus.dwUserRight;
  m_dwMasterRight = UserInfoPlus.dwMasterRight;
  m_lRestrictScore = UserInfoPlus.lRestrictScore;
  m_wBindIndex = UserInfoPlus.wBindIndex;
  m_dwClientAddr = UserInfoPlus.dwClientAddr;
  lstrcpynW(m_szMachineID, UserInfoPlus.szMachineID, 33);
  m_bMobileUser = UserInfoPlus.bMobileUser != 0;
  m_bAndroidUser = UserInfoPlus.bAndroidUser != 0;
  // Only a digest is kept; anything else could be a clear password.
  WCHAR password[33];
  lstrcpynW(password, UserInfoPlus.szPassword, 33);
  if (password[0] == 0 || ostrel::IsPasswordDigest(password)) {
    lstrcpynW(m_szPassword, password, 33);
  } else {
    m_szPassword[0] = 0;
    CTraceService::TraceString(u"用户登录密码不是摘要，未予保存", TraceLevel_Warning);
  }
  std::memset(password, 0, sizeof password);
  m_bClientReady = false;
  m_bVariation = false;

  // With a limit, only that much stays in lScore and the rest is held in trust. A score of 1500
  // with limit 1000 gives lScore 1000 and trustee score 500; a limit of 0 or less means no split.
  if (m_lRestrictScore > 0 && m_UserInfo.lScore > m_lRestrictScore) {
    m_lTrusteeScore = m_UserInfo.lScore - m_lRestrictScore;
    m_UserInfo.lScore = m_lRestrictScore;
  } else {
    m_lTrusteeScore = 0;
  }
}

DWORD CServerUserItem::GetUserPlayCount() {
  return m_UserInfo.dwWinCount + m_UserInfo.dwLostCount + m_UserInfo.dwDrawCount + m_UserInfo.dwFleeCount;
}

// Share of the games played in units of 1/10000: 3 wins in 8 games give 3 * 10000 / 8 = 3750.
// Fractions are cut off.
WORD CServerUserItem::Rate(DWORD dwCount) {
  DWORD played = GetUserPlayCount();
  // A user without games has rate 0; this also prevents a division by zero.
  if (played == 0) return 0;
  // Widened first, because a count above 429496 times 10000 no longer fits in 32 bits.
  return static_cast<WORD>(static_cast<ULONGLONG>(dwCount) * 10000 / played);
}

WORD CServerUserItem::GetUserWinRate() { return Rate(m_UserInfo.dwWinCount); }
WORD CServerUserItem::GetUserLostRate() { return Rate(m_UserInfo.dwLostCount); }
WORD CServerUserItem::GetUserDrawRate() { return Rate(m_UserInfo.dwDrawCount); }
WORD CServerUserItem::GetUserFleeRate() { return Rate(m_UserInfo.dwFleeCount); }

bool CServerUserItem::ContrastNickName(LPCWSTR pszNickName) {
  return ostrel::EqualNoCase(pszNickName, m_UserInfo.szNickName);
}

bool CServerUserItem::ContrastLogonPass(LPCWSTR pszPassword) {
  // Without a stored digest no password matches. The comparison alone would accept an empty
  // password against an empty digest.
  if (m_szPassword[0] == 0) return false;
  return ostrel::EqualNoCase(pszPassword, m_szPassword);
}

// Copies the totals of the visit and leaves them running, unlike DistillVariation.
bool CServerUserItem::QueryRecordInfo(tagVariationInfo& RecordInfo) {
  if (!IsValid()) return false;
  RecordInfo = m_RecordInfo;
  return true;
}

// Hands over what has gathered since the last call and starts again from zero, so each change is
// delivered once. With nothing gathered it still succeeds and fills the result with zeros.
bool CServerUserItem::DistillVariation(tagVariationInfo& VariationInfo) {
  if (!IsValid()) return false;
  if (m_bVariation)
    VariationInfo = m_VariationInfo;
  else
    std::memset(&VariationInfo, 0, sizeof VariationInfo);
  m_bVariation = false;
  std::memset(&m_VariationInfo, 0, sizeof m_VariationInfo);
  return true;
}

bool CServerUserItem::SetUserStatus(BYTE cbUserStatus, WORD wTableID, WORD wChairID) {
  if (!IsValid()) return false;
  // Kept before the overwrite because the sink is told the old seat and reads the new one from the
  // item.
  WORD oldTable = m_UserInfo.wTableID, oldChair = m_UserInfo.wChairID;
  m_UserInfo.wTableID = wTableID;
  m_UserInfo.wChairID = wChairID;
  m_UserInfo.cbUserStatus = cbUserStatus;
  if (m_pIServerUserItemSink) m_pIServerUserItemSink->OnEventUserItemStatus(this, oldTable, oldChair);
  return true;
}

// Books one game result. lRevenue is only recorded, not subtracted from the score, so lScore has
// to be the net change.
bool CServerUserItem::WriteUserScore(SCORE lScore, SCORE lGrade, SCORE lRevenue, DWORD dwUserMedal, BYTE cbScoreType,
                                     DWORD dwPlayTimeCount) {
  if (!IsValid() || cbScoreType == SCORE_TYPE_NULL) return false;
  // Fields of packed records are changed in place, never through pointers.
  switch (cbScoreType) {
    case SCORE_TYPE_WIN:
      ++m_UserInfo.dwWinCount, ++m_RecordInfo.dwWinCount, ++m_VariationInfo.dwWinCount;
      break;
    case SCORE_TYPE_LOSE:
      ++m_UserInfo.dwLostCount, ++m_RecordInfo.dwLostCount, ++m_VariationInfo.dwLostCount;
      break;
    case SCORE_TYPE_DRAW:
      ++m_UserInfo.dwDrawCount, ++m_RecordInfo.dwDrawCount, ++m_VariationInfo.dwDrawCount;
      break;
    case SCORE_TYPE_FLEE:
      ++m_UserInfo.dwFleeCount, ++m_RecordInfo.dwFleeCount, ++m_VariationInfo.dwFleeCount;
      break;
    // Other types count no game, yet their score, medal and time are still booked below.
    default:
      break;
  }
  m_bVariation = true;

  // Play time in seconds is rounded up to whole minutes of experience: 61 gives (61 + 59) / 60 =
  // 2, and 0 gives 0. The 64-bit sum keeps a very large time from wrapping.
  DWORD minutes = static_cast<DWORD>((static_cast<ULONGLONG>(dwPlayTimeCount) + 59) / 60);
  m_UserInfo.lScore += lScore;
  m_UserInfo.lGrade += lGrade;
  m_UserInfo.dwMedal += dwUserMedal;
  m_UserInfo.dwExperience += minutes;

  m_RecordInfo.lScore += lScore;
  m_RecordInfo.lGrade += lGrade;
  m_RecordInfo.lRevenue += lRevenue;
  m_RecordInfo.dwPlayTimeCount += dwPlayTimeCount;
  m_RecordInfo.dwMedal += dwUserMedal;
  m_RecordInfo.dwExperience += minutes;

  m_VariationInfo.dwPlayTimeCount += dwPlayTimeCount;
  m_VariationInfo.dwMedal += dwUserMedal;
  m_VariationInfo.dwExperience += minutes;
  // For robots the variation carries counts, time, medals and experience but no score, grade or
  // revenue; their live record and visit totals do change.
  if (!m_bAndroidUser) {
    m_VariationInfo.lScore += lScore;
    m_VariationInfo.lGrade += lGrade;
    m_VariationInfo.lRevenue += lRevenue;
  }
  // Runs before the sink call so that the sink sees the score already divided.
  RectifyRestrictScore();
  if (m_pIServerUserItemSink) m_pIServerUserItemSink->OnEventUserItemScore(this, SCORE_REASON_WRITE);
  return true;
}

// Divides the score between lScore and the trustee part again while keeping their sum. With limit
// 1000, lScore 700 and trustee 500 make 1200, so lScore becomes 1000 and trustee 200. A total
// within the limit, even a negative one, goes wholly to lScore.
void CServerUserItem::RectifyRestrictScore() {
  if (m_lRestrictScore <= 0) return;
  SCORE total = m_UserInfo.lScore + m_lTrusteeScore;
  if (total <= m_lRestrictScore) {
    m_UserInfo.lScore = total;
    m_lTrusteeScore = 0;
  } else {
    m_UserInfo.lScore = m_lRestrictScore;
    m_lTrusteeScore = total - m_lRestrictScore;
  }
}

// Moves amounts between score and bank; both are signed changes. The checks come before any write,
// so a refusal changes nothing. m_VariationInfo is left out, and the revenue is only recorded.
bool CServerUserItem::ModifyUserInsure(SCORE lScore, SCORE lInsure, SCORE lRevenue) {
  // A bank change may neither leave the user owing score or bank score nor pay out tax.
  if (!IsValid() || lRevenue < 0 || m_UserInfo.lInsure + lInsure < 0 ||
      m_UserInfo.lScore + m_lTrusteeScore + lScore < 0) {
    CTraceService::TraceString(
        FormatString(u"银行操作被拒绝：用户 %u，游戏币 %I64d，银行 %I64d，税收 %I64d", m_UserInfo.dwUserID, lScore,
                     lInsure, lRevenue)
            .c_str(),
        TraceLevel_Warning);
    return false;
  }
  // May dip below zero for a moment when trustee score covers the payment. With limit 1000, lScore
  // 1000 and trustee 500, a change of -1200 gives -200, and RectifyRestrictScore then makes it 300
  // with trustee 0.
  m_UserInfo.lScore += lScore;
  m_UserInfo.lInsure += lInsure;
  m_RecordInfo.lScore += lScore;
  m_RecordInfo.lInsure += lInsure;
  m_RecordInfo.lRevenue += lRevenue;
  RectifyRestrictScore();
  if (m_pIServerUserItemSink) m_pIServerUserItemSink->OnEventUserItemScore(this, SCORE_REASON_INSURE);
  return true;
}

bool CServerUserItem::ModifyUserProperty(SCORE lScore, LONG lLoveLiness) {
  if (!IsValid()) return false;
  m_UserInfo.lScore += lScore;
  m_UserInfo.lLoveLiness += lLoveLiness;
  m_RecordInfo.lScore += lScore;
  m_RecordInfo.lLoveLiness += lLoveLiness;
  // Only loveliness enters the variation; the score part shows in the live record and the visit
  // totals.
  if (lLoveLiness != 0) {
    m_bVariation = true;
    m_VariationInfo.lLoveLiness += lLoveLiness;
  }
  if (lScore != 0) RectifyRestrictScore();
  if (m_pIServerUserItemSink) m_pIServerUserItemSink->OnEventUserItemScore(this, SCORE_REASON_PROPERTY);
  return true;
}

// Adds to both waste counters of the record. For robots the counters move but the sink is not
// told.
bool CServerUserItem::WriteWasteScore(SCORE lScore) {
  if (!IsValid()) return false;
  m_UserInfo.lWasteTotal += lScore;
  m_UserInfo.lWasteScore += lScore;
  if (!m_bAndroidUser && m_pIServerUserItemSink) m_pIServerUserItemSink->OnEventUserItemWaste(this, lScore);
  return true;
}

// Sets score aside, using the trustee part first. With lScore 1000 and trustee 300, freezing 500
// leaves lScore 800, trustee 0 and 500 frozen. The sink is not called.
bool CServerUserItem::FrozenedUserScore(SCORE lScore) {
  if (!IsValid() || lScore < 0 || lScore > m_UserInfo.lScore + m_lTrusteeScore) return false;
  m_lFrozenedScore += lScore;
  if (m_lTrusteeScore >= lScore) {
    m_lTrusteeScore -= lScore;
  } else {
    m_UserInfo.lScore = m_UserInfo.lScore + m_lTrusteeScore - lScore;
    m_lTrusteeScore = 0;
  }
  return true;
}

// Gives frozen score back, at most what is frozen. It enters lScore first, and
// RectifyRestrictScore moves what exceeds the limit to the trustee part.
bool CServerUserItem::UnFrozenedUserScore(SCORE lScore) {
  if (!IsValid() || lScore < 0 || lScore > m_lFrozenedScore) return false;
  m_lFrozenedScore -= lScore;
  m_UserInfo.lScore += lScore;
  RectifyRestrictScore();
  return true;
}

void CServerUserItem::ModifyUserRight(DWORD dwAddRight, DWORD dwRemoveRight, bool bGameRight) {
  // Removal is applied last, so a right named in both masks ends up removed.
  m_dwUserRight = (m_dwUserRight | dwAddRight) & ~dwRemoveRight;
  if (m_pIServerUserItemSink) m_pIServerUserItemSink->OnEventUserItemRight(this, dwAddRight, dwRemoveRight, bGameRight);
}

bool CServerUserItem::UpdateOnlineReward(WORD wRewardIndex, DWORD dwRewardValue, bool bFirst, bool bSecond) {
  if (!IsValid()) return false;
  m_UserInfo.OnlineReward.wRewardIndex = wRewardIndex;
  m_UserInfo.OnlineReward.dwRewardValue = dwRewardValue;
  if (m_pIServerUserItemSink) m_pIServerUserItemSink->OnEventUserItemReward(this, bFirst, bSecond);
  return true;
}

// Stores nothing in the item; the task number only passes to the sink.
bool CServerUserItem::WriteUserTask(WORD wTask) {
  if (!IsValid()) return false;
  if (m_pIServerUserItemSink) m_pIServerUserItemSink->OnEventUserItemTask(this, wTask);
  return true;
}

// Passes a change of a bag item on to the sink and keeps no record of it here.
bool CServerUserItem::OnChangeItemCallback(_stItem& Item, bool bFirst, bool bSecond) {
  if (!IsValid()) return false;
  if (m_pIServerUserItemSink) m_pIServerUserItemSink->OnEventUserItemChange(this, Item, bFirst, bSecond);
  return true;
}

// Cuts the item from its connection while the user's record, seat and scores stay.
// SetUserParameter can bind it to a new one.
bool CServerUserItem::DetachBindStatus() {
  if (!IsValid()) return false;
  m_bClientReady = false;
  m_wBindIndex = 0xFFFF;
  return true;
}

bool CServerUserItem::SetUserParameter(DWORD dwClientAddr, WORD wBindIndex, LPCWSTR pszMachineID, bool bAndroidUser,
                                       bool bClientReady) {
  if (!IsValid()) return false;
  m_dwClientAddr = dwClientAddr;
  m_wBindIndex = wBindIndex;
  // The size of 33 includes the terminator, so at most 32 characters are kept. A null id is stored
  // as empty text.
  lstrcpynW(m_szMachineID, pszMachineID ? pszMachineID : u"", 33);
  m_bAndroidUser = bAndroidUser;
  m_bClientReady = bClientReady;
  return true;
}

void CServerUserItem::QueryAccountStatus() {
  if (m_pIServerUserItemSink) m_pIServerUserItemSink->OnEventUserItemAccount(this);
}

void CServerUserItem::IncreaseWriteScoreIndex() {
  m_dwWriteScoreIndex = NextWriteScoreIndex(m_dwWriteScoreIndex);
}

void CServerUserItem::SetDayWinScore(SCORE lScore) {
  if (m_bAndroidUser) return;
  m_lDayWinScore = lScore;
  m_tDayWinTime = win32::Clock().UnixSeconds();
}

// Adds to the day's winnings, or starts over when the last update fell on another calendar day.
// 500 from yesterday and 200 now give 200, not 700.
void CServerUserItem::AddDayWinScore(SCORE lScore) {
  if (m_bAndroidUser) return;
  std::int64_t now = win32::Clock().UnixSeconds();
  SYSTEMTIME then = win32::LocalTimeFromUnix(m_tDayWinTime), today = win32::LocalTimeFromUnix(now);
  if (then.wYear == today.wYear && then.wMonth == today.wMonth && then.wDay == today.wDay)
    m_lDayWinScore += lScore;
  else
    m_lDayWinScore = lScore;
  m_tDayWinTime = now;
}

SCORE CServerUserItem::GetDayWinScore() {
  if (m_bAndroidUser) return 0;
  // Adding zero drops a total left from an earlier day before it is read, so this getter also
  // writes the total and its time.
  AddDayWinScore(0);
  return m_lDayWinScore;
}

void CServerUserItem::SetUserLogonCode(LPWSTR pszLogonCode) { lstrcpynW(m_szLogonCode, pszLogonCode ? pszLogonCode : u"", 33); }
