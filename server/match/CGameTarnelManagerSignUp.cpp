// The manager's user-facing flows: sign-up with its checks and fee, quit and refund,
// users put out or leaving a group, awards, and the messages and database requests.
#include <algorithm>
#include <cstring>

#include "CChampionshipMatch.h"
#include "CGameItemInfo.h"
#include "CGameTarnelManager.h"
#include "MatchClock.h"
#include "text.h"

namespace {
// A text of the manager: formatted, cut to 127 characters.
struct Text127 {
  // One place more than the text limit, for the terminator.
  WCHAR text[CMatchMessenger::TEXT_CHARS + 1];
  // The arguments are not checked against the format, so each must have the exact type its
  // specifier expects. That is why callers cast to int for %d.
  Text127(const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    FormatTextV(text, CMatchMessenger::TEXT_CHARS + 1, format, args);
    va_end(args);
  }
  // The pointer leads into this object. A temporary passed straight to a call lives until that
  // call returns; a pointer kept longer needs a named Text127, as in WriteUserAward.
  operator LPCWSTR() const { return text; }
};

constexpr LPCWSTR kSignedUpAlready = u"您已经成功报名，不能重复报名！";
// Told both when there is no current group and when the group is waiting for tables.
constexpr LPCWSTR kRoomFull = u"抱歉，该房间参赛人数已满，请稍后再报名或者进入另一房间比赛。";
}  // namespace

bool CGameTarnelManager::SendRoomMessage(IServerUserItem* pUser, LPCWSTR pszText, WORD wType) {
  return m_Messenger.SendRoomMessage(pUser, pszText, wType);
}

bool CGameTarnelManager::InSignUpList(IServerUserItem* pUser) const {
  return std::find(m_SignUpList.begin(), m_SignUpList.end(), pUser) != m_SignUpList.end();
}

void CGameTarnelManager::RemoveFromSignUpList(IServerUserItem* pUser) {
  // Removing one entry is enough: both sign-up paths refuse a user who is already listed. An
  // absent user is no error.
  auto it = std::find(m_SignUpList.begin(), m_SignUpList.end(), pUser);
  if (it != m_SignUpList.end()) m_SignUpList.erase(it);
}

// --- entering and signing up ---------------------------------------------------------

bool CGameTarnelManager::OnUserEnterRoom(IServerUserItem* pIServerUserItem) {
  if (pIServerUserItem == nullptr) return false;
  // Answers to an earlier visit's confirmations came before this logon's.
  m_FeeMatchNo.erase(pIServerUserItem->GetUserID());
  tagUserInfo* info = pIServerUserItem->GetUserInfo();
  // The grade, waste and win counts start from zero on each entry to the room.
  info->lGrade = info->lWasteTotal = info->lWasteScore = 0;
  info->dwWinCount = info->dwLostCount = info->dwDrawCount = info->dwFleeCount = 0;
  // In a room with a start score, lScore holds match points from here on, and the fee and gold are
  // booked on the former score instead. A start score of 0 means the room plays on the user's own
  // score.
  if (m_Config.option.dwInitalScore != 0) info->lScore = m_Config.option.dwInitalScore;
  SendGroupUserScore(pIServerUserItem, nullptr);
  SendMatchInfo(pIServerUserItem);
  return true;
}

// Runs the checks in order and stops at the first that fails, after telling the user why. Both
// OnUserJoinGame and the fee confirmation use it. Refused and RefusedFalse differ only in what
// OnUserJoinGame returns to the host.
CGameTarnelManager::SignUpCheck CGameTarnelManager::CheckSignUp(IServerUserItem* pUser) {
  const tagMatchOption& o = m_Config.option;
  if (m_pCurrentMatch == nullptr) {
    SendRoomMessage(pUser, kRoomFull, 1);
    return SignUpCheck::Refused;
  }
  if (!m_pCurrentMatch->IsSignUpOpen()) {
    SendRoomMessage(pUser, u"抱歉，非报名时间，不能报名！", 3);
    return SignUpCheck::Refused;
  }
  if (m_pOstrelOption != nullptr && (m_pOstrelOption->dwServerRule & SR_FORFEND_ROOM_ENTER) != 0) {
    SendRoomMessage(pUser, u"抱歉，由于系统维护，该房间禁止用户报名比赛！", 3);
    return SignUpCheck::Refused;
  }
  if (o.wMatchLastTime != 0) {
    if (m_pCurrentMatch->UserMap().GetCount() > m_pCurrentMatch->GetUserCountOption()) {
      SendRoomMessage(pUser, u"抱歉，参赛人数已达到上线，请稍后再报名或者进入另一房间比赛。", 1);
      return SignUpCheck::Refused;
    }
  } else {
    // An elimination group needs its tables free before anyone signs up. With 9 users and 3 chairs
    // it needs 3; if 1 is free, the user is told that 2 are missing. A chair count of 0 gives 0
    // needed tables instead of a division by zero.
    WORD chairs = CChampionshipMatch::ChairCount();
    int needed = chairs != 0 ? m_pCurrentMatch->GetUserCountOption() / chairs : 0;
    int free = GetNullTable();
    if (free < needed) {
      SendRoomMessage(pUser, Text127(u"抱歉，当前桌子不够请等待。还差 %d 张桌子可以报名", needed - free), 1);
      return SignUpCheck::Refused;
    }
  }
  if (m_pCurrentMatch->GetMatchState() == MatchState_WaitTables) {
    SendRoomMessage(pUser, kRoomFull, 1);
    return SignUpCheck::Refused;
  }
  if (InSignUpList(pUser)) {
    SendRoomMessage(pUser, kSignedUpAlready, 1);
    return SignUpCheck::Refused;
  }
  // An elimination group takes its number only when it starts, so sign-ups stop while the pool is
  // empty.
  if (m_NumberPool.empty()) {
    SendRoomMessage(pUser, u"抱歉，比赛编号不够请稍等。", 1);
    return SignUpCheck::Refused;
  }
  if (pUser->GetUserStatus() != US_FREE || pUser->GetTableID() != INVALID_TABLE) {
    SendRoomMessage(pUser, u"对不起，您当前的状态不允许参加比赛！", 1);
    return SignUpCheck::RefusedFalse;
  }
  if (o.dwInitalScore == 0) {
    // The user must be able to cover the entry base and the fee together: 10 * 100 + 500 asks for
    // 1500, and 1499 is refused. The cast comes first so that the product is computed as a SCORE.
    SCORE needed = static_cast<SCORE>(o.wEnterBase) * o.dwInitalBase + o.dwFee;
    if (pUser->GetUserScore() < needed) {
      SendRoomMessage(pUser, Text127(u"对不起，您当前的金币低于了%d，不能参加比赛！", static_cast<int>(needed)), 3);
      return SignUpCheck::Refused;
    }
  }
  return SignUpCheck::Pass;
}

