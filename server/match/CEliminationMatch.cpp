/*
 * Runs a match from sign-up through rounds to the awards. StartMatch puts the signed-up users in
 * m_WaitList; ArrangeTables seats them at the idle tables and FillTable at a single one. Host
 * timers arrive in OnGroupTimer, whose one-second tick drives the countdowns that lead to
 * FillTable, StandUpTableUsers and CheckStuckTable. MatchOver ranks and awards, then ConcludeMatch
 * stops the timers and sets the state to Idle. A shortage of users can end the match in the middle
 * of a seating call, so those methods check for it before they touch a table.
 */
#include "CEliminationMatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CTraceService.h"
#include "MatchClock.h"
#include "clock.h"
#include "crand.h"
#include "text.h"

CEliminationMatch::CEliminationMatch(const tagMatchOption& option, DWORD dwMatchNo, IChampionshipMatchSink* pSink)
    : CChampionshipMatch(option, dwMatchNo, pSink) {}

CEliminationMatch::~CEliminationMatch() = default;

// The cast drops the fraction toward zero: 105 gives 31 and -105 gives -31.
SCORE CEliminationMatch::PromotedScore(SCORE s) { return static_cast<SCORE>(static_cast<double>(s) * 0.3); }

WORD CEliminationMatch::PromoteCount() const {
  // The round number itself is the index; from round 16 on the answer is 0 and the array is not
  // read.
  return m_wRound < 16 ? m_MatchOption.wRoundUserCount[m_wRound] : 0;
}

// --- sign-up and quit ----------------------------------------------------------------

bool CEliminationMatch::SignUpUser(IServerUserItem* pUser) {
  if (pUser == nullptr) return false;
  // Refusals come before any change, so a user turned away keeps his counters and score.
  if (m_UserMap.Find(pUser->GetUserID()) != nullptr || m_UserMap.GetCount() >= m_MatchOption.wUserCount) return false;
  if (pUser->IsAndroidUser()) {
    if (m_wRobotCount >= m_MatchOption.wAndroidUserCount) return false;
    ++m_wRobotCount;
  }
  ResetUserCounters(pUser);
  if (m_MatchOption.dwInitalScore != 0) {
    SCORE score = m_MatchOption.dwInitalScore;
    // Earlier sign-ups get more, which keeps the starting scores apart. With 8 places and an
    // initial score of 1000, the first user gets 1008 and the eighth 1001. The count is read
    // before this user is inserted.
    if (m_MatchOption.cbFirGameCount == 0) score += m_MatchOption.wUserCount - m_UserMap.GetCount();
    pUser->GetUserInfo()->lScore = score;
  }
  m_pMatchSink->SendGroupUserScore(pUser, nullptr);
  // Must come before StartMatch below, which fills the wait list from the map.
  m_UserMap.Insert(pUser->GetUserID(), pUser);
  if (m_UserMap.GetCount() < m_MatchOption.wUserCount) {
    pUser->SetUserEnlist(1);
    SendMatchStatus(pUser, MS_SIGNUP);
  } else {
    m_pMatchSink->SendMatchInfo(nullptr);
    // The user who fills the group starts the match within his own sign-up call, unless
    // cbIsTimeMatch is set.
    if (m_MatchOption.cbIsTimeMatch == 0) StartMatch();
  }
  return true;
}

BYTE CEliminationMatch::QuitUser(IServerUserItem* pUser, BYTE) {
  // A user who is not in the map gets 0, and neither the robot count nor his status changes.
  if (pUser == nullptr || !RemoveUser(pUser->GetUserID())) return 0;
  DecreaseRobotCount(pUser);
  SendMatchStatus(pUser, MS_NULL);
  // Only a user who leaves a match that has begun leaves without a rank; before the
  // start (states 0, 1 and 4) he simply is no longer signed up.
  if (m_nMatchState != MatchState_Idle && m_nMatchState != MatchState_SignUp && m_nMatchState != MatchState_WaitTables)
    m_pMatchSink->WriteUserAward(pUser, 0xFFFF, m_dwMatchNo, u"您已退赛！", this);
  // The last user left during sign-up gets the score of a first sign-up again: with 8 places and
  // 1000 that is 1008, whatever he held before.
  if (m_MatchOption.cbFirGameCount == 0 && m_nMatchState == MatchState_SignUp && m_UserMap.GetCount() == 1) {
    IServerUserItem* last = m_UserMap.Items().front().second;
    last->GetUserInfo()->lScore = static_cast<SCORE>(m_MatchOption.wUserCount) + m_MatchOption.dwInitalScore;
    m_pMatchSink->SendGroupUserScore(last, nullptr);
  }
  return 1;
}

