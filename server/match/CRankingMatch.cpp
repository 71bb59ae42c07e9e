/*
 * Runs the timed ranking match from a one-second group timer. OnTick compares the clock with
 * MatchStart and MatchEnd and moves the group from sign-up to ranking and then to its conclusion.
 * Users enter through SignUpUser and leave through QuitUser, which files their score in
 * m_UserInfoMap so that a later sign-up can resume it. Leaving a chair counts as quitting unless
 * m_bStandingUp is set, so code here that moves users off chairs raises that flag around the call.
 */
#include "CRankingMatch.h"

#include <algorithm>
#include <cstring>

#include "CTraceService.h"
#include "MatchClock.h"
#include "crand.h"
#include "text.h"

namespace {
constexpr DWORD kTick = 1, kStandUp4 = 4, kStandUp5 = 5;
}

CRankingMatch::CRankingMatch(const tagMatchOption& option, DWORD dwMatchNo, IChampionshipMatchSink* pSink)
    : CChampionshipMatch(option, dwMatchNo, pSink), m_wMatchLastTime(option.wMatchLastTime) {
  m_nMatchState = MatchState_SignUp;
}

CRankingMatch::~CRankingMatch() = default;

void CRankingMatch::SetGroupNumber(BYTE cbNumber) {
  CChampionshipMatch::SetGroupNumber(cbNumber);
  // This one-second tick drives everything: without it the match would neither start nor end by
  // the clock.
  SetGroupTimer(kTick, 1000, 0xFFFFFFFF);
}

bool CRankingMatch::IsSignUpOpen() {
  // Sign-up closes ten seconds before the match ends, and stays open while the ranking is already
  // running.
  return m_UserMap.GetCount() <= m_MatchOption.wUserCount && match_clock::Now() < MatchEnd() - 10;
}

bool CRankingMatch::IsFeeSettled(IServerUserItem* pUser) {
  // Only a user who quit during the ranking has an entry in m_UserInfoMap, so a returning user
  // counts as settled while a first sign-up does not. With cbKeepBest set, each entry counts as a
  // new one.
  if (pUser == nullptr || m_MatchOption.cbKeepBest != 0) return false;
  return m_UserInfoMap.count(pUser->GetUserID()) != 0;
}

const tagUserMatchInfo* CRankingMatch::FindUserInfo(DWORD dwUserID) const {
  auto it = m_UserInfoMap.find(dwUserID);
  return it != m_UserInfoMap.end() ? &it->second : nullptr;
}

bool CRankingMatch::SignUpUser(IServerUserItem* pUser) {
  if (pUser == nullptr || m_UserMap.Find(pUser->GetUserID()) != nullptr ||
      m_UserMap.GetCount() >= m_MatchOption.wUserCount)
    return false;
  if (pUser->IsAndroidUser()) {
    // Robots have their own limit inside the user limit. The place taken here is given back by
    // DecreaseRobotCount in QuitUser.
    if (m_wRobotCount >= m_MatchOption.wAndroidUserCount) return false;
    ++m_wRobotCount;
  }
  tagUserInfo* info = pUser->GetUserInfo();
  ResetUserCounters(pUser);
  info->lWasteTotal = info->lWasteScore = 0;
  // An initial score of 0 leaves the user's own score in play. Otherwise he starts from the
  // initial score, or from his filed one when cbKeepBest is 0: with an initial 1000 and a filed
  // 1400 he resumes at 1400, but with cbKeepBest set he starts again at 1000.
  if (m_MatchOption.dwInitalScore != 0) {
    info->lScore = m_MatchOption.dwInitalScore;
    const tagUserMatchInfo* kept = FindUserInfo(pUser->GetUserID());
    if (m_MatchOption.cbKeepBest == 0 && kept != nullptr) info->lScore = kept->lMatchScore;
  }
  m_pMatchSink->SendGroupUserScore(pUser, nullptr);
  m_UserMap.Insert(pUser->GetUserID(), pUser);
  SeatUser(pUser);
  if (m_nMatchState == MatchState_Ranking) {
    pUser->SetUserEnlist(2);
    SendMatchStatus(pUser, MS_MATCHING);
    // A latecomer may complete a table that has been waiting, so its game is started at once.
    // FindTable limits this to the group's own tables, and a user who found no chair starts
    // nothing.
    if (ITableFrame* table = m_pMatchSink->GetTableFrame(pUser->GetTableID()))
      if (!table->IsGameRunning() && FindTable(table) != nullptr) table->StartTableGame();
  } else {
    pUser->SetUserEnlist(1);
    SendMatchStatus(pUser, MS_SIGNUP);
  }
  return true;
}