bool CGameTarnelManager::CapacityAllows(IServerUserItem* pUser) const {
  if (!IsTimeMatch() || m_pCurrentMatch == nullptr) return true;
  int count = m_pCurrentMatch->UserMap().GetCount();
  WORD total = m_Config.option.wUserCount;
  // In rooms with fixed times the last 50 places are kept for member order 5. With 300 places,
  // others get in while fewer than 250 are signed up, order 5 while fewer than 300 are.
  return count < total - 50 || (pUser->GetMemberOrder() == 5 && count < total);
}

// Signs a user up at once when no fee has to be confirmed. Otherwise it only sends the fee
// request; the client's answer comes to OnEventSocketMatch, the database's to OnEventDataBase, and
// the sign-up is completed there.
bool CGameTarnelManager::OnUserJoinGame(IServerUserItem* pIServerUserItem, BYTE) {
  if (m_Config.option.dwFirstRoundRule == 2) return false;
  if (pIServerUserItem == nullptr) return true;
  switch (CheckSignUp(pIServerUserItem)) {
    case SignUpCheck::Refused:
      return true;
    case SignUpCheck::RefusedFalse:
      return false;
    case SignUpCheck::Pass:
      break;
  }
  const tagMatchOption& o = m_Config.option;
  bool settled = false;
  if (o.dwFee != 0 && !pIServerUserItem->IsAndroidUser()) {
    if (m_pIMainServiceFrame == nullptr) return false;
    // The current group knows whether this user's fee is already settled. If so, the confirmation
    // round is skipped and TakeFee is not called below.
    settled = m_pCurrentMatch->IsFeeSettled(pIServerUserItem);
    if (!settled) {
      CMD_GR_Match_Fee fee{o.dwFee, o.wTicketID, o.wTicketCount};
      m_Messenger.SendData(pIServerUserItem, MDM_GR_MATCH, SUB_GR_MATCH_FEE, &fee, sizeof fee);
      // Not signed up yet: no place is held while the client decides, so capacity is tested again
      // when it confirms.
      return true;
    }
  }
  if (!CapacityAllows(pIServerUserItem)) {
    SendRoomMessage(pIServerUserItem, u"本场比赛人数已满，请等待下一场比赛。开通VIP可报名人满房间，并且VIP奖励翻倍！", 3);
    return true;
  }
  if (!m_pCurrentMatch->SignUpUser(pIServerUserItem)) {
    SendRoomMessage(pIServerUserItem, u"报名失败", 1);
    return true;
  }
  // Listed only after the group has accepted the user, so the list holds no one whose sign-up
  // failed.
  m_SignUpList.push_back(pIServerUserItem);
  SendMatchInfo(nullptr);
  if (m_pIMainServiceFrame == nullptr) return true;
  // A returning user whose fee is settled pays nothing more.
  if (o.dwInitalScore == 0 && !settled) TakeFee(pIServerUserItem);
  SendRoomMessage(pIServerUserItem, u"恭喜，报名成功，请等待系统为您安排座位！", 1);
  return true;
}

// Books the fee on the score in memory and reports the change through the host's sink. Nothing is
// posted to the database from here.
void CGameTarnelManager::TakeFee(IServerUserItem* pUser) {
  if (m_Config.option.dwFee == 0) return;
  pUser->GetUserInfo()->lScore -= m_Config.option.dwFee;
  if (m_pIServerUserItemSink != nullptr) m_pIServerUserItemSink->OnEventUserItemScore(pUser, SCORE_REASON_MATCH_FEE);
}

