/*
 * Keeps the state that both kinds of match share: the user map, the wait and runner-up lists, the
 * lent tables and the countdowns. Derived classes add countdowns with AddMatchTimer and call
 * TickMatchTimers once a second, which hands the expired ones to FireMatchTimer. Longer timers go
 * to the host through SetGroupTimer, which needs a group number first. Messages leave through the
 * match sink for one user or the whole group, and through the table frame for one table.
 */
#include "CChampionshipMatch.h"

#include <algorithm>
#include <cstring>

#include "CMatchMessenger.h"
#include "CTraceService.h"
#include "text.h"

namespace {
// One value for the whole process, shared by the groups; it stays 0 until SetChairCount is called.
WORD g_wChairCount = 0;
}

IServerUserItem* CMatchUserMap::Find(DWORD dwUserID) const {
  for (const auto& item : m_Items)
    if (item.first == dwUserID) return item.second;
  return nullptr;
}

bool CMatchUserMap::Insert(DWORD dwUserID, IServerUserItem* pUser) {
  // A second insert of the same id leaves the first entry and its place in the order unchanged.
  if (Find(dwUserID) != nullptr) return false;
  m_Items.emplace_back(dwUserID, pUser);
  return true;
}

bool CMatchUserMap::Remove(DWORD dwUserID) {
  for (auto it = m_Items.begin(); it != m_Items.end(); ++it) {
    if (it->first == dwUserID) {
      m_Items.erase(it);
      return true;
    }
  }
  return false;
}

WORD CChampionshipMatch::ChairCount() { return g_wChairCount; }
void CChampionshipMatch::SetChairCount(WORD wChairCount) { g_wChairCount = wChairCount; }

CChampionshipMatch::CChampionshipMatch(const tagMatchOption& option, DWORD dwMatchNo, IChampionshipMatchSink* pSink)
    : m_dwMatchNo(dwMatchNo),
      m_lBaseScore(static_cast<LONG>(option.dwInitalBase)),
      m_MatchOption(option),
      m_pMatchSink(pSink) {}

// The group owns its ITableFrameEx records and timers and deletes them here. The table frames and
// users they point to are not deleted.
CChampionshipMatch::~CChampionshipMatch() {
  m_nMatchState = MatchState_Idle;
  m_UserMap.Clear();
  m_WaitList.clear();
  m_RunnerUpList.clear();
  for (ITableFrameEx* table : m_TableList) delete table;
  m_TableList.clear();
  ClearMatchTimers();
}

void* CChampionshipMatch::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IGameEventSink, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IGameEventSink, guid, dwQueryVer);
  return nullptr;
}

// 0 is also the initial value of m_cbGroupNumber, so m_bNumbered is what tells a group numbered 0
// from one without a number.
void CChampionshipMatch::SetGroupNumber(BYTE cbNumber) {
  m_cbGroupNumber = cbNumber;
  m_bNumbered = true;
}

// The list owns the new timer; RemoveMatchTimerAt deletes it. The same kind may be added twice for
// one table, and KillMatchTimer then removes just the first.
void CChampionshipMatch::AddMatchTimer(DWORD dwType, int nSeconds, ITableFrame* pTable, DWORD dwSpare) {
  m_TimerList.push_back(new tagMatchTimer{dwType, nSeconds, pTable, dwSpare});
}

bool CChampionshipMatch::RemoveMatchTimerAt(std::size_t nIndex) {
  if (nIndex >= m_TimerList.size()) return false;
  delete m_TimerList[nIndex];
  m_TimerList.erase(m_TimerList.begin() + static_cast<std::ptrdiff_t>(nIndex));
  return true;
}

bool CChampionshipMatch::KillMatchTimer(DWORD dwType, ITableFrame* pTable) {
  for (std::size_t i = 0; i < m_TimerList.size(); ++i)
    if (m_TimerList[i]->dwType == dwType && m_TimerList[i]->pTableFrame == pTable) return RemoveMatchTimerAt(i);
  return false;
}