BYTE CRankingMatch::QuitUser(IServerUserItem* pUser, BYTE) {
  // Removal comes first and doubles as the guard: a second call for the same user returns 0 and
  // neither counts another quit nor tells the sink again.
  if (pUser == nullptr || !m_UserMap.Remove(pUser->GetUserID())) return 0;
  if (m_nMatchState == MatchState_Ranking) {
    SCORE score = pUser->GetUserScore();
    auto it = m_UserInfoMap.find(pUser->GetUserID());
    if (it != m_UserInfoMap.end()) {
      // With cbKeepBest 0 the latest score replaces the filed one, otherwise only an equal or
      // higher one does. Leaving with 1400 and later with 1200 files 1200 in the first case and
      // keeps 1400 in the second.
      if (m_MatchOption.cbKeepBest == 0 || score >= it->second.lMatchScore) it->second.lMatchScore = score;
      ++it->second.wQuitCount;
    } else {
      m_UserInfoMap[pUser->GetUserID()] = tagUserMatchInfo{score, 1};
    }
  }
  DecreaseRobotCount(pUser);
  pUser->SetUserEnlist(0);
  SendMatchStatus(pUser, MS_NULL);
  m_pMatchSink->OnUserLeave(pUser, this);
  return 1;
}

WORD CRankingMatch::SeatedCount(ITableFrame* pTable) const {
  tagTableUserInfo counts{};
  pTable->GetSeatedUserCount(counts);
  return static_cast<WORD>(counts.wTableUserCount + counts.wTableAndroidCount);
}

// Picks evenly among the empty chairs. False means that the table is full or that it refused the
// user, and callers then try another table.
bool CRankingMatch::SitUserRandomChair(ITableFrame* pTable, IServerUserItem* pUser) {
  std::vector<WORD> empty;
  WORD chairs = pTable->GetChairCount();
  for (WORD chair = 0; chair < chairs; ++chair)
    if (pTable->GetTableUserItem(chair) == nullptr) empty.push_back(chair);
  if (empty.empty()) return false;
  WORD chair = empty[static_cast<std::size_t>(win32::Random()) % empty.size()];
  return pTable->SitDownUser(chair, pUser, nullptr, 0);
}

void CRankingMatch::SeatUser(IServerUserItem* pUser) {
  if (pUser->GetTableID() != INVALID_TABLE) {
    if (ITableFrame* table = m_pMatchSink->GetTableFrame(pUser->GetTableID())) {
      // Leaving that chair is no quit from this group.
      m_bStandingUp = true;
      table->StandUpUser(pUser);
      m_bStandingUp = false;
    }
  }
  // The limit rises one user at a time, so tables reach the minimum before any is filled further.
  // With wTableUserCount 2 and 4 chairs, tables holding fewer than 2 are tried first, then fewer
  // than 3, then fewer than 4. If no table takes him, the user stays signed up without a chair.
  for (WORD threshold = m_MatchOption.wTableUserCount; threshold <= ChairCount(); ++threshold) {
    for (ITableFrameEx* table : m_TableList) {
      if (table->pTableFrame == nullptr || SeatedCount(table->pTableFrame) >= threshold) continue;
      if (SitUserRandomChair(table->pTableFrame, pUser)) return;
    }
  }
}

void CRankingMatch::SeatAllUsers() {
  std::vector<IServerUserItem*> unseated;
  for (const auto& item : m_UserMap.Items())
    if (item.second->GetChairID() == INVALID_CHAIR) unseated.push_back(item.second);
  std::size_t next = 0;
  // Same rising limit as in SeatUser, but each table is filled up to the limit before the next one
  // is looked at. Five users, two tables, a minimum of 2 and 4 chairs give 2 and 2, then the fifth
  // user joins the first table.
  for (WORD threshold = m_MatchOption.wTableUserCount; threshold <= ChairCount() && next < unseated.size(); ++threshold) {
    for (ITableFrameEx* table : m_TableList) {
      if (table->pTableFrame == nullptr) continue;
      while (next < unseated.size() && SeatedCount(table->pTableFrame) < threshold) {
        // A refused user is not skipped: next stays put, and he is offered to the following table.
        if (!SitUserRandomChair(table->pTableFrame, unseated[next])) break;
        ++next;
      }
    }
  }
}