// The counterpart of TakeFee, with its own reason code. It runs when the database has confirmed a
// quit, not when the quit is requested.
void CGameTarnelManager::GiveFeeBack(IServerUserItem* pUser) {
  pUser->GetUserInfo()->lScore += m_Config.option.dwFee;
  if (m_pIServerUserItemSink != nullptr) m_pIServerUserItemSink->OnEventUserItemScore(pUser, SCORE_REASON_MATCH_QUIT);
}

void CGameTarnelManager::PostMatchRequest(WORD wRequestID, IServerUserItem* pUser, DWORD dwContext,
                                          CChampionshipMatch* pMatch) {
  // Without a group the request carries match number 0.
  PostMatchRequest(wRequestID, pUser, dwContext, pMatch != nullptr ? pMatch->GetMatchNo() : 0);
}

// Takes the bare number, because a fee may have to be returned for a group that is no longer the
// current one.
void CGameTarnelManager::PostMatchRequest(WORD wRequestID, IServerUserItem* pUser, DWORD dwContext,
                                          DWORD dwMatchNO) {
  if (m_pIDataBaseEngine == nullptr || pUser == nullptr) return;
  DBR_GR_MatchSignup request;
  // The record is sent as raw bytes, so unset fields and padding must be zero.
  std::memset(&request, 0, sizeof request);
  request.dwUserID = pUser->GetUserID();
  request.dwMatchFee = m_Config.option.dwFee;
  // Only a fee request names the tickets; in a quit request both ticket fields stay 0.
  if (wRequestID == DBR_GR_MATCH_FEE) {
    request.wTicketID = m_Config.option.wTicketID;
    request.wTicketCount = m_Config.option.wTicketCount;
  }
  request.dwInoutIndex = pUser->GetInoutIndex();
  request.dwClientAddr = pUser->GetClientAddr();
  request.dwMatchID = m_Config.option.dwMatchID;
  request.dwMatchNO = dwMatchNO;
  // Copies at most 32 characters and terminates the text.
  lstrcpynW(request.szMachineID, pUser->GetMachineID(), 33);
  m_pIDataBaseEngine->PostDataBaseRequest(wRequestID, dwContext, &request, sizeof request);
}

bool CGameTarnelManager::OnEventSocketMatch(WORD wSubCmdID, void* pData, WORD wDataSize,
                                            IServerUserItem* pIServerUserItem, DWORD dwSocketID) {
  (void)pData;
  if (wSubCmdID == SUB_GR_MATCH_FEE) {
    // Only the size of the client's data is checked, its content is not used: the fee and tickets
    // come from the room's configuration.
    if (wDataSize != 4) return false;
    if (pIServerUserItem == nullptr) return false;
    // The confirmation goes through the same checks as the sign-up it confirms.
    if (m_Config.option.dwFirstRoundRule == 2) return true;
    // The user has already been told the reason, so a refusal counts as handled.
    if (CheckSignUp(pIServerUserItem) != SignUpCheck::Pass) return true;
    if (CapacityAllows(pIServerUserItem)) {
      // Remembered before the request is posted, so the number is there when the answer comes.
      // Several confirmations of one user queue up in order.
      m_FeeMatchNo[pIServerUserItem->GetUserID()].push_back(m_pCurrentMatch->GetMatchNo());
      PostMatchRequest(DBR_GR_MATCH_FEE, pIServerUserItem, dwSocketID, m_pCurrentMatch);
    } else {
      SendRoomMessage(pIServerUserItem, u"本场比赛人数已满，请等待下一场比赛。开通VIP可优先进入人满房间，且比赛获奖翻倍！", 3);
    }
    return true;
  }
  if (wSubCmdID == SUB_GR_LEAVE_MATCH) {
    if (pIServerUserItem == nullptr) return false;
    // The socket id travels along as the database context. A failed quit is not reported back to
    // the host as an error.
    OnUserQuitGame(pIServerUserItem, 0, nullptr, dwSocketID);
    return true;
  }
  return true;
}

// The steps after the group has accepted a user through a confirmed fee. The caller must have
// called SignUpUser with success first.
void CGameTarnelManager::SignUpAccepted(IServerUserItem* pUser, bool bTakeFee) {
  m_SignUpList.push_back(pUser);
  SendMatchInfo(nullptr);
  if (!bTakeFee) return;
  // The fee comes off the score the user really owns: lScore in rooms without a start score, the
  // former score in rooms where lScore holds match points.
  if (m_Config.option.dwInitalScore == 0) {
    TakeFee(pUser);
  } else {
    pUser->GetUserScoreFormer()->lScore -= m_Config.option.dwFee;
    m_Messenger.SendUserScore(pUser);
  }
}