// --- start and seating ---------------------------------------------------------------

void CEliminationMatch::StartMatch() {
  m_pMatchSink->InsertNullTable();
  WORD chairs = ChairCount();
  // Whole tables only: 10 users at 3 chairs need 3 tables. A chair count of 0 gives 0 and takes
  // the branch below instead of dividing by zero.
  std::size_t needed = chairs != 0 ? m_MatchOption.wUserCount / chairs : 0;
  if (m_TableList.size() < needed || needed == 0) {
    // Too few users for even one table sends the group back to sign-up. Otherwise it waits for
    // tables and tries again after three seconds.
    if (m_UserMap.GetCount() < chairs) {
      SendGroupTextData(u"抱歉，由于某用户强行退出比赛，该场比赛提前结束。你可以继续等待比赛！", 0x203);
      m_nMatchState = MatchState_SignUp;
    } else {
      m_nMatchState = MatchState_WaitTables;
      SetGroupTimer(kRetryStart, 3000);
      SendGroupTextData(FormatString(u"抱歉，由于过多用户桌子数量不够！还差 %d 张桌子开赛,请等待。。。",
                               static_cast<int>(needed - m_TableList.size()))
                            .c_str(),
                        1);
    }
    return;
  }
  for (const auto& item : m_UserMap.Items()) {
    AddWaitingUser(item.second);
    item.second->SetUserEnlist(2);
  }
  ArrangeTables(false);
  if (m_MatchOption.cbFirGameCount == 0)
    for (ITableFrameEx* table : m_TableList) table->pTableFrame->PrepareMatchTable();
  // A first round is played only when both options are set; m_wRound then stays 0. Otherwise the
  // match begins directly in round 1 with promotion open.
  if (m_MatchOption.dwInitalScore != 0 && m_MatchOption.cbFirGameCount != 0) {
    m_nMatchState = MatchState_FirstRound;
  } else {
    ++m_wRound;
    m_nMatchState = MatchState_LaterRound;
    m_bPromotionOpen = 1;
  }
  m_tmStageStart = match_clock::Now();
  m_dwLastGrowth = static_cast<DWORD>(m_tmStageStart);
  m_pMatchSink->OnMatchStart(this);
  // The count restarts with the match, as OnTick measures the match's length in ticks from here.
  m_dwTickCount = 0;
  SetGroupTimer(kTick, 1000, 0xFFFFFFFF);
}

void CEliminationMatch::StandUpInGroup(IServerUserItem* pUser) {
  WORD tableId = pUser->GetTableID();
  if (tableId == INVALID_TABLE) return;
  // Only this group's tables are searched; a user seated at another table is left there.
  for (ITableFrameEx* table : m_TableList) {
    if (table->wTableID == tableId) {
      if (!table->pTableFrame->StandUpUser(pUser)) CTraceService::TraceString(u"起立失败？", TraceLevel_Exception);
      return;
    }
  }
}

// Finds the first waiting user whose stamp plus wPrecedeTimer lies before tmNow, or 0xFFFF if
// there is none. With stamp 1000 and a wait of 20 he is picked from 1021 on, not at 1020.
std::size_t CEliminationMatch::PickWaitingUser(std::int64_t tmNow) const {
  for (std::size_t i = 0; i < m_WaitList.size(); ++i) {
    IServerUserItem* user = m_WaitList[i];
    if (user == nullptr) continue;
    std::int64_t stamp = user->GetTimeInfo()->dwEndGameTimer;
    if (stamp + m_MatchOption.wPrecedeTimer < tmNow) return i;
  }
  return 0xFFFF;
}