void CRankingMatch::StartMatch() {
  // The state changes before any table starts, because OnEventGameStart sends the rule and rank
  // list only in the ranking state.
  m_nMatchState = MatchState_Ranking;
  for (const auto& item : m_UserMap.Items()) {
    AddWaitingUser(item.second);
    item.second->SetUserEnlist(2);
  }
  SeatAllUsers();
  for (ITableFrameEx* table : m_TableList) {
    // One seated user is enough for the table to be prepared and started; only empty tables are
    // passed over.
    if (table->pTableFrame == nullptr || SeatedCount(table->pTableFrame) == 0) continue;
    table->pTableFrame->PrepareMatchTable();
    table->pTableFrame->StartTableGame();
  }
  m_tmStageStart = match_clock::Now();
  m_dwLastGrowth = static_cast<DWORD>(m_tmStageStart);
  m_pMatchSink->OnMatchStart(this);
  m_dwTickCount = 0;
}

bool CRankingMatch::OnGroupTimer(DWORD dwTimerID, WPARAM) {
  switch (dwTimerID - IDI_GROUP_TIMER_START) {
    case kTick:
      OnTick();
      break;
    case kStandUp4:
    case kStandUp5:
      StandUpEverybody();
      break;
    default:
      break;
  }
  return true;
}

void CRankingMatch::OnTick() {
  if (m_bConcluded) return;
  ++m_dwTickCount;
  std::int64_t now = match_clock::Now();
  if (m_nMatchState == MatchState_SignUp) {
    // A group still in sign-up when the window has already closed ends without ranks or awards.
    if (now >= MatchEnd()) {
      ConcludeRanking();
      return;
    }
    if (now >= MatchStart()) StartMatch();
  } else if (m_nMatchState == MatchState_Ranking) {
    // Sent once, while the seconds since MatchStart plus dwReserved2 are at most 10: a dwReserved2
    // of 4 leaves seconds 0 to 6. Above 10 it is not sent at all once the start time is reached.
    if (now - MatchStart() + m_MatchOption.dwReserved2 <= 10 && m_bTimeSent == 0) {
      m_bTimeSent = 1;
      CMD_GR_Match_Time time{0, static_cast<DWORD>(MatchEnd() - now)};
      m_pMatchSink->SendGroupData(MDM_GF_GAME, SUB_GR_MATCH_GAME_TIME, &time, sizeof time, this);
    }
    if (now >= MatchEnd()) {
      MatchOver();
      return;
    }
  }
  SendRankList(nullptr);
  TickMatchTimers();
}

void CRankingMatch::FireMatchTimer(const tagMatchTimer& timer) {
  if (timer.dwType == MATCH_TIMER_STAND_UP) {
    m_bStandingUp = true;
    StandUpTableUsers(timer.pTableFrame);
    m_bStandingUp = false;
  }
}

bool CRankingMatch::OnEventGameStart(ITableFrame* pITableFrame, WORD wChairCount) {
  if (pITableFrame == nullptr) return false;
  pITableFrame->SetTableBaseScore(m_lBaseScore);
  KillMatchTimer(MATCH_TIMER_STUCK_TABLE, pITableFrame);
  if (ITableFrameEx* table = FindTable(pITableFrame)) table->bRoundDone = table->bSwitchDone = 0;
  if (m_nMatchState == MatchState_Ranking) {
    for (WORD chair = 0; chair < wChairCount && chair < ChairCount(); ++chair) {
      IServerUserItem* user = pITableFrame->GetTableUserItem(chair);
      if (user == nullptr) continue;
      CMD_GR_MatchRule rule;
      // The record goes out as raw bytes, so fields not set below must be zero.
      std::memset(&rule, 0, sizeof rule);
      const tagUserInfo* info = user->GetUserInfo();
      // Number of the game now starting: 3 wins and 1 loss make it the fifth.
      rule.wGameNumber = static_cast<WORD>(info->dwWinCount + info->dwLostCount + info->dwDrawCount + info->dwFleeCount + 1);
      pITableFrame->SendTableMessage(chair, SUB_GR_MATCH_RULE, &rule, sizeof rule, MDM_GF_GAME);
    }
    SendRankList(pITableFrame);
  }
  return true;
}

