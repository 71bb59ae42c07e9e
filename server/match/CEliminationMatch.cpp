#include "CEliminationMatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CTraceService.h"
#include "MatchClock.h"
#include "clock.h"
#include "crand.h"
#include "text.h"

namespace {
constexpr WORD kTextType = 0x11;
constexpr DWORD kTick = 1, kRetryStart = 2, kSwitchTables = 4, kClearTables = 5, kMatchOver = 6, kNextRound = 7,
                kArrange = 8, kNextRoundIdle = 9;

std::u16string Format(const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  WCHAR buffer[512];
  FormatTextV(buffer, 512, format, args);
  va_end(args);
  return buffer;
}
}  // namespace

CEliminationMatch::CEliminationMatch(const tagMatchOption& option, DWORD dwMatchNo, IChampionshipMatchSink* pSink)
    : CChampionshipMatch(option, dwMatchNo, pSink) {}

CEliminationMatch::~CEliminationMatch() = default;

SCORE CEliminationMatch::PromotedScore(SCORE s) { return static_cast<SCORE>(static_cast<double>(s) * 0.3); }

WORD CEliminationMatch::PromoteCount() const {
  return m_wRound < 16 ? m_MatchOption.wRoundUserCount[m_wRound] : 0;
}

// --- sign-up and quit ----------------------------------------------------------------

bool CEliminationMatch::SignUpUser(IServerUserItem* pUser) {
  if (pUser == nullptr) return false;
  if (m_UserMap.Find(pUser->GetUserID()) != nullptr || m_UserMap.GetCount() >= m_MatchOption.wUserCount) return false;
  if (pUser->IsAndroidUser()) {
    if (m_wRobotCount >= m_MatchOption.wAndroidUserCount) return false;
    ++m_wRobotCount;
  }
  ResetUserCounters(pUser);
  if (m_MatchOption.dwInitalScore != 0) {
    SCORE score = m_MatchOption.dwInitalScore;
    if (m_MatchOption.cbFirGameCount == 0) score += m_MatchOption.wUserCount - m_UserMap.GetCount();
    pUser->GetUserInfo()->lScore = score;
  }
  m_pMatchSink->SendGroupUserScore(pUser, nullptr);
  m_UserMap.Insert(pUser->GetUserID(), pUser);
  if (m_UserMap.GetCount() < m_MatchOption.wUserCount) {
    pUser->SetUserEnlist(1);
    SendMatchStatus(pUser, MS_SIGNUP);
  } else {
    m_pMatchSink->SendMatchInfo(nullptr);
    if (m_MatchOption.cbIsTimeMatch == 0) StartMatch();
  }
  return true;
}