bool CChampionshipMatch::HasMatchTimer(DWORD dwType, ITableFrame* pTable) const {
  for (const tagMatchTimer* timer : m_TimerList)
    if (timer->dwType == dwType && timer->pTableFrame == pTable) return true;
  return false;
}

void CChampionshipMatch::ClearMatchTimers() {
  while (!m_TimerList.empty()) RemoveMatchTimerAt(0);
}

// A countdown of 30 fires on the 30th tick after it was added. One added by an action during this
// call is first counted down on the next tick.
void CChampionshipMatch::TickMatchTimers() {
  for (tagMatchTimer* timer : m_TimerList) --timer->nSecondsLeft;
  // The actions may add or remove timers: take the expired ones out first.
  std::vector<tagMatchTimer> expired;
  for (std::size_t i = 0; i < m_TimerList.size();) {
    if (m_TimerList[i]->nSecondsLeft <= 0) {
      // Copied by value, because RemoveMatchTimerAt deletes the object. The index stays put after
      // a removal, since the next timer moves into its place.
      expired.push_back(*m_TimerList[i]);
      RemoveMatchTimerAt(i);
    } else {
      ++i;
    }
  }
  for (const tagMatchTimer& timer : expired) {
    // An action may end the match; the expired timers still left are then dropped.
    if (m_nMatchState == MatchState_Idle) break;
    FireMatchTimer(timer);
  }
}

ITableFrameEx* CChampionshipMatch::FindTable(ITableFrame* pTable) const {
  if (pTable == nullptr) return nullptr;
  for (ITableFrameEx* table : m_TableList)
    if (table->pTableFrame == pTable) return table;
  return nullptr;
}

void CChampionshipMatch::AddWaitingUser(IServerUserItem* pUser) {
  if (pUser == nullptr) return;
  // Users are compared by id, so one who is already waiting keeps his place and is not queued
  // twice.
  for (IServerUserItem* waiting : m_WaitList)
    if (waiting != nullptr && waiting->GetUserID() == pUser->GetUserID()) return;
  m_WaitList.push_back(pUser);
}