bool CGameTarnelManager::OnEventDataBase(WORD wRequestID, IServerUserItem* pIServerUserItem, void* pData,
                                         WORD wDataSize) {
  if (pIServerUserItem == nullptr) return true;
  if (wRequestID == DBO_GR_MATCH_FEE_RESULT) {
    // The answer must be exactly one DWORD. It is copied out, so the host's buffer needs no
    // alignment.
    if (wDataSize != sizeof(DWORD) || pData == nullptr) return false;
    DWORD result = 0;
    std::memcpy(&result, pData, sizeof result);
    // The group the fee was asked for; the current one when the confirmation is unknown.
    DWORD feeMatchNo = m_pCurrentMatch != nullptr ? m_pCurrentMatch->GetMatchNo() : 0;
    // One number is taken off for each answer, whatever its result, so the queue keeps step with
    // the answers: with 100 and 105 waiting, the first answer gets 100 and the second 105.
    auto pending = m_FeeMatchNo.find(pIServerUserItem->GetUserID());
    if (pending != m_FeeMatchNo.end()) {
      feeMatchNo = pending->second.front();
      pending->second.pop_front();
      // An emptied queue is erased, which keeps front() valid whenever an entry is found.
      if (pending->second.empty()) m_FeeMatchNo.erase(pending);
    }
    if (result == MATCH_FEE_OK) {
      // A group that started meanwhile is not the one the fee was taken for.
      if (m_pCurrentMatch == nullptr || m_pCurrentMatch->GetMatchNo() != feeMatchNo ||
          InSignUpList(pIServerUserItem) || !m_pCurrentMatch->SignUpUser(pIServerUserItem)) {
        // The database took the fee: it is taken here too and given back at once, for the
        // group it was taken for.
        if (m_Config.option.dwInitalScore == 0) TakeFee(pIServerUserItem);
        PostMatchRequest(DBR_GR_MATCH_QUIT, pIServerUserItem, 0, feeMatchNo);
        SendRoomMessage(pIServerUserItem, u"报名失败", 1);
        return false;
      }
      SignUpAccepted(pIServerUserItem, true);
      if (m_Config.option.wMatchLastTime != 0)
        SendRoomMessage(pIServerUserItem, u"恭喜，报名成功，请耐心等待比赛开始！", 1);
      else
        m_Messenger.SendUserMessage(pIServerUserItem, u"报名已成功,请您耐心等待人满开赛", 2050);
    } else if (result == MATCH_FEE_SIGNED_UP) {
      SendRoomMessage(pIServerUserItem, kSignedUpAlready, 1);
    } else if (result == MATCH_FEE_NO_BEANS) {
      m_Messenger.SendUserMessage(pIServerUserItem, u"您的乐豆不足,请去保险箱取款或去充值", 2);
    } else if (result == MATCH_FEE_NO_TICKETS) {
      // When the ticket item is unknown there is no name to show, and the user gets no message.
      if (const _stItemModel* model = CGameItemInfo::findItem(m_Config.option.wTicketID)) {
        WCHAR name[32];
        // The name is copied and its last character set to zero, so it is terminated even if it
        // fills the whole field.
        std::memcpy(name, model->szItemName, sizeof name);
        name[31] = 0;
        m_Messenger.SendUserMessage(pIServerUserItem,
                                    Text127(u"您的%s不足，请去游戏房间进行游戏获得随机掉落的参赛卷", name), 2);
      }
    }
    return true;
  }
  if (wRequestID == DBO_GR_MATCH_QUIT_RESULT) {
    if (wDataSize != sizeof(DWORD) || pData == nullptr) return false;
    DWORD result = 0;
    std::memcpy(&result, pData, sizeof result);
    // Any result other than 0 leaves the user's enlistment and score as they are.
    if (result != 0) return true;
    pIServerUserItem->SetUserEnlist(0);
    // The money returns to the same score SignUpAccepted takes it from.
    if (m_Config.option.dwInitalScore == 0) {
      GiveFeeBack(pIServerUserItem);
    } else {
      pIServerUserItem->GetUserScoreFormer()->lScore += m_Config.option.dwFee;
      m_Messenger.SendUserScore(pIServerUserItem);
    }
    m_Messenger.SendUserMessage(pIServerUserItem,
                                Text127(u"退赛成功，退还报名费%d乐豆！", static_cast<int>(m_Config.option.dwFee)), 2);
    return true;
  }
  return true;
}

bool CGameTarnelManager::OnEventEnterMatch(DWORD dwSocketID, void* pData, DWORD dwFlag) {
  const tagMatchOption& o = m_Config.option;
  // Only rooms with rule 2 take this path, the rooms for which StartService builds no group.
  if (o.dwFirstRoundRule != 2 || pData == nullptr) return false;
  std::int64_t now = match_clock::Now();
  std::int64_t start = match_clock::TodayAt(o.cbStartHour, o.cbStartMinute);
  std::int64_t end = match_clock::TodayAt(o.cbEndHour, o.cbEndMinute);
  // Both ends count: with an end of 21:00, 21:00:00 is still in time and 21:00:01 is not.
  if (start <= now && now <= end) {
    // Read from a copy: the host's record stays as it is.
    BYTE record[ENTER_RECORD_SIZE];
    std::memcpy(record, pData, sizeof record);
    // Puts a terminator at index 32 of each text in the copy, so none can run past 33 characters.
    for (std::size_t at : {ENTER_RECORD_FIRST, ENTER_RECORD_SECOND, ENTER_RECORD_THIRD}) {
      WCHAR zero = 0;
      // Copied bytewise because the offset in the byte array need not be aligned for a WCHAR.
      std::memcpy(record + at + 32 * sizeof(WCHAR), &zero, sizeof zero);
    }
    DBR_GR_EnterMatch request;
    std::memset(&request, 0, sizeof request);
    std::memcpy(&request.dwUserID, record + ENTER_RECORD_USER_ID, sizeof(DWORD));
    std::memcpy(request.szFirst, record + ENTER_RECORD_FIRST, sizeof request.szFirst);
    request.dwFlag = dwFlag;
    std::memcpy(request.szSecond, record + ENTER_RECORD_SECOND, sizeof request.szSecond);
    if (m_pIDataBaseEngine != nullptr)
      m_pIDataBaseEngine->PostDataBaseRequest(DBR_GR_ENTER_MATCH, dwSocketID, &request, sizeof request);
  } else if (m_pIMainServiceFrame != nullptr) {
    // Eight characters hold the longest result two bytes can give, 255:255 with its terminator.
    WCHAR from[8], to[8];
    FormatText(from, u"%02d:%02d", o.cbStartHour, o.cbStartMinute);
    FormatText(to, u"%02d:%02d", o.cbEndHour, o.cbEndMinute);
    m_pIMainServiceFrame->SendSocketMessage(dwSocketID, Text127(u"比赛时间 %s - %s 请稍后再试！", from, to), 263,
                                            dwFlag == 0);
  }
  return true;
}