BYTE CEliminationMatch::QuitUser(IServerUserItem* pUser, BYTE) {
  if (pUser == nullptr || !RemoveUser(pUser->GetUserID())) return 0;
  DecreaseRobotCount(pUser);
  SendMatchStatus(pUser, MS_NULL);
  // Only a user who leaves a match that has begun leaves without a rank; before the
  // start (states 0, 1 and 4) he simply is no longer signed up.
  if (m_nMatchState != MatchState_Idle && m_nMatchState != MatchState_SignUp && m_nMatchState != MatchState_WaitTables)
    m_pMatchSink->WriteUserAward(pUser, 0xFFFF, m_dwMatchNo, u"您已退赛！", this);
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
  std::size_t needed = chairs != 0 ? m_MatchOption.wUserCount / chairs : 0;
  if (m_TableList.size() < needed || needed == 0) {
    if (m_UserMap.GetCount() < chairs) {
      SendGroupTextData(u"抱歉，由于某用户强行退出比赛，该场比赛提前结束。你可以继续等待比赛！", 0x203);
      m_nMatchState = MatchState_SignUp;
    } else {
      m_nMatchState = MatchState_WaitTables;
      SetGroupTimer(kRetryStart, 3000);
      SendGroupTextData(Format(u"抱歉，由于过多用户桌子数量不够！还差 %d 张桌子开赛,请等待。。。",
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
  m_dwTickCount = 0;
  SetGroupTimer(kTick, 1000, 0xFFFFFFFF);
}

void CEliminationMatch::StandUpInGroup(IServerUserItem* pUser) {
  WORD tableId = pUser->GetTableID();
  if (tableId == INVALID_TABLE) return;
  for (ITableFrameEx* table : m_TableList) {
    if (table->wTableID == tableId) {
      if (!table->pTableFrame->StandUpUser(pUser)) CTraceService::TraceString(u"起立失败？", TraceLevel_Exception);
      return;
    }
  }
}

std::size_t CEliminationMatch::PickWaitingUser(std::int64_t tmNow) const {
  for (std::size_t i = 0; i < m_WaitList.size(); ++i) {
    IServerUserItem* user = m_WaitList[i];
    if (user == nullptr) continue;
    std::int64_t stamp = user->GetTimeInfo()->dwEndGameTimer;
    if (stamp + m_MatchOption.wPrecedeTimer < tmNow) return i;
  }
  return 0xFFFF;
}

void CEliminationMatch::ArrangeTables(bool bWaitingRule) {
  if (CheckUserShortage()) return;
  WORD chairs = ChairCount();
  std::vector<ITableFrameEx*> free;
  for (ITableFrameEx* table : m_TableList) {
    if (table->pTableFrame->IsGameRunning() || table->bRoundDone != 0) continue;
    if (HasMatchTimer(MATCH_TIMER_FILL_TABLE, table->pTableFrame) ||
        HasMatchTimer(MATCH_TIMER_STUCK_TABLE, table->pTableFrame))
      continue;
    free.push_back(table);
  }
  std::int64_t now = match_clock::Now();
  for (ITableFrameEx* table : free) {
    if (m_WaitList.size() < chairs) break;
    StandUpTableUsers(table->pTableFrame);
    bool useRule = bWaitingRule;
    for (WORD chair = 0; chair < chairs && !m_WaitList.empty(); ++chair) {
      std::size_t index = 0xFFFF;
      if (useRule) {
        index = PickWaitingUser(now);
        if (index == 0xFFFF) useRule = false;
      }
      if (index == 0xFFFF) index = static_cast<std::size_t>(win32::Random()) % m_WaitList.size();
      IServerUserItem* user = m_WaitList[index];
      if (user == nullptr) {
        m_WaitList.erase(m_WaitList.begin() + static_cast<std::ptrdiff_t>(index));
        continue;
      }
      StandUpInGroup(user);
      if (!table->pTableFrame->SitDownUser(chair, user, nullptr, 0)) {
        CTraceService::TraceString(u"坐下失败？", TraceLevel_Exception);
        continue;
      }
      m_WaitList.erase(m_WaitList.begin() + static_cast<std::ptrdiff_t>(index));
    }
    AddMatchTimer(MATCH_TIMER_STUCK_TABLE, 30, table->pTableFrame);
  }
}

void CEliminationMatch::EnterBetweenRounds() {
  m_nMatchState = MatchState_BetweenRounds;
  SetGroupTimer(kNextRound, 5000);
  CTraceService::TraceString(u"进入下一轮定时器1", TraceLevel_Warning);
}

void CEliminationMatch::FillTable(ITableFrame* pTable) {
  if (CheckUserShortage()) return;
  ITableFrameEx* table = FindTable(pTable);
  if (table == nullptr) return;
  WORD chairs = ChairCount();
  if (m_WaitList.size() < chairs || m_nMatchState == MatchState_EliminationReached) {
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
    ++chair;
  }
  AddMatchTimer(MATCH_TIMER_STUCK_TABLE, 30, pTable);
}

void CEliminationMatch::CheckStuckTable(ITableFrame* pTable) {
  if (pTable == nullptr || pTable->IsGameRunning()) return;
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
  if (CheckUserShortage() || m_wRound == 0) return;
  if (ITableFrameEx* table = FindTable(pTable)) table->bRoundDone = 1;
  if (AllTablesDone()) {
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
  if (m_nMatchState == MatchState_Idle) return true;
  switch (dwTimerID - IDI_GROUP_TIMER_START) {
    case kTick:
      OnTick();
      break;
    case kRetryStart:
      if (m_nMatchState == MatchState_WaitTables) StartMatch();
      break;
    case kSwitchTables:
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
  if (m_MatchOption.dwFirstRoundRule == 0 && m_dwTickCount % 5 == 0) {
    DWORD now = static_cast<DWORD>(match_clock::Now());
    if (m_nMatchState == MatchState_FirstRound && m_MatchOption.cbFixedBase == 0 &&
        now - m_dwLastGrowth > m_MatchOption.cbGrowthTime) {
      m_lBaseScore += static_cast<LONG>(m_MatchOption.dwGrowthRange);
      m_dwLastGrowth = now;
    }
    if (m_dwTickCount > static_cast<DWORD>(m_MatchOption.cbMatchEndTimer) * 60) {
      SendGroupSystemMessage(u"抱歉，由于比赛系统到时，提前结算。欢迎您继续报名参加比赛！");
      MatchOver();
      return;
    }
  }
  TickMatchTimers();
}

// --- games ---------------------------------------------------------------------------

void CEliminationMatch::SeatedUsers(ITableFrame* pTable, std::vector<IServerUserItem*>& users) const {
  users.clear();
  if (pTable == nullptr) return;
  for (WORD chair = 0; chair < ChairCount(); ++chair)
    if (IServerUserItem* user = pTable->GetTableUserItem(chair)) users.push_back(user);
}

void CEliminationMatch::SendRuleText(ITableFrame* pTable, WORD wChair, LPCWSTR a, LPCWSTR b, LPCWSTR c, LPCWSTR d,
                                     WORD wNumber) {
  CMD_GR_MatchRule rule;
  std::memset(&rule, 0, sizeof rule);
  CopyText(rule.szScoreMethod, a);
  CopyText(rule.szBase, b);
  CopyText(rule.szGameRule, c);
  CopyText(rule.szTarget, d);
  rule.wGameNumber = wNumber;
  pTable->SendTableMessage(wChair, SUB_GR_MATCH_RULE, &rule, sizeof rule, MDM_GF_FRAME);
}

bool CEliminationMatch::OnEventGameStart(ITableFrame* pITableFrame, WORD wChairCount) {
  if (pITableFrame == nullptr) return false;
  pITableFrame->SetTableBaseScore(m_lBaseScore);
  KillMatchTimer(MATCH_TIMER_STUCK_TABLE, pITableFrame);
  ITableFrameEx* table = FindTable(pITableFrame);
  // Players who get ready again at a table that has finished its part of the round play
  // a game that decides nothing; the round's marks stay.
  if (table != nullptr && table->bRoundDone != 0 &&
      (m_nMatchState == MatchState_LaterRound || m_nMatchState == MatchState_EliminationReached ||
       m_nMatchState == MatchState_BetweenRounds)) {
    table->cbIgnoredGame = 1;
    return true;
  }
  if (table != nullptr) table->bRoundDone = table->bSwitchDone = 0;
  WORD round = m_wRound;
  WORD expand = round >= 1 && round <= 16 ? m_MatchOption.wRoundExpand[round - 1] : 0;
  if (m_nMatchState == MatchState_LaterRound && IsFanMode()) {
    if (table != nullptr) {
      table->cbStartMark = 0;
      ++table->cbGameCount;
    }
    SendTableText(pITableFrame,
                  Format(u"淘汰赛第%d轮（共%d轮）,其中一位玩家番数总和等于或大于%d翻，该场比赛立即开始%d秒的等待时间，比赛期间金币低于%d将被淘汰",
                         round, m_MatchOption.cbSecRoundCount, expand, m_MatchOption.wSecSwitchTableTime,
                         static_cast<int>(m_MatchOption.wLeaveBase * m_MatchOption.dwInitalBase))
                      .c_str(),
                  kTextType);
    for (WORD chair = 0; chair < wChairCount && chair < ChairCount(); ++chair) {
      IServerUserItem* user = pITableFrame->GetTableUserItem(chair);
      if (user == nullptr) continue;
      IServerUserItem* next = pITableFrame->GetTableUserItem(static_cast<WORD>((chair + 1) % ChairCount()));
      CMD_GR_MatchRound info{};
      info.wRoundCount = m_MatchOption.cbSecRoundCount;
      info.wLastExpand = m_MatchOption.cbSecRoundCount >= 1 && m_MatchOption.cbSecRoundCount <= 16
                             ? m_MatchOption.wRoundExpand[m_MatchOption.cbSecRoundCount - 1]
                             : 0;
      info.wRound = round;
      info.wExpand = expand;
      info.wGrade = static_cast<WORD>(user->GetUserGrade());
      info.wNextGrade = next != nullptr ? static_cast<WORD>(next->GetUserGrade()) : 0;
      info.wNextExpand = round < m_MatchOption.cbSecRoundCount && round < 16 ? m_MatchOption.wRoundExpand[round] : 0;
      pITableFrame->SendTableMessage(chair, SUB_GR_MATCH_ROUND, &info, sizeof info, MDM_GF_GAME);
      m_pMatchSink->SendData(user, MDM_GF_FRAME, SUB_GR_MATCH_INFO, nullptr, 0);
    }
  } else if (m_nMatchState == MatchState_LaterRound) {
    BYTE count = 0;
    if (table != nullptr) {
      table->cbStartMark = 0;
      count = ++table->cbGameCount;
    }
    SendTableText(pITableFrame,
                  Format(u"淘汰赛第%d轮（共%d轮）第%d局开始（共%d局）。", round, m_MatchOption.cbSecRoundCount, count,
                         m_MatchOption.cbSecGameCount)
                      .c_str(),
                  1);
    std::u16string base = Format(u"游戏基数：%d", static_cast<int>(m_lBaseScore));
    std::u16string rule = Format(u"局制名称：%d局积分制", m_MatchOption.cbSecGameCount);
    std::u16string target = Format(u"%d局积分最高者获胜", m_MatchOption.cbSecGameCount);
    for (WORD chair = 0; chair < wChairCount && chair < ChairCount(); ++chair)
      if (pITableFrame->GetTableUserItem(chair) != nullptr)
        SendRuleText(pITableFrame, chair, u"积分方式：积分", base.c_str(), rule.c_str(), target.c_str(), count);
  } else if (m_nMatchState == MatchState_FirstRound) {
    std::u16string base = Format(u"游戏底分：%d", static_cast<int>(m_lBaseScore));
    std::u16string rule, target;
    if (m_MatchOption.dwFirstRoundRule == 0) {
      rule = u"局制名称：打立出局";
      target = Format(u"低于 %d 分将被淘汰", static_cast<int>(m_MatchOption.wLeastScore * m_lBaseScore / 100));
    } else {
      rule = u"局制名称：定时排名";
      std::int64_t minutes = (static_cast<std::int64_t>(m_MatchOption.dwReserved1) - m_MatchOption.dwReserved2 +
                              m_tmStageStart - match_clock::Now()) / 60 + 1;
      target = Format(u"大约 %d 分钟后排名", static_cast<int>(minutes));
    }
    for (WORD chair = 0; chair < wChairCount && chair < ChairCount(); ++chair) {
      IServerUserItem* user = pITableFrame->GetTableUserItem(chair);
      if (user == nullptr) continue;
      const tagUserInfo* info = user->GetUserInfo();
      WORD number = static_cast<WORD>(info->dwWinCount + info->dwLostCount + info->dwDrawCount + info->dwFleeCount + 1);
      SendRuleText(pITableFrame, chair, u"积分方式：底分×叫分", base.c_str(), rule.c_str(), target.c_str(), number);
    }
  }
  return true;
}

bool CEliminationMatch::OnEventGameEnd(ITableFrame* pITableFrame, WORD, IServerUserItem*, BYTE) {
  ITableFrameEx* table = FindTable(pITableFrame);
  if (table == nullptr) return false;
  SeatedUsers(pITableFrame, table->UserList);
  if (m_bClearing) return true;  // a game this group ends itself decides nothing
  if (table->cbIgnoredGame != 0) {
    table->cbIgnoredGame = 0;
    return true;
  }
  if (IsFanMode()) {
    FanModeEnd(table);
    PruneWaitingLists();
    return true;
  }
  if (m_nMatchState == MatchState_EliminationReached) {
    for (IServerUserItem* user : table->UserList) {
      SendUserText(user, u"已经达到淘汰人数，等待其他玩家结束游戏后确定晋级人数!");
      AddWaitingUser(user);
    }
    table->bRoundDone = 1;
    SendUserMatchInfo(pITableFrame);
    if (AllTablesDone()) {
      EnterBetweenRounds();
      PruneWaitingLists();
      return true;
    }
  } else if (m_nMatchState == MatchState_FirstRound && m_MatchOption.dwFirstRoundRule == 0) {
    FirstRoundEnd(table);
  } else if (m_nMatchState == MatchState_LaterRound) {
    LaterRoundEnd(table);
  }
  PruneWaitingLists();
  if (m_nMatchState != MatchState_Idle) {
    DWORD now = GetTickCount();
    if (now - m_dwLastRankSend >= 30000) {
      m_dwLastRankSend = now;
      SendRankList(nullptr);
    } else {
      SendRankList(pITableFrame);
    }
  }
  return true;
}

void CEliminationMatch::FirstRoundEnd(ITableFrameEx* pTable) {
  DWORD threshold = static_cast<DWORD>(m_MatchOption.wLeastScore) * static_cast<DWORD>(m_lBaseScore) / 100;
  std::vector<IServerUserItem*> users = pTable->UserList;
  ITableFrame* frame = pTable->pTableFrame;
  for (IServerUserItem* user : users) {
    if (m_nMatchState == MatchState_Idle) return;  // the match ended: its tables are gone
    if (user->GetUserScore() < static_cast<SCORE>(threshold)) {
      int count = m_UserMap.GetCount();
      std::u16string text =
          Format(u"很遗憾，由于您的积分不足当前游戏积分 %d，您被淘汰出局了，在本次比赛中获得第%d名。",
                 static_cast<int>(threshold), count);
      if (m_UserMap.GetCount() > m_MatchOption.wRemainUserCount) {
        m_pMatchSink->WriteUserAward(user, static_cast<WORD>(count), m_dwMatchNo, text.c_str(), this);
        RemoveUser(user->GetUserID());
        DecreaseRobotCount(user);
        frame->StandUpUser(user);
        CheckEliminationCount(frame);
      } else {
        CheckEliminationCount(frame);
        AddWaitingUser(user);
      }
    } else {
      SendUserText(user, u"本局已结束，请稍候，系统配桌中...");
      AddWaitingUser(user);
    }
  }
  if (m_nMatchState == MatchState_Idle) return;
  bool anyPlaying = std::any_of(m_TableList.begin(), m_TableList.end(), [](const ITableFrameEx* t) { return t->bRoundDone == 0; });
  if (anyPlaying) {
    if (m_nMatchState != MatchState_EliminationReached) SetGroupTimer(kArrange, 5000);
  } else {
    EnterBetweenRounds();
  }
}

void CEliminationMatch::CheckEliminationCount(ITableFrame* pTable) {
  if (m_UserMap.GetCount() > m_MatchOption.wRemainUserCount || m_nMatchState == MatchState_EliminationReached) return;
  KillGroupTimer(kArrange);
  m_nMatchState = MatchState_EliminationReached;
  if (static_cast<DWORD>(m_UserMap.GetCount()) < m_MatchOption.dwSecRoundUserCount) {
    m_pMatchSink->SendGroupUserMessage(u"复赛人数不够，比赛结束！你可以再次报名参加比赛", this);
    MatchOver();
    return;
  }
  SetGroupTimer(kClearTables, static_cast<DWORD>(m_MatchOption.wWaitTime) * 1000);
  std::vector<ITableFrame*> stuck;
  for (const tagMatchTimer* timer : m_TimerList)
    if (timer->dwType == MATCH_TIMER_STUCK_TABLE) stuck.push_back(timer->pTableFrame);
  for (ITableFrame* table : stuck) {
    CheckStuckTable(table);
    if (!KillMatchTimer(MATCH_TIMER_STUCK_TABLE, table))
      CTraceService::TraceString(u"删除定时器IDI_CheakTabelStart失败！！", TraceLevel_Warning);
    if (m_nMatchState == MatchState_Idle) return;
  }
  for (ITableFrameEx* table : m_TableList)
    if (!table->pTableFrame->IsGameRunning() || table->pTableFrame == pTable) table->bRoundDone = 1;
  SendUserMatchInfo(pTable);
  SendTextToAll(Format(u"已经达到淘汰人数，%d秒后即将结束初赛排名，确定晋级玩家！", m_MatchOption.wWaitTime).c_str());
}

void CEliminationMatch::LaterRoundEnd(ITableFrameEx* pTable) {
  if (pTable->cbGameCount < m_MatchOption.cbSecGameCount) {
    for (IServerUserItem* user : pTable->UserList) AddWaitingUser(user);
    if (m_MatchOption.cbSecSwitchTableCount == 0 || pTable->cbGameCount < m_MatchOption.cbSecSwitchTableCount) {
      AddMatchTimer(MATCH_TIMER_FILL_TABLE, 5, pTable->pTableFrame);
    } else {
      pTable->bSwitchDone = 1;
      SendUserMatchInfo(pTable->pTableFrame);
      SetGroupTimer(kSwitchTables, AllTablesSwitched() ? 5000 : m_MatchOption.wSecSwitchTableTime * 1000u);
    }
    return;
  }
  if (m_wRound < m_MatchOption.cbSecRoundCount) {
    pTable->bRoundDone = 1;
    if (m_MatchOption.cbSecScoreRule == 0) SplitTableResult(pTable);
    SendUserMatchInfo(pTable->pTableFrame);
    if (AllTablesDone()) {
      if (m_MatchOption.cbSecScoreRule == 1)
        for (const auto& item : m_UserMap.Items()) AddWaitingUser(item.second);
      EnterBetweenRounds();
    }
    return;
  }
  SendTextToAll(u"比赛结束，请等待系统为你排名！");
  SetGroupTimer(kMatchOver, 5000, 1, pTable->wTableID);
}

void CEliminationMatch::SplitTableResult(ITableFrameEx* pTable) {
  const std::vector<IServerUserItem*>& users = pTable->UserList;
  if (users.empty()) return;
  SCORE best = users.front()->GetUserScore();
  for (IServerUserItem* user : users) best = std::max(best, user->GetUserScore());
  for (IServerUserItem* user : users) {
    if (user->GetUserScore() == best) {
      AddWaitingUser(user);
      continue;
    }
    auto at = std::find_if(m_RunnerUpList.begin(), m_RunnerUpList.end(), [&](IServerUserItem* other) {
      return other != nullptr && other->GetUserScore() < user->GetUserScore();
    });
    m_RunnerUpList.insert(at, user);
  }
}

void CEliminationMatch::FanModeEnd(ITableFrameEx* pTable) {
  OnEventGameStart(pTable->pTableFrame, ChairCount());
  SCORE threshold = static_cast<SCORE>(m_MatchOption.wLeaveBase) * m_MatchOption.dwInitalBase;
  WORD expand = m_wRound >= 1 && m_wRound <= 16 ? m_MatchOption.wRoundExpand[m_wRound - 1] : 0;
  std::vector<IServerUserItem*> users = pTable->UserList;
  for (IServerUserItem* user : users) {
    if (user->GetUserScore() < threshold) {
      WORD rank = static_cast<WORD>(m_UserMap.GetCount());
      RemoveUser(user->GetUserID());
      DecreaseRobotCount(user);
      m_pMatchSink->WriteUserAward(user, rank, m_dwMatchNo, nullptr, this);
      continue;
    }
    AddWaitingUser(user);
    if (m_bPromotionOpen == 1 && user->GetUserGrade() >= expand) {
      m_bPromotionOpen = 0;
      SetGroupTimer(kClearTables, m_MatchOption.wSecSwitchTableTime * 1000u, 1,
                    pTable->wTableID);
      SendTextToAll(Format(u"恭喜 %s 首先到达晋级番数，%d秒后即将结束初赛排名，确定晋级玩家！", user->GetNickName(),
                           m_MatchOption.wSecSwitchTableTime)
                        .c_str());
    }
  }
  if (m_nMatchState == MatchState_Idle) return;
  if (m_bPromotionOpen == 0) {
    pTable->bRoundDone = 1;
    SendUserGradeInfo(pTable->pTableFrame);
    if (AllTablesDone()) {
      if (m_wRound < m_MatchOption.cbSecRoundCount) {
        EnterBetweenRounds();
      } else {
        SendTextToAll(u"比赛结束，请等待系统为你排名！");
        SetGroupTimer(kMatchOver, 5000, 1, pTable->wTableID);
      }
    }
  } else {
    AddMatchTimer(MATCH_TIMER_FILL_TABLE, 5, pTable->pTableFrame);
  }
}

// --- rounds --------------------------------------------------------------------------

void CEliminationMatch::NextRound() {
  WORD promote = PromoteCount();
  if (m_WaitList.size() < promote) {
    if (m_WaitList.size() + m_RunnerUpList.size() < promote) {
      SendGroupSystemMessage(u"抱歉，由于部分用户强行退出比赛，该场比赛提前结束。欢迎您继续报名参加比赛！");
      MatchOver();
      return;
    }
    while (m_WaitList.size() < promote && !m_RunnerUpList.empty()) {
      m_WaitList.push_back(m_RunnerUpList.front());
      m_RunnerUpList.erase(m_RunnerUpList.begin());
    }
  }
  PromoteUsers();
  m_WaitList.clear();
  m_RunnerUpList.clear();
}

void CEliminationMatch::PromoteUsers() {
  KillGroupTimer(kClearTables);
  WORD promote = PromoteCount();
  if (m_UserMap.GetCount() == 0 || m_UserMap.GetCount() < promote) {
    SendGroupSystemMessage(u"抱歉，由于过多用户强行退出比赛，该场比赛提前结束。欢迎您继续报名参加比赛！");
    MatchOver();
    return;
  }
  ClearTables(true);
  std::size_t keep = ChairCount() != 0 ? promote / ChairCount() : 0;
  while (m_TableList.size() > keep) {
    ITableFrameEx* table = m_TableList.back();
    m_TableList.pop_back();
    if (table->pTableFrame != nullptr) {
      if (m_MatchOption.cbFirGameCount == 0) table->pTableFrame->ReleaseMatchTable();
      if (IGameMatchSink* sink = table->pTableFrame->GetGameMatchSink()) sink->ClearMatchEventSink();
    }
    delete table;
  }
  if (IsFanMode()) {
    m_bPromotionOpen = 1;
    PromoteByGrade(promote);
  } else {
    for (const auto& item : m_UserMap.Items()) {
      item.second->GetUserInfo()->lScore = PromotedScore(item.second->GetUserScore());
      m_pMatchSink->SendGroupUserScore(item.second, this);
    }
    PromoteByScore(promote);
  }
  ++m_wRound;
  m_nMatchState = MatchState_LaterRound;
  if (m_MatchOption.cbFixedBase == 0) m_lBaseScore = static_cast<LONG>(2 * m_MatchOption.dwInitalBase);
  ArrangeTables(true);
}

void CEliminationMatch::PromoteByRanks(const std::vector<tagMatchRankEntry>& ranks, WORD wPromote, bool bSendInfo) {
  std::size_t empties = 0;
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    IServerUserItem* user = ranks[i].pUser;
    if (user == nullptr) {
      CTraceService::TraceString(u"晋级时发现空对象", TraceLevel_Exception);
      ++empties;
      continue;
    }
    if (i + empties < wPromote) {
      SendUserText(user, u"恭喜您晋级成功，决赛开始！");
      continue;
    }
    RemoveUser(user->GetUserID());
    DecreaseRobotCount(user);
    m_pMatchSink->WriteUserAward(user, static_cast<WORD>(i + 1), m_dwMatchNo,
                                 Format(u"抱歉，您未能成功晋级，在本次比赛中您获得第%d名", static_cast<int>(i + 1)).c_str(),
                                 this);
    if (bSendInfo) m_pMatchSink->SendData(user, MDM_GF_FRAME, SUB_GR_MATCH_INFO, nullptr, 0);
  }
}

void CEliminationMatch::PromoteByScore(WORD wPromote) {
  if (m_MatchOption.cbSecScoreRule == 0) {
    for (IServerUserItem* user : m_WaitList)
      if (user != nullptr) user->GetUserInfo()->lGrade = 1;
    std::vector<tagMatchRankEntry> ranks = RankUsers(true);
    for (IServerUserItem* user : m_WaitList)
      if (user != nullptr) user->GetUserInfo()->lGrade = 0;
    PromoteByRanks(ranks, wPromote, true);
  } else {
    PromoteByRanks(RankUsers(false), wPromote, true);
  }
}

void CEliminationMatch::PromoteByGrade(WORD wPromote) { PromoteByRanks(RankUsers(true), wPromote, false); }

// --- ranking -------------------------------------------------------------------------

std::vector<tagMatchRankEntry> CEliminationMatch::RankByScore() const {
  std::vector<tagMatchRankEntry> ranks;
  for (const auto& item : m_UserMap.Items())
    ranks.push_back({item.first, item.second, item.second->GetUserScore(), 0});
  std::stable_sort(ranks.begin(), ranks.end(), [](const auto& a, const auto& b) { return a.lKey > b.lKey; });
  return ranks;
}

std::vector<tagMatchRankEntry> CEliminationMatch::RankUsers(bool bByGrade) const {
  std::vector<tagMatchRankEntry> ranks;
  for (const auto& item : m_UserMap.Items()) {
    IServerUserItem* user = item.second;
    if (bByGrade)
      ranks.push_back({item.first, user, user->GetUserGrade(), user->GetUserScore()});
    else
      ranks.push_back({item.first, user, user->GetUserScore(), static_cast<SCORE>(user->GetUserInfo()->dwExperience)});
  }
  std::stable_sort(ranks.begin(), ranks.end(), [](const auto& a, const auto& b) {
    if (a.lKey != b.lKey) return a.lKey > b.lKey;
    return a.lSecondKey > b.lSecondKey;
  });
  return ranks;
}

WORD CEliminationMatch::GetUserRank(IServerUserItem* pUser, ITableFrame* pTable) const {
  if (pUser == nullptr) return 0xFFFF;
  WORD rank = 1;
  if (pTable == nullptr) {
    for (const auto& item : m_UserMap.Items())
      if (item.second != pUser && item.second->GetUserScore() > pUser->GetUserScore()) ++rank;
    return rank;
  }
  bool seated = false;
  for (WORD chair = 0; chair < ChairCount(); ++chair) {
    IServerUserItem* user = pTable->GetTableUserItem(chair);
    if (user == nullptr) continue;
    if (user == pUser)
      seated = true;
    else if (user->GetUserScore() > pUser->GetUserScore())
      ++rank;
  }
  return seated ? rank : 0xFFFF;
}

WORD CEliminationMatch::GradeRank(IServerUserItem* pUser, ITableFrame* pTable) const {
  if (pUser == nullptr) return 0xFFFF;
  auto better = [](IServerUserItem* a, IServerUserItem* b) {
    if (a->GetUserGrade() != b->GetUserGrade()) return a->GetUserGrade() > b->GetUserGrade();
    return a->GetUserScore() > b->GetUserScore();
  };
  if (pTable == nullptr) {
    std::vector<tagMatchRankEntry> ranks = RankUsers(true);
    for (std::size_t i = 0; i < ranks.size(); ++i)
      if (ranks[i].pUser == pUser) return static_cast<WORD>(i + 1);
    return 0xFFFF;
  }
  WORD rank = 1;
  bool seated = false;
  for (WORD chair = 0; chair < ChairCount(); ++chair) {
    IServerUserItem* user = pTable->GetTableUserItem(chair);
    if (user == nullptr) continue;
    if (user == pUser)
      seated = true;
    else if (better(user, pUser))
      ++rank;
  }
  return seated ? rank : 0xFFFF;
}

// --- messages ------------------------------------------------------------------------

WORD CEliminationMatch::BusyTables() const {
  WORD busy = 0;
  for (const ITableFrameEx* table : m_TableList)
    if (table->pTableFrame->GetTableStatus() >= GAME_STATUS_PLAY) ++busy;
  return busy;
}

void CEliminationMatch::SendMatchInfoRecord(IServerUserItem* pUser, SCORE lValue, WORD wRank, WORD wTableRank,
                                            WORD wBusyTables) {
  CMD_GR_MatchInfo info;
  std::memset(&info, 0, sizeof info);
  info.lValue = lValue;
  info.wRank = wRank;
  info.wTableRank = wTableRank;
  info.wUserCount = static_cast<WORD>(m_UserMap.GetCount());
  info.wPlayingTables = wBusyTables;
  CopyText(info.szMatchName, m_MatchOption.szMatchName);
  m_pMatchSink->SendData(pUser, MDM_GF_FRAME, SUB_GR_MATCH_INFO, &info, sizeof info);
}

void CEliminationMatch::SendTableMatchInfo(ITableFrame* pTable, WORD wBusyTables, bool bByGrade) {
  std::vector<IServerUserItem*> users;
  SeatedUsers(pTable, users);
  for (IServerUserItem* user : users) {
    WORD tableRank = bByGrade ? GradeRank(user, pTable) : GetUserRank(user, pTable);
    if (tableRank == 0xFFFF) continue;
    if (bByGrade)
      SendMatchInfoRecord(user, user->GetUserGrade(), GradeRank(user, nullptr), tableRank, wBusyTables);
    else
      SendMatchInfoRecord(user, user->GetUserScore(), GetUserRank(user, nullptr), tableRank, wBusyTables);
  }
}

void CEliminationMatch::SendIdleTablesMatchInfo(ITableFrame* pExcept, WORD wBusyTables, bool bByGrade) {
  for (ITableFrameEx* table : m_TableList) {
    if (table->pTableFrame == pExcept || table->pTableFrame->GetTableStatus() >= GAME_STATUS_PLAY) continue;
    SendTableMatchInfo(table->pTableFrame, wBusyTables, bByGrade);
  }
}

void CEliminationMatch::SendUserMatchInfo(ITableFrame* pTable) {
  if (m_nMatchState == MatchState_Idle || m_nMatchState == MatchState_SignUp) return;
  WORD busy = BusyTables();
  if (m_nMatchState == MatchState_EliminationReached || m_nMatchState == MatchState_BetweenRounds ||
      m_nMatchState == MatchState_LaterRound)
    SendTableMatchInfo(pTable, busy, false);
  SendIdleTablesMatchInfo(pTable, busy, false);
  if (busy == 0) {
    m_nMatchState = MatchState_BetweenRounds;
    SetGroupTimer(kNextRoundIdle, 10000);
    CTraceService::TraceString(u"进入下一轮定时器2", TraceLevel_Warning);
  }
}

void CEliminationMatch::SendUserGradeInfo(ITableFrame* pTable) {
  if (m_nMatchState == MatchState_Idle || m_nMatchState == MatchState_SignUp) return;
  WORD busy = BusyTables();
  SendTableMatchInfo(pTable, busy, true);
  SendIdleTablesMatchInfo(pTable, busy, true);
}

void CEliminationMatch::SendRankList(ITableFrame* pTable) {
  std::vector<tagMatchRankEntry> ranks = RankByScore();
  WORD count = static_cast<WORD>(ranks.size());
  if (pTable != nullptr) {
    SendRankListRecord(ranks, pTable);
    std::vector<IServerUserItem*> users;
    SeatedUsers(pTable, users);
    for (IServerUserItem* user : users)
      for (std::size_t i = 0; i < ranks.size(); ++i)
        if (ranks[i].pUser == user) SendUserRank(user, static_cast<WORD>(i + 1), count);
    return;
  }
  for (ITableFrameEx* table : m_TableList) SendRankListRecord(ranks, table->pTableFrame);
  for (std::size_t i = 0; i < ranks.size(); ++i) SendUserRank(ranks[i].pUser, static_cast<WORD>(i + 1), count);
}

void CEliminationMatch::SendUserText(IServerUserItem* pUser, LPCWSTR pszText) {
  if (pUser != nullptr) m_pMatchSink->SendGameMessage(pUser, pszText, kTextType);
}

void CEliminationMatch::SendTextToAll(LPCWSTR pszText) {
  for (const auto& item : m_UserMap.Items()) SendUserText(item.second, pszText);
}

void CEliminationMatch::SendGroupSystemMessage(LPCWSTR pszText) { SendGroupTextData(pszText, 3); }

// --- the end -------------------------------------------------------------------------

bool CEliminationMatch::CheckUserShortage() {
  WORD chairs = ChairCount();
  if (m_UserMap.GetCount() >= chairs) return false;
  CTraceService::TraceFormat(TraceLevel_Warning, u"MatchNO=%u 人数不足%d，比赛提前结束！", m_dwMatchNo, chairs);
  SendGroupSystemMessage(
      Format(u"抱歉，由于比赛用户强行退出比赛，人数不足 %d 人，提前结算。欢迎您继续报名参加比赛！", chairs).c_str());
  MatchOver();
  return true;
}

void CEliminationMatch::ClearTables(bool bReset) {
  KillGroupTimer(kSwitchTables);
  m_bClearing = true;
  for (ITableFrameEx* table : m_TableList) {
    if (table->pTableFrame == nullptr) continue;
    if (bReset) table->cbGameCount = 0, table->bRoundDone = 0, table->bSwitchDone = 0;
    if (table->pTableFrame->IsGameRunning()) {
      if (bReset) CTraceService::TraceString(u"新的一轮开始了，还有桌子正在比赛？", TraceLevel_Exception);
      table->pTableFrame->DismissTableGame();
    }
    StandUpTableUsers(table->pTableFrame);
  }
  m_bClearing = false;
}

void CEliminationMatch::MatchOver() {
  if (m_nMatchState == MatchState_Idle) return;
  ClearTables(false);
  std::vector<tagMatchRankEntry> ranks = RankUsers(IsFanMode());
  // Awarding may end users' entries: the state guards against a second end meanwhile.
  for (std::size_t i = 0; i < ranks.size(); ++i)
    m_pMatchSink->WriteUserAward(ranks[i].pUser, static_cast<WORD>(i + 1), m_dwMatchNo, nullptr, this);
  ConcludeMatch();
}

void CEliminationMatch::ConcludeMatch() {
  ClearTables(false);
  ClearMatchTimers();
  for (DWORD k = 1; k <= 9; ++k) KillGroupTimer(k);
  if (m_nMatchState != MatchState_Idle) {
    m_nMatchState = MatchState_Idle;
    m_pMatchSink->OnEventMatchOver(this);
    CTraceService::TraceFormat(TraceLevel_Report, u"MatchNo=%d LoopTimer=%d Over", m_dwMatchNo, m_cbGroupNumber);
  }
}

void CEliminationMatch::PruneWaitingLists() {
  for (std::vector<IServerUserItem*>* list : {&m_WaitList, &m_RunnerUpList}) {
    list->erase(std::remove_if(list->begin(), list->end(),
                               [this](IServerUserItem* u) { return u == nullptr || m_UserMap.Find(u->GetUserID()) == nullptr; }),
                list->end());
  }
}