// Takes the user out of the map and both lists. The result speaks of the map alone: a user found
// only in a list is removed, yet false is returned. Null entries met before the user are dropped
// on the way.
bool CChampionshipMatch::RemoveUser(DWORD dwUserID) {
  bool bHeld = m_UserMap.Remove(dwUserID);
  for (std::vector<IServerUserItem*>* list : {&m_WaitList, &m_RunnerUpList}) {
    for (std::size_t i = 0; i < list->size();) {
      IServerUserItem* user = (*list)[i];
      if (user == nullptr) {
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (user->GetUserID() == dwUserID) {
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
      ++i;
    }
  }
  return bHeld;
}

// With no tables at all this is true, as all_of is for an empty range; the same holds for
// AllTablesSwitched.
bool CChampionshipMatch::AllTablesDone() const {
  return std::all_of(m_TableList.begin(), m_TableList.end(), [](const ITableFrameEx* t) { return t->bRoundDone != 0; });
}

bool CChampionshipMatch::AllTablesSwitched() const {
  return std::all_of(m_TableList.begin(), m_TableList.end(), [](const ITableFrameEx* t) { return t->bSwitchDone != 0; });
}

void CChampionshipMatch::StandUpTableUsers(ITableFrame* pTable) {
  if (pTable == nullptr) return;
  for (WORD chair = 0; chair < ChairCount(); ++chair) {
    IServerUserItem* user = pTable->GetTableUserItem(chair);
    // A user whose table id is already INVALID_TABLE has no seat to leave, so he is skipped.
    if (user == nullptr || user->GetTableID() == INVALID_TABLE) continue;
    if (!pTable->StandUpUser(user)) CTraceService::TraceString(u"起立失败？", TraceLevel_Exception);
  }
}

// Without a number the group asks the sink for one and gives up if refused. Each number has a
// block of ten ids: group 3 with k = 2 uses IDI_GROUP_TIMER_START + 32. k must stay below 10, or
// the id would fall in the next group's block.
bool CChampionshipMatch::SetGroupTimer(DWORD k, DWORD dwElapse, DWORD dwRepeat, WPARAM dwParam) {
  if (!m_bNumbered && !m_pMatchSink->AssignGroupNumber(this)) return false;
  return m_pMatchSink->SetGameTimer(IDI_GROUP_TIMER_START + 10 * m_cbGroupNumber + k, dwElapse, dwRepeat, dwParam,
                                    this);
}

bool CChampionshipMatch::KillGroupTimer(DWORD k) {
  // The id is built from the group number, so without one there is no timer to name.
  if (!m_bNumbered) return false;
  return m_pMatchSink->KillGameTimer(IDI_GROUP_TIMER_START + 10 * m_cbGroupNumber + k, this);
}


void CChampionshipMatch::SendGroupTextData(LPCWSTR pszText, WORD wType) {
  CMD_CM_SystemMessage message;
  WORD size = CMatchMessenger::BuildSystemMessage(message, pszText, wType);
  m_pMatchSink->SendGroupData(MDM_CM_SYSTEM, SUB_CM_SYSTEM_MESSAGE, &message, size, this);
}

void CChampionshipMatch::SendTableText(ITableFrame* pTable, LPCWSTR pszText, WORD wType) {
  if (pTable == nullptr) return;
  CMD_CM_SystemMessage message;
  WORD size = CMatchMessenger::BuildSystemMessage(message, pszText, wType);
  pTable->SendTableMessage(INVALID_CHAIR, SUB_GF_SYSTEM_MESSAGE, &message, size, MDM_GF_FRAME);
}

void CChampionshipMatch::SendMatchStatus(IServerUserItem* pUser, BYTE cbStatus) {
  m_pMatchSink->SendData(pUser, MDM_GR_MATCH, SUB_GR_MATCH_STATUS, &cbStatus, sizeof cbStatus);
}

void CChampionshipMatch::SendUserRank(IServerUserItem* pUser, WORD wRank, WORD wCount) {
  CMD_GR_MatchRank rank{wRank, wCount};
  m_pMatchSink->SendData(pUser, MDM_GF_GAME, SUB_GR_MATCH_RANK, &rank, sizeof rank);
}

// Takes the ranks in the order given and numbers them from 1; it does no sorting. A null pTable
// sends the list to the whole group, otherwise one table gets it.
void CChampionshipMatch::SendRankListRecord(const std::vector<tagMatchRankEntry>& ranks, ITableFrame* pTable) {
  CMD_GR_MatchRankList list;
  // Zeroing first leaves an empty name for an entry without a user and starts wCount at 0.
  std::memset(&list, 0, sizeof list);
  for (std::size_t i = 0; i < ranks.size() && list.wCount < MATCH_RANK_LIST_MAX; ++i) {
    tagMatchRankItem& item = list.Items[list.wCount++];
    item.wRank = static_cast<WORD>(i + 1);
    if (ranks[i].pUser != nullptr) CopyText(item.szNickName, ranks[i].pUser->GetNickName());
    item.lValue = ranks[i].lKey;
  }
  // Only the filled items are sent: three entries give 2 bytes plus three items, whatever the size
  // of the array.
  WORD size = static_cast<WORD>(2 + sizeof(tagMatchRankItem) * list.wCount);
  if (pTable != nullptr)
    pTable->SendTableMessage(INVALID_CHAIR, SUB_GR_MATCH_RANK_LIST, &list, size, MDM_GF_GAME);
  else
    m_pMatchSink->SendGroupData(MDM_GF_GAME, SUB_GR_MATCH_RANK_LIST, &list, size, this);
}

void CChampionshipMatch::DecreaseRobotCount(IServerUserItem* pUser) {
  // The check against 0 keeps the unsigned count from wrapping round to 65535.
  if (pUser != nullptr && pUser->IsAndroidUser() && m_wRobotCount > 0) --m_wRobotCount;
}

// The score is not touched here; sign-up sets it separately.
void CChampionshipMatch::ResetUserCounters(IServerUserItem* pUser) {
  tagUserInfo* info = pUser->GetUserInfo();
  info->dwWinCount = info->dwLostCount = info->dwDrawCount = info->dwFleeCount = 0;
  info->lGrade = 0;
}