// --- quitting, leaving and being put out ---------------------------------------------

bool CGameTarnelManager::OnUserQuitGame(IServerUserItem* pIServerUserItem, BYTE cbReason, WORD*, DWORD dwContextID) {
  // Being in the sign-up list is the ticket for a quit: a second call for the same user finds
  // nothing and returns false, so it posts no second refund.
  if (pIServerUserItem == nullptr || !InSignUpList(pIServerUserItem)) return false;
  RemoveFromSignUpList(pIServerUserItem);
  // A group that plays keeps the fee; only the group still signing up refunds it, and any
  // group the room breaks off by its end. A group that ended has ranked its users and let
  // them go: they are in no list here.
  const bool refundable = m_Config.option.dwFee != 0 && !pIServerUserItem->IsAndroidUser();
  const bool roomClosed = cbReason == MATCH_QUIT_ROOM_CLOSED;
  // A copy, because a quitting user can end a group and change the active list; IsActive then
  // skips the groups that are gone.
  std::vector<CChampionshipMatch*> groups = m_ActiveMatches;
  for (CChampionshipMatch* match : groups) {
    if (match == m_pCurrentMatch || !IsActive(match)) continue;
    // A non-zero result means this group held the user, so the search ends here. These groups have
    // already started, so a refund is posted only when the room closes.
    if (match->QuitUser(pIServerUserItem, 1) != 0) {
      if (refundable && roomClosed) PostMatchRequest(DBR_GR_MATCH_QUIT, pIServerUserItem, dwContextID, match);
      return true;
    }
  }
  // The current group is asked last. If it did not hold the user either, the room still gets the
  // new count, but the quit is reported as failed.
  if (m_pCurrentMatch == nullptr || m_pCurrentMatch->QuitUser(pIServerUserItem, 1) == 0) {
    SendMatchInfo(nullptr);
    return false;
  }
  // The fee goes back only while the group has not begun; a running group keeps it, and
  // a user who comes back to it pays nothing again.
  int state = m_pCurrentMatch->GetMatchState();
  // Idle, signing up and waiting for tables count as not begun; in any other state the fee stays
  // unless the room closes.
  bool started = state != MatchState_Idle && state != MatchState_SignUp && state != MatchState_WaitTables;
  if (refundable && (!started || roomClosed))
    PostMatchRequest(DBR_GR_MATCH_QUIT, pIServerUserItem, dwContextID, m_pCurrentMatch);
  SendMatchInfo(nullptr);
  return true;
}

// Clears what ties a user to a group: enlistment, waiting lists, sign-up entry and the status
// shown at the client.
bool CGameTarnelManager::OnUserLeave(IServerUserItem* pUserItem, CChampionshipMatch* pMatch) {
  if (pUserItem == nullptr) return false;
  pUserItem->SetUserEnlist(0);
  if (pMatch != nullptr) {
    DWORD id = pUserItem->GetUserID();
    for (std::vector<IServerUserItem*>* list : {&pMatch->WaitList(), &pMatch->RunnerUpList()}) {
      // Compared by user id, and empty entries are skipped.
      auto it = std::find_if(list->begin(), list->end(), [id](IServerUserItem* u) { return u != nullptr && u->GetUserID() == id; });
      if (it != list->end()) list->erase(it);
    }
  }
  RemoveFromSignUpList(pUserItem);
  BYTE status = MS_NULL;
  m_Messenger.SendData(pUserItem, MDM_GR_MATCH, SUB_GR_MATCH_STATUS, &status, sizeof status);
  // Only the current group that is still signing up gives the fee back. Leaving a running group
  // ends with the status message, and robots get neither refund nor text.
  if (pMatch != nullptr && pMatch == m_pCurrentMatch && pMatch->GetMatchState() == MatchState_SignUp &&
      !pUserItem->IsAndroidUser()) {
    if (m_Config.option.dwFee != 0) {
      PostMatchRequest(DBR_GR_MATCH_QUIT, pUserItem, 0, pMatch);
      m_Messenger.SendUserMessage(pUserItem,
                                  Text127(u"您已退赛，退还报名费%d金币。", static_cast<int>(m_Config.option.dwFee)), 259);
    } else {
      m_Messenger.SendUserMessage(pUserItem, u"您已退赛。", 513);
    }
  }
  return true;
}