bool CRankingMatch::OnEventUserLeaveTable(WORD, DWORD, IServerUserItem* pUser, BYTE cbOnlooker) {
  // Onlookers hold no place in the match, and users stood up by the group itself must stay signed
  // up.
  if (cbOnlooker == 0 && !m_bStandingUp) QuitUser(pUser, 0);
  return true;
}

void CRankingMatch::SendMatchTime(IServerUserItem* pUser) {
  std::int64_t now = match_clock::Now();
  CMD_GR_Match_Time time{};
  time.dwNextMatchTime = m_nMatchState < MatchState_Ranking ? static_cast<DWORD>(MatchStart() - now) : 0;
  time.dwMatchEndTime = static_cast<DWORD>(MatchStart() + m_wMatchLastTime - now);
  m_pMatchSink->SendData(pUser, MDM_GF_GAME, SUB_GR_MATCH_GAME_TIME, &time, sizeof time);
}

bool CRankingMatch::OnEventUserScene(WORD, DWORD, IServerUserItem* pUser, DWORD) {
  SendMatchTime(pUser);
  return true;
}

std::vector<tagMatchRankEntry> CRankingMatch::RankUsers() const {
  std::vector<tagMatchRankEntry> ranks;
  for (const auto& item : m_UserMap.Items()) {
    IServerUserItem* user = item.second;
    SCORE key = user->GetUserScore();
    // The waste score counts only while the ranking runs. MatchOver leaves that state before its
    // final ranking, which therefore goes by the user's score alone.
    if (m_nMatchState == MatchState_Ranking) key += user->GetWasteScore();
    ranks.push_back({item.first, user, key, static_cast<SCORE>(user->GetUserInfo()->dwExperience)});
  }
  std::stable_sort(ranks.begin(), ranks.end(), [](const auto& a, const auto& b) {
    if (a.lKey != b.lKey) return a.lKey > b.lKey;
    return a.lSecondKey > b.lSecondKey;
  });
  return ranks;
}

void CRankingMatch::SendRankList(ITableFrame* pTable) {
  std::vector<tagMatchRankEntry> ranks = RankUsers();
  WORD count = static_cast<WORD>(ranks.size());
  SendRankListRecord(ranks, pTable);
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    // A table only narrows who is told: the rank and count sent are still those of the whole
    // group.
    if (pTable != nullptr && ranks[i].pUser->GetTableID() != pTable->GetTableID()) continue;
    SendUserRank(ranks[i].pUser, static_cast<WORD>(i + 1), count);
  }
}

void CRankingMatch::StandUpEverybody() {
  m_bStandingUp = true;
  for (ITableFrameEx* table : m_TableList) StandUpTableUsers(table->pTableFrame);
  m_bStandingUp = false;
}

void CRankingMatch::MatchOver() {
  for (ITableFrameEx* table : m_TableList) {
    KillGroupTimer(kStandUp4);
    table->cbGameCount = 0;
    table->bRoundDone = table->bSwitchDone = 0;
    // Running games are dismissed before the final ranking is taken, so any score change the
    // dismissal makes is included.
    if (table->pTableFrame != nullptr && table->pTableFrame->IsGameRunning()) table->pTableFrame->DismissTableGame();
  }
  m_nMatchState = MatchState_Idle;
  std::vector<tagMatchRankEntry> ranks = RankUsers();
  SendRankListRecord(ranks, nullptr);
  WORD count = static_cast<WORD>(ranks.size());
  for (std::size_t i = 0; i < ranks.size(); ++i) SendUserRank(ranks[i].pUser, static_cast<WORD>(i + 1), count);
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    m_pMatchSink->SendGroupUserScore(ranks[i].pUser, nullptr);
    // Awards go by list position, so users with equal keys still receive different ranks.
    m_pMatchSink->WriteUserAward(ranks[i].pUser, static_cast<WORD>(i + 1), m_dwMatchNo, nullptr, this);
  }
  ConcludeRanking();
}

void CRankingMatch::ConcludeRanking() {
  if (m_bConcluded) return;
  // Set before anything else so that a second call, or a later tick, does not report the end of
  // the match twice.
  m_bConcluded = true;
  StandUpEverybody();
  ClearMatchTimers();
  for (DWORD k : {1u, 3u, 4u, 5u, 8u}) KillGroupTimer(k);
  // Comes last: neither this method nor its callers here touch the group's members after the sink
  // has been told.
  m_pMatchSink->OnEventMatchOver(this);
}