// Fills the idle tables in list order as long as a full table's worth of users waits. With
// bWaitingRule those who have waited long enough go first; the other chairs are drawn at random.
void CEliminationMatch::ArrangeTables(bool bWaitingRule) {
  if (CheckUserShortage()) return;
  WORD chairs = ChairCount();
  std::vector<ITableFrameEx*> free;
  for (ITableFrameEx* table : m_TableList) {
    if (table->pTableFrame->IsGameRunning() || table->bRoundDone != 0) continue;
    // A table with a fill or stuck countdown pending is left to that countdown, so that it is not
    // seated twice.
    if (HasMatchTimer(MATCH_TIMER_FILL_TABLE, table->pTableFrame) ||
        HasMatchTimer(MATCH_TIMER_STUCK_TABLE, table->pTableFrame))
      continue;
    free.push_back(table);
  }
  std::int64_t now = match_clock::Now();
  for (ITableFrameEx* table : free) {
    // With 7 users waiting and 3 chairs, two tables are filled and one user goes on waiting.
    if (m_WaitList.size() < chairs) break;
    // Users left over from the last game must free their chairs before new ones sit down.
    StandUpTableUsers(table->pTableFrame);
    bool useRule = bWaitingRule;
    for (WORD chair = 0; chair < chairs && !m_WaitList.empty(); ++chair) {
      std::size_t index = 0xFFFF;
      if (useRule) {
        index = PickWaitingUser(now);
        // Once nobody qualifies, the rest of this table is drawn at random; the next table tries
        // the rule again.
        if (index == 0xFFFF) useRule = false;
      }
      if (index == 0xFFFF) index = static_cast<std::size_t>(win32::Random()) % m_WaitList.size();
      IServerUserItem* user = m_WaitList[index];
      if (user == nullptr) {
        m_WaitList.erase(m_WaitList.begin() + static_cast<std::ptrdiff_t>(index));
        continue;
      }
      // A waiting user may still hold a seat at another table of the group and has to leave it
      // first.
      StandUpInGroup(user);
      if (!table->pTableFrame->SitDownUser(chair, user, nullptr, 0)) {
        CTraceService::TraceString(u"坐下失败？", TraceLevel_Exception);
        continue;
      }
      m_WaitList.erase(m_WaitList.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // If no game is running there after 30 ticks, CheckStuckTable breaks the table up.
    AddMatchTimer(MATCH_TIMER_STUCK_TABLE, 30, table->pTableFrame);
  }
}

void CEliminationMatch::EnterBetweenRounds() {
  m_nMatchState = MatchState_BetweenRounds;
  // The five seconds end in OnGroupTimer, which calls NextRound only if the state is still
  // BetweenRounds.
  SetGroupTimer(kNextRound, 5000);
  CTraceService::TraceString(u"进入下一轮定时器1", TraceLevel_Warning);
}

// Seats one table from the front of the wait list, in order, where ArrangeTables draws at random.
void CEliminationMatch::FillTable(ITableFrame* pTable) {
  if (CheckUserShortage()) return;
  ITableFrameEx* table = FindTable(pTable);
  if (table == nullptr) return;
  WORD chairs = ChairCount();
  if (m_WaitList.size() < chairs || m_nMatchState == MatchState_EliminationReached) {
    // The table can't be filled, so its part of the round is over. Both flags are set, so that it
    // holds up neither AllTablesDone nor AllTablesSwitched.
    table->bSwitchDone = table->bRoundDone = 1;
    for (IServerUserItem* user : m_WaitList)
      SendUserText(user, u"继续游戏前，检查到人数不足，本轮已结束，请稍候，系统配桌中...");
    if (AllTablesDone()) EnterBetweenRounds();
    return;
  }
  StandUpTableUsers(pTable);
  for (WORD chair = 0; chair < chairs && !m_WaitList.empty();) {
    IServerUserItem* user = m_WaitList.front();
    if (user == nullptr) {
      CTraceService::TraceString(u"空的用户存在于等待列表中。", TraceLevel_Exception);
      m_WaitList.erase(m_WaitList.begin());
      table->bSwitchDone = table->bRoundDone = 1;
      if (AllTablesDone()) EnterBetweenRounds();
      return;
    }
    StandUpInGroup(user);
    if (pTable->SitDownUser(chair, user, nullptr, 0)) {
      m_WaitList.erase(m_WaitList.begin());
    } else {
      CTraceService::TraceString(u"坐下失败？1", TraceLevel_Exception);
    }
    // After a refused seat the same user is still at the front and is tried at the next chair.
    ++chair;
  }
  AddMatchTimer(MATCH_TIMER_STUCK_TABLE, 30, pTable);
}

// Breaks up a table whose game did not start. Users whose client is ready go back to the wait
// list; the others are taken out of the match without a rank.
void CEliminationMatch::CheckStuckTable(ITableFrame* pTable) {
  if (pTable == nullptr || pTable->IsGameRunning()) return;
  // The users are collected first, because standing them up empties the chairs they are read from.
  std::vector<IServerUserItem*> seated;
  SeatedUsers(pTable, seated);
  for (IServerUserItem* user : seated) {
    if (user->IsClientReady()) {
      SendUserText(user, u"由于本桌卡赛，请等待再次为您配桌！");
      pTable->StandUpUser(user);
      AddWaitingUser(user);
    } else {
      RemoveUser(user->GetUserID());
      DecreaseRobotCount(user);
      m_pMatchSink->WriteUserAward(user, 0xFFFF, m_dwMatchNo, u"您出现异常卡线，为了保证比赛正常进行，系统将您退赛。",
                                   this);
    }
  }
  // Removing users may have ended the match. In round 0 the table is not marked done, so it stays
  // available for seating.
  if (CheckUserShortage() || m_wRound == 0) return;
  if (ITableFrameEx* table = FindTable(pTable)) table->bRoundDone = 1;
  if (AllTablesDone()) {
    // With cbSecRoundCount 3, rounds 1 and 2 lead to another round, and round 3 ends the match
    // five seconds later.
    if (m_wRound < m_MatchOption.cbSecRoundCount) {
      EnterBetweenRounds();
      PruneWaitingLists();
    } else {
      SendTextToAll(u"比赛结束，请等待系统为你排名！");
      SetGroupTimer(kMatchOver, 5000, 1, pTable->GetTableID());
    }
  }
}

void CEliminationMatch::StandUpTableUsers(ITableFrame* pTable) { CChampionshipMatch::StandUpTableUsers(pTable); }

void CEliminationMatch::FireMatchTimer(const tagMatchTimer& timer) {
  switch (timer.dwType) {
    case MATCH_TIMER_FILL_TABLE:
      FillTable(timer.pTableFrame);
      break;
    case MATCH_TIMER_STAND_UP:
      StandUpTableUsers(timer.pTableFrame);
      break;
    case MATCH_TIMER_STUCK_TABLE:
      CheckStuckTable(timer.pTableFrame);
      break;
    default:
      break;
  }
}

// --- timers --------------------------------------------------------------------------

bool CEliminationMatch::OnGroupTimer(DWORD dwTimerID, WPARAM) {
  // A host timer that arrives after the end of the match is ignored.
  if (m_nMatchState == MatchState_Idle) return true;
  switch (dwTimerID - IDI_GROUP_TIMER_START) {
    case kTick:
      OnTick();
      break;
    case kRetryStart:
      // The state may have changed during the three seconds; only a group still waiting for tables
      // tries again.
      if (m_nMatchState == MatchState_WaitTables) StartMatch();
      break;
    case kSwitchTables:
      // Running games are dismissed and the chairs emptied before the users are seated anew.
      ClearTables(false);
      ArrangeTables(true);
      break;
    case kClearTables:
      ClearTables(false);
      break;
    case kMatchOver:
      MatchOver();
      break;
    case kNextRound:
      if (m_nMatchState == MatchState_BetweenRounds) {
        CTraceService::TraceString(u"100元话费费进入下一轮1", TraceLevel_Debug);
        NextRound();
      }
      break;
    case kArrange:
      ArrangeTables(true);
      break;
    case kNextRoundIdle:
      if (m_nMatchState == MatchState_BetweenRounds) {
        CTraceService::TraceString(u"100元话费费进入下一轮2", TraceLevel_Debug);
        NextRound();
      }
      break;
    default:
      break;
  }
  return true;
}

void CEliminationMatch::OnTick() {
  ++m_dwTickCount;
  // Growth and the time limit are looked at on every fifth tick, and not at all when
  // dwFirstRoundRule is set.
  if (m_MatchOption.dwFirstRoundRule == 0 && m_dwTickCount % 5 == 0) {
    DWORD now = static_cast<DWORD>(match_clock::Now());
    // The base score grows only in the first round and only if it is not fixed. The comparison is
    // strict: with cbGrowthTime 60 a difference of 60 is not yet enough.
    if (m_nMatchState == MatchState_FirstRound && m_MatchOption.cbFixedBase == 0 &&
        now - m_dwLastGrowth > m_MatchOption.cbGrowthTime) {
      m_lBaseScore += static_cast<LONG>(m_MatchOption.dwGrowthRange);
      m_dwLastGrowth = now;
    }
    // With cbMatchEndTimer 90 the limit is 5400 ticks; being strict and tested every fifth tick,
    // it strikes at tick 5405.
    if (m_dwTickCount > static_cast<DWORD>(m_MatchOption.cbMatchEndTimer) * 60) {
      SendGroupSystemMessage(u"抱歉，由于比赛系统到时，提前结算。欢迎您继续报名参加比赛！");
      MatchOver();
      // MatchOver has already cleared the countdowns, so there is nothing left to tick.
      return;
    }
  }
  TickMatchTimers();
}

// --- the end -------------------------------------------------------------------------

bool CEliminationMatch::CheckUserShortage() {
  WORD chairs = ChairCount();
  // Exactly one full table is still enough. On true the match has been ended, tables and
  // countdowns included, so a caller must stop at once.
  if (m_UserMap.GetCount() >= chairs) return false;
  CTraceService::TraceFormat(TraceLevel_Warning, u"MatchNO=%u 人数不足%d，比赛提前结束！", m_dwMatchNo, chairs);
  SendGroupSystemMessage(
      FormatString(u"抱歉，由于比赛用户强行退出比赛，人数不足 %d 人，提前结算。欢迎您继续报名参加比赛！", chairs).c_str());
  MatchOver();
  return true;
}

void CEliminationMatch::ClearTables(bool bReset) {
  // A pending switch would clear and seat the tables once more.
  KillGroupTimer(kSwitchTables);
  m_bClearing = true;
  for (ITableFrameEx* table : m_TableList) {
    if (table->pTableFrame == nullptr) continue;
    // Only a reset wipes the round's marks; without it, tables that are done stay done.
    if (bReset) table->cbGameCount = 0, table->bRoundDone = 0, table->bSwitchDone = 0;
    if (table->pTableFrame->IsGameRunning()) {
      if (bReset) CTraceService::TraceString(u"新的一轮开始了，还有桌子正在比赛？", TraceLevel_Exception);
      // The game is dismissed before its users are stood up below.
      table->pTableFrame->DismissTableGame();
    }
    StandUpTableUsers(table->pTableFrame);
  }
  m_bClearing = false;
}

void CEliminationMatch::MatchOver() {
  if (m_nMatchState == MatchState_Idle) return;
  ClearTables(false);
  // The ranks are a local list, so awards that change the group's users do not disturb the loop.
  // The first entry gets rank 1.
  std::vector<tagMatchRankEntry> ranks = m_Ranking.Rank(IsFanMode());
  // Awarding may end users' entries: the state guards against a second end meanwhile.
  for (std::size_t i = 0; i < ranks.size(); ++i)
    m_pMatchSink->WriteUserAward(ranks[i].pUser, static_cast<WORD>(i + 1), m_dwMatchNo, nullptr, this);
  ConcludeMatch();
}

// May run more than once: a second call finds the state Idle and does not report the end again.
void CEliminationMatch::ConcludeMatch() {
  ClearTables(false);
  ClearMatchTimers();
  // Covers k from 1 to 9, whether or not each timer was set.
  for (DWORD k = 1; k <= 9; ++k) KillGroupTimer(k);
  if (m_nMatchState != MatchState_Idle) {
    // Set before the sink is told, so that the sink sees an ended match. It also makes
    // TickMatchTimers drop the expired countdowns it still holds.
    m_nMatchState = MatchState_Idle;
    m_pMatchSink->OnEventMatchOver(this);
    CTraceService::TraceFormat(TraceLevel_Report, u"MatchNo=%d LoopTimer=%d Over", m_dwMatchNo, m_cbGroupNumber);
  }
}

// Drops null entries and users no longer in the map, so that nobody who has left is seated in the
// next round.
void CEliminationMatch::PruneWaitingLists() {
  for (std::vector<IServerUserItem*>* list : {&m_WaitList, &m_RunnerUpList}) {
    list->erase(std::remove_if(list->begin(), list->end(),
                               [this](IServerUserItem* u) { return u == nullptr || m_UserMap.Find(u->GetUserID()) == nullptr; }),
                list->end());
  }
}