void CGameTarnelManager::PostMatchResult(IServerUserItem* pUser, WORD wRank, DWORD dwMatchNO, DWORD dwGold,
                                         DWORD dwLoveLiness) {
  if (m_pIDataBaseEngine == nullptr) return;
  DBR_GR_MatchReward reward;
  // Zeroed because the record is posted as raw bytes.
  std::memset(&reward, 0, sizeof reward);
  reward.dwUserID = pUser->GetUserID();
  reward.dwMatchID = m_Config.option.dwMatchID;
  reward.dwMatchNO = dwMatchNO;
  reward.wRank = wRank;
  // The score is read at this moment, so a caller that changes it must do so before posting.
  reward.lMatchScore = pUser->GetUserScore();
  reward.dwGold = dwGold;
  reward.dwLoveLiness = dwLoveLiness;
  reward.dwClientAddr = pUser->GetClientAddr();
  m_pIDataBaseEngine->PostDataBaseRequest(DBR_GR_MATCH_REWARD, 0, &reward, sizeof reward);
}

bool CGameTarnelManager::OnUserOut(IServerUserItem* pUserItem, LPCWSTR szReason, WORD wLen, WORD wRank,
                                   CChampionshipMatch* pMatch) {
  if (pUserItem == nullptr) return false;
  // Cleared first, so the user counts as free again even if a later step does not apply.
  pUserItem->SetUserEnlist(0);
  if (pMatch != nullptr) {
    DWORD id = pUserItem->GetUserID();
    for (std::vector<IServerUserItem*>* list : {&pMatch->WaitList(), &pMatch->RunnerUpList()}) {
      auto it = std::find_if(list->begin(), list->end(), [id](IServerUserItem* u) { return u != nullptr && u->GetUserID() == id; });
      if (it != list->end()) list->erase(it);
    }
  }
  if (szReason != nullptr && wLen != 0) {
    // Only the given characters, and never past the text's end.
    std::u16string reason(szReason, std::min<std::size_t>(wLen, lstrlenW(szReason)));
    SendGameMessage(pUserItem, reason.c_str(), 515);
  }
  RemoveFromSignUpList(pUserItem);
  BYTE status = MS_NULL;
  m_Messenger.SendData(pUserItem, MDM_GR_MATCH, SUB_GR_MATCH_STATUS, &status, sizeof status);
  // Being put out of a group that is still signing up means the room closes: real users get the
  // fee back and no rank is recorded.
  if (pMatch != nullptr && pMatch == m_pCurrentMatch && pMatch->GetMatchState() == MatchState_SignUp) {
    if (!pUserItem->IsAndroidUser() && m_Config.option.dwFee != 0) {
      PostMatchRequest(DBR_GR_MATCH_QUIT, pUserItem, 0, pMatch);
      m_Messenger.SendUserMessage(
          pUserItem,
          Text127(u"该房间即将关闭，请到其他房间报名参赛。退还报名费%d金币。", static_cast<int>(m_Config.option.dwFee)),
          259);
    }
    // Set in the host's own option record. From now on CheckSignUp refuses everyone in this room,
    // even if the user put out was a robot.
    if (m_pOstrelOption != nullptr) m_pOstrelOption->dwServerRule |= SR_FORFEND_ROOM_ENTER;
  } else if (m_pIDataBaseEngine != nullptr && wRank > m_Config.rewards.size()) {
    // Ranks without a reward are recorded here, ranks with one in WriteUserAward. With 3 rewards,
    // rank 4 is posted here with no gold and rank 2 is left to the award, so neither is posted
    // twice.
    DWORD matchNo = pMatch != nullptr ? pMatch->GetMatchNo() : 0;
    PostMatchResult(pUserItem, wRank, matchNo, 0, 0);
    m_MatchLog.WriteLog(u"比赛奖励：%hu,%u,%u", static_cast<unsigned>(wRank), pUserItem->GetUserID(), matchNo);
  }
  return true;
}

// --- awards --------------------------------------------------------------------------

bool CGameTarnelManager::WriteUserAward(IServerUserItem* pIServerUserItem, WORD wRank, DWORD dwMatchNO,
                                        LPCWSTR szDescribe, CChampionshipMatch* pMatch) {
  if (pIServerUserItem == nullptr) return false;
  DWORD id = pIServerUserItem->GetUserID();
  if (pMatch != nullptr) {
    std::vector<DWORD>& runaways = pMatch->RunawayList();
    // A user already marked as a runaway is turned away here, so a later ranking gives no second
    // result.
    if (std::find(runaways.begin(), runaways.end(), id) != runaways.end()) return false;
    // Rank 0xFFFF marks a runaway. As it lies above the number of rewards, it goes on as a rank
    // without a prize.
    if (wRank == 0xFFFF) runaways.push_back(id);
  }
  // Must come before the award: it takes the user out of the lists and records an unrewarded rank.
  // No reason is passed, so no text is sent for it.
  OnUserOut(pIServerUserItem, nullptr, 0, wRank, pMatch);
  const tagMatchOption& o = m_Config.option;
  bool special = KindID() == MATCH_KIND_SPECIAL;
  if (wRank > m_Config.rewards.size()) {
    if (special) {
      CMD_GR_MatchAward award;
      std::memset(&award, 0, sizeof award);
      FormatText(award.szHeading, u"%s中获得第%d名！", o.szMatchName, static_cast<int>(wRank));
      m_Messenger.SendData(pIServerUserItem, MDM_GF_FRAME, SUB_GR_MATCH_AWARD, &award, sizeof award);
      SendRoomMessage(pIServerUserItem, Text127(u"该局比赛已结束，恭喜您获得%d名。谢谢您的参与。", static_cast<int>(wRank)), 1);
    } else {
      Text127 text(u"比赛已结束，恭喜您获得%d名。谢谢您的参与。您可以安全关闭比赛客户端，继续报名参加其他比赛。",
                   static_cast<int>(wRank));
      // The group's own description replaces the standard text. The standard text stays a named
      // object so that the pointer remains valid for both messages.
      LPCWSTR shown = szDescribe != nullptr ? szDescribe : static_cast<LPCWSTR>(text);
      SendGameMessage(pIServerUserItem, shown, 512);
      SendRoomMessage(pIServerUserItem, shown, 3);
    }
    return true;
  }
  // Has to stand before the index below, since rank 1 reads entry 0 and rank 0 would read before
  // the first.
  if (wRank == 0) return false;
  const tagMatchReward& reward = m_Config.rewards[wRank - 1];
  CMD_GR_MatchAward award;
  std::memset(&award, 0, sizeof award);
  if (special)
    FormatText(award.szHeading, u"%s中获得第%d名！", o.szMatchName, static_cast<int>(wRank));
  else
    FormatText(award.szHeading, u"%s, 恭喜您在%s中获得第%d名,奖励如下：", pIServerUserItem->GetNickName(),
               o.szMatchName, static_cast<int>(wRank));
  DWORD gold = reward.dwGold;
  // Signed on purpose for the halving: -5 becomes -2, while the same bits halved as a DWORD would
  // give a huge positive number.
  LONG love = static_cast<LONG>(reward.dwLoveLiness);
  tagUserInfo* info = pIServerUserItem->GetUserInfo();
  // State 2 pays half and state 4 nothing; other values pay in full. Halving drops the remainder:
  // 1001 gold becomes 500. The factor is sent along so the client can show it.
  if (info->cbRewardState == 2) {
    gold >>= 1;
    love /= 2;
    award.cbRewardFactor = 2;
  } else if (info->cbRewardState == 4) {
    gold = 0;
    love = 0;
    award.cbRewardFactor = 4;
  }
  award.dwGold = gold;
  award.dwLoveLiness = static_cast<DWORD>(love);
  // Gold goes to lScore only where that is the user's own money. With a start score it goes to the
  // former score further down.
  if (o.dwInitalScore == 0) info->lScore += gold;
  info->lLoveLiness += love;
  SendGroupUserScore(pIServerUserItem, nullptr);
  if (o.dwInitalScore != 0) {
    pIServerUserItem->GetUserScoreFormer()->lScore += gold;
    m_Messenger.SendUserScore(pIServerUserItem);
  }
  // Robots receive gold and the award message but no items.
  if (!pIServerUserItem->IsAndroidUser()) {
    std::u16string items;
    for (const tagMatchRewardItem& pair : reward.Items) {
      // Item id 0 ends the list, so later entries are ignored.
      if (pair.wItemID == 0) break;
      _stItem item{};
      item.wItemID = pair.wItemID;
      item.wItemCount = pair.wItemCount;
      // The item is handed over before its name is looked up: an unknown name only leaves it out
      // of the text.
      pIServerUserItem->OnChangeItemCallback(item, false, true);
      if (const _stItemModel* model = CGameItemInfo::findItem(pair.wItemID)) {
        WCHAR name[32];
        std::memcpy(name, model->szItemName, sizeof name);
        name[31] = 0;
        items += FormatString(u"%s:%d个", name, static_cast<int>(pair.wItemCount));
      }
    }
    CopyText(award.szItems, items);
  }
  m_Messenger.SendData(pIServerUserItem, MDM_GF_FRAME, SUB_GR_MATCH_AWARD, &award, sizeof award);
  // Records the amounts after the reduction, so the database matches what the user was given.
  PostMatchResult(pIServerUserItem, wRank, dwMatchNO, gold, static_cast<DWORD>(love));
  if (szDescribe != nullptr) SendRoomMessage(pIServerUserItem, szDescribe, 3);
  return true;
}

// --- messages ------------------------------------------------------------------------

bool CGameTarnelManager::SendMatchInfo(IServerUserItem* pIServerUserItem) {
  // With no user, the whole room gets only the numbers. A single user also gets the description,
  // the times and, if signed up, the matching status. Without a current group both numbers are 0.
  CMD_GR_Match_Num num{};
  if (m_pCurrentMatch != nullptr) {
    num.dwWaitting = static_cast<DWORD>(m_pCurrentMatch->UserMap().GetCount());
    // Rooms with fixed times show the total without the 50 places CapacityAllows keeps back: 300
    // appears as 250.
    num.dwTotal = m_Config.option.wUserCount - (IsTimeMatch() ? 50 : 0);
  }
  if (pIServerUserItem == nullptr) {
    m_Messenger.SendRoomData(MDM_GR_MATCH, SUB_GR_MATCH_NUM, &num, sizeof num);
    return true;
  }
  m_Messenger.SendData(pIServerUserItem, MDM_GR_MATCH, SUB_GR_MATCH_NUM, &num, sizeof num);
  m_Messenger.SendData(pIServerUserItem, MDM_GR_MATCH, SUB_GR_MATCH_DESC, &m_Config.desc, sizeof m_Config.desc);
  // SendMatchTime has no receiver, so the whole room gets the times again even when one user
  // asked.
  if (IsTimeMatch()) SendMatchTime();
  // Restores the signed-up display for a user who is still in the list when the information is
  // requested.
  if (InSignUpList(pIServerUserItem)) {
    BYTE status = MS_MATCHING;
    m_Messenger.SendData(pIServerUserItem, MDM_GR_MATCH, SUB_GR_MATCH_STATUS, &status, sizeof status);
  }
  return true;
}

void CGameTarnelManager::SendMatchTime() {
  // The order matters: first the seconds to the next start, then the seconds to the end of the
  // match.
  CMD_GR_Match_Time time{CalNextMatchTime(), CalMatchEndTime()};
  m_Messenger.SendRoomData(MDM_GR_MATCH, SUB_GR_MATCH_TIME, &time, sizeof time);
}

void CGameTarnelManager::SendGroupStatus(CChampionshipMatch* pMatch, BYTE cbStatus) {
  SendGroupData(MDM_GR_MATCH, SUB_GR_MATCH_STATUS, &cbStatus, sizeof cbStatus, pMatch);
}

bool CGameTarnelManager::SendData(IServerUserItem* pIServerUserItem, WORD wMainCmdID, WORD wSubCmdID, void* pData,
                                  WORD wDataSize) {
  // No user means the whole room, not an error.
  if (pIServerUserItem != nullptr) return m_Messenger.SendData(pIServerUserItem, wMainCmdID, wSubCmdID, pData, wDataSize);
  return m_Messenger.SendRoomData(wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CGameTarnelManager::SendGameMessage(IServerUserItem* pIServerUserItem, LPCWSTR lpszMessage, WORD wMessageType) {
  return m_Messenger.SendGameMessage(pIServerUserItem, lpszMessage, wMessageType);
}

bool CGameTarnelManager::SendGroupData(WORD wMainCmdID, WORD wSubCmdID, void* pData, WORD wDataSize,
                                       CChampionshipMatch* pMatch) {
  if (pMatch == nullptr) return false;
  // Sends from a copy of the user list, so the loop stays valid if a send makes a user leave the
  // group.
  std::vector<std::pair<DWORD, IServerUserItem*>> users = pMatch->UserMap().Items();
  for (const auto& item : users) m_Messenger.SendData(item.second, wMainCmdID, wSubCmdID, pData, wDataSize);
  return true;
}

bool CGameTarnelManager::SendGroupUserMessage(LPCWSTR pStrMessage, CChampionshipMatch* pMatch) {
  if (pMatch == nullptr) return false;
  // Copied for the same reason as in SendGroupData.
  std::vector<std::pair<DWORD, IServerUserItem*>> users = pMatch->UserMap().Items();
  for (const auto& item : users) m_Messenger.SendGameMessage(item.second, pStrMessage, 17);
  return true;
}

bool CGameTarnelManager::SendGroupUserScore(IServerUserItem* pIServerUserItem, CChampionshipMatch* pMatch) {
  if (pIServerUserItem == nullptr) return false;
  CMD_GR_UserScore score;
  // Built once and sent unchanged to each receiver. Without a group it goes to the whole room,
  // which OnUserEnterRoom and WriteUserAward rely on.
  CMatchMessenger::BuildUserScore(pIServerUserItem, score);
  if (pMatch == nullptr) return m_Messenger.SendRoomData(MDM_GR_USER, SUB_GR_USER_SCORE, &score, sizeof score);
  for (const auto& item : pMatch->UserMap().Items())
    m_Messenger.SendData(item.second, MDM_GR_USER, SUB_GR_USER_SCORE, &score, sizeof score);
  return true;
}

bool CGameTarnelManager::SendGroupUserStatus(IServerUserItem* pIServerUserItem, CChampionshipMatch* pMatch) {
  // A user whose client is not ready is not announced; the caller gets false and has to send the
  // status again later.
  if (pIServerUserItem == nullptr || !pIServerUserItem->IsClientReady()) return false;
  CMD_GR_UserStatus status;
  CMatchMessenger::BuildUserStatus(pIServerUserItem, status);
  // Unlike the score, a status without a group is sent to no one, yet the call returns true.
  // Members whose client is not ready are passed over.
  if (pMatch != nullptr)
    for (const auto& item : pMatch->UserMap().Items())
      if (item.second->IsClientReady())
        m_Messenger.SendData(item.second, MDM_GR_USER, SUB_GR_USER_STATUS, &status, sizeof status);
  return true;
}
