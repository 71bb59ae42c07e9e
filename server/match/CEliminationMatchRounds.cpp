// CEliminationMatch's games and rounds: what a table's game start and end decide, the
// round ends, the promotion to the next round and the match information the players see.
#include <algorithm>
#include <cstring>

#include "CEliminationMatch.h"
#include "CTraceService.h"
#include "MatchClock.h"
#include "clock.h"
#include "text.h"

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

// Also called directly by FanModeEnd, so it must cope with a table whose game has just ended. Only
// a null frame gives false; a table the group does not hold still gets its base score and the
// texts.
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
    // OnEventGameEnd reads this mark and clears it, so exactly one game is ignored. Returning here
    // leaves bRoundDone at 1, and a round that waits for all tables is not held up by the extra
    // game.
    table->cbIgnoredGame = 1;
    return true;
  }
  if (table != nullptr) table->bRoundDone = table->bSwitchDone = 0;
  WORD round = m_wRound;
  // m_wRound counts from 1 and the table has 16 entries from 0: round 3 reads wRoundExpand[2]. A
  // round outside 1 to 16 gives 0 instead of reading past the array.
  WORD expand = round >= 1 && round <= 16 ? m_MatchOption.wRoundExpand[round - 1] : 0;
  if (m_nMatchState == MatchState_LaterRound && IsFanMode()) {
    if (table != nullptr) {
      table->cbStartMark = 0;
      ++table->cbGameCount;
    }
    SendTableText(pITableFrame,
                  FormatString(u"淘汰赛第%d轮（共%d轮）,其中一位玩家番数总和等于或大于%d翻，该场比赛立即开始%d秒的等待时间，比赛期间金币低于%d将被淘汰",
                         round, m_MatchOption.cbSecRoundCount, expand, m_MatchOption.wSecSwitchTableTime,
                         static_cast<int>(m_MatchOption.wLeaveBase * m_MatchOption.dwInitalBase))
                      .c_str(),
                  kTextType);
    for (WORD chair = 0; chair < wChairCount && chair < ChairCount(); ++chair) {
      IServerUserItem* user = pITableFrame->GetTableUserItem(chair);
      if (user == nullptr) continue;
      // The last chair's neighbour is chair 0: with four chairs, chair 3 gives (3 + 1) % 4 = 0.
      // The modulo cannot divide by zero, because the loop does not run when ChairCount() is 0.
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
      // The one-based round serves as a zero-based index here, which is the entry of the following
      // round: in round 2 of 3 it reads wRoundExpand[2]. In the last round nothing follows and the
      // field is 0.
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
                  FormatString(u"淘汰赛第%d轮（共%d轮）第%d局开始（共%d局）。", round, m_MatchOption.cbSecRoundCount, count,
                         m_MatchOption.cbSecGameCount)
                      .c_str(),
                  1);
    std::u16string base = FormatString(u"游戏基数：%d", static_cast<int>(m_lBaseScore));
    std::u16string rule = FormatString(u"局制名称：%d局积分制", m_MatchOption.cbSecGameCount);
    std::u16string target = FormatString(u"%d局积分最高者获胜", m_MatchOption.cbSecGameCount);
    for (WORD chair = 0; chair < wChairCount && chair < ChairCount(); ++chair)
      if (pITableFrame->GetTableUserItem(chair) != nullptr)
        SendRuleText(pITableFrame, chair, u"积分方式：积分", base.c_str(), rule.c_str(), target.c_str(), count);
  } else if (m_nMatchState == MatchState_FirstRound) {
    std::u16string base = FormatString(u"游戏底分：%d", static_cast<int>(m_lBaseScore));
    std::u16string rule, target;
    if (m_MatchOption.dwFirstRoundRule == 0) {
      rule = u"局制名称：打立出局";
      // wLeastScore is a percentage of the base score: 500 with a base of 20 gives 100 points.
      // FirstRoundEnd eliminates by the same formula, so both places must change together.
      target = FormatString(u"低于 %d 分将被淘汰", static_cast<int>(m_MatchOption.wLeastScore * m_lBaseScore / 100));
    } else {
      rule = u"局制名称：定时排名";
      // The seconds left are cut to whole minutes and one is added, so 470 seconds left shows 470
      // / 60 + 1 = 8. The first operand is widened to 64 bits, so the DWORD subtraction goes below
      // zero instead of wrapping.
      std::int64_t minutes = (static_cast<std::int64_t>(m_MatchOption.dwReserved1) - m_MatchOption.dwReserved2 +
                              m_tmStageStart - match_clock::Now()) / 60 + 1;
      target = FormatString(u"大约 %d 分钟后排名", static_cast<int>(minutes));
    }
    for (WORD chair = 0; chair < wChairCount && chair < ChairCount(); ++chair) {
      IServerUserItem* user = pITableFrame->GetTableUserItem(chair);
      if (user == nullptr) continue;
      const tagUserInfo* info = user->GetUserInfo();
      // The number of the game now starting is the count of the user's finished games plus one: 3
      // won, 2 lost and 1 drawn makes this game 7. It can differ between chairs, hence the
      // separate text for each.
      WORD number = static_cast<WORD>(info->dwWinCount + info->dwLostCount + info->dwDrawCount + info->dwFleeCount + 1);
      SendRuleText(pITableFrame, chair, u"积分方式：底分×叫分", base.c_str(), rule.c_str(), target.c_str(), number);
    }
  }
  return true;
}

bool CEliminationMatch::OnEventGameEnd(ITableFrame* pITableFrame, WORD, IServerUserItem*, BYTE) {
  ITableFrameEx* table = FindTable(pITableFrame);
  if (table == nullptr) return false;
  // The list is taken while the players still sit at the table; the round-end methods work from it
  // even after they make somebody stand up.
  SeatedUsers(pITableFrame, table->UserList);
  // The ignore mark belongs to the game that ends now, also when this group ends it itself:
  // left standing, it would swallow the table's first game of the next round.
  const bool ignored = table->cbIgnoredGame != 0;
  table->cbIgnoredGame = 0;
  if (m_bClearing || ignored) return true;  // a game this group ends itself decides nothing
  // Fan mode handles its own round end and leaves here, so the score-based rank list below is not
  // sent.
  if (IsFanMode()) {
    FanModeEnd(table);
    PruneWaitingLists();
    return true;
  }
  // Tables still playing when the elimination target was reached finish here. Nobody is eliminated
  // any more, whatever the score: all players go to the waiting list and the table counts as done.
  // The last table to finish ends the round.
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
    // With another dwFirstRoundRule the end of a first-round game eliminates nobody; only the
    // pruning and the rank list below take place.
    FirstRoundEnd(table);
  } else if (m_nMatchState == MatchState_LaterRound) {
    LaterRoundEnd(table);
  }
  PruneWaitingLists();
  if (m_nMatchState != MatchState_Idle) {
    DWORD now = GetTickCount();
    // The full list goes to all tables at most once in 30 seconds, and in between only the table
    // that just finished gets it. The unsigned difference stays right when the tick count wraps:
    // from 0xFFFFF000 to 0x6530 is 30000.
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
  // The users and the frame are copied out because the loop can end the match through
  // CheckEliminationCount, which takes the table away. Nothing after these two lines may use
  // pTable.
  std::vector<IServerUserItem*> users = pTable->UserList;
  ITableFrame* frame = pTable->pTableFrame;
  for (IServerUserItem* user : users) {
    if (m_nMatchState == MatchState_Idle) return;  // the match ended: its tables are gone
    if (user->GetUserScore() < static_cast<SCORE>(threshold)) {
      // Taken before the removal, the number of users left is the place of the one who goes: with
      // 40 in the group he is 40th and the next one 39th.
      int count = m_UserMap.GetCount();
      std::u16string text =
          FormatString(u"很遗憾，由于您的积分不足当前游戏积分 %d，您被淘汰出局了，在本次比赛中获得第%d名。",
                 static_cast<int>(threshold), count);
      // The count is tested again for each user, so the group does not shrink below
      // wRemainUserCount here. With 25 users, a limit of 24 and two players under the threshold,
      // the first leaves as 25th; the second finds 24 left and goes to the waiting list despite
      // his score.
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
    // CheckEliminationCount has stopped this timer once the target is reached; starting it again
    // would bring new seating into a round that is being closed.
    if (m_nMatchState != MatchState_EliminationReached) SetGroupTimer(kArrange, 5000);
  } else {
    EnterBetweenRounds();
  }
}

// Closes the first round as soon as the group is down to wRemainUserCount. The state set below
// makes later calls return at once, so the deadline and the announcement come once, although
// FirstRoundEnd calls this for each user under the threshold.
void CEliminationMatch::CheckEliminationCount(ITableFrame* pTable) {
  if (m_UserMap.GetCount() > m_MatchOption.wRemainUserCount || m_nMatchState == MatchState_EliminationReached) return;
  KillGroupTimer(kArrange);
  m_nMatchState = MatchState_EliminationReached;
  if (static_cast<DWORD>(m_UserMap.GetCount()) < m_MatchOption.dwSecRoundUserCount) {
    m_pMatchSink->SendGroupUserMessage(u"复赛人数不够，比赛结束！你可以再次报名参加比赛", this);
    MatchOver();
    return;
  }
  // Running games get wWaitTime seconds to finish before the tables are cleared. PromoteUsers
  // stops this timer if the next round comes first.
  SetGroupTimer(kClearTables, static_cast<DWORD>(m_MatchOption.wWaitTime) * 1000);
  // The tables are collected first, because the loop below kills timers and so changes
  // m_TimerList, which must not happen while it is being walked.
  std::vector<ITableFrame*> stuck;
  for (const tagMatchTimer* timer : m_TimerList)
    if (timer->dwType == MATCH_TIMER_STUCK_TABLE) stuck.push_back(timer->pTableFrame);
  for (ITableFrame* table : stuck) {
    CheckStuckTable(table);
    if (!KillMatchTimer(MATCH_TIMER_STUCK_TABLE, table))
      CTraceService::TraceString(u"删除定时器IDI_CheakTabelStart失败！！", TraceLevel_Warning);
    // CheckStuckTable can end the match, and then the table list may not be walked any further.
    if (m_nMatchState == MatchState_Idle) return;
  }
  // pTable counts as done even if its frame still reports a running game, since its game end is
  // being handled now. The other running tables keep 0 and are marked by OnEventGameEnd when they
  // finish.
  for (ITableFrameEx* table : m_TableList)
    if (!table->pTableFrame->IsGameRunning() || table->pTableFrame == pTable) table->bRoundDone = 1;
  SendUserMatchInfo(pTable);
  SendTextToAll(FormatString(u"已经达到淘汰人数，%d秒后即将结束初赛排名，确定晋级玩家！", m_MatchOption.wWaitTime).c_str());
}

// Decides between three outcomes: the table has games left in this round, the table has finished a
// round that others follow, or it has finished the last round and the final ranking is due.
void CEliminationMatch::LaterRoundEnd(ITableFrameEx* pTable) {
  if (pTable->cbGameCount < m_MatchOption.cbSecGameCount) {
    for (IServerUserItem* user : pTable->UserList) AddWaitingUser(user);
    // A switch count of 0 keeps players at their tables for the whole round. With 6 games and a
    // switch count of 3, games 1 and 2 lead to a refill of the same table, while from game 3 on
    // the table waits for the switch.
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
    // Rule 0 decides table by table, so the winners are picked now. Rule 1 compares the whole
    // group, so everybody goes to the waiting list, but only after the last table is done. Without
    // that NextRound would find too few waiting users.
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

// All players who share the table's best score go to the waiting list, so a tie can send on more
// than one. The others enter m_RunnerUpList, which stays sorted from high to low for NextRound.
// Equal scores keep their order of arrival: a new 700 put into 900, 700, 600 lands behind the old
// 700.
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
  // Running the start path again sends the players the round text and their new grades. It also
  // clears the table's done marks, so it has to come before bRoundDone is set below.
  OnEventGameStart(pTable->pTableFrame, ChairCount());
  // A score equal to the threshold is enough to stay: with a leave base of 10 and an initial base
  // of 20, a player with 200 stays and one with 199 is out.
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
    // Only the first user to reach the round's grade gets in here, because the flag closes at
    // once; the deadline and the announcement thus come once a round. PromoteUsers opens the flag
    // again.
    if (m_bPromotionOpen == 1 && user->GetUserGrade() >= expand) {
      m_bPromotionOpen = 0;
      SetGroupTimer(kClearTables, m_MatchOption.wSecSwitchTableTime * 1000u, 1,
                    pTable->wTableID);
      SendTextToAll(FormatString(u"恭喜 %s 首先到达晋级番数，%d秒后即将结束初赛排名，确定晋级玩家！", user->GetNickName(),
                           m_MatchOption.wSecSwitchTableTime)
                        .c_str());
    }
  }
  if (m_nMatchState == MatchState_Idle) return;
  // Once the flag is closed, each table that ends its game is done, whoever reached the grade.
  // While it is open the table is refilled and plays on, without a limit on games.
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
  // Winners come first, and runners-up only fill the gap, best score first. With 8 places, 6
  // waiting users and runners-up at 900, 850 and 700, those with 900 and 850 move up. If both
  // lists together are too short, the match ends.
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
  // The lists may be emptied only now, since PromoteByScore still reads m_WaitList to tell the
  // table winners from the rest.
  m_WaitList.clear();
  m_RunnerUpList.clear();
}

void CEliminationMatch::PromoteUsers() {
  // The deadline belongs to the round that is ending; left running, it would clear the tables of
  // the next one.
  KillGroupTimer(kClearTables);
  WORD promote = PromoteCount();
  // The test for 0 is needed on its own: with a promote count of 0 the second comparison would let
  // an empty group through.
  if (m_UserMap.GetCount() == 0 || m_UserMap.GetCount() < promote) {
    SendGroupSystemMessage(u"抱歉，由于过多用户强行退出比赛，该场比赛提前结束。欢迎您继续报名参加比赛！");
    MatchOver();
    return;
  }
  ClearTables(true);
  // Only full tables are kept: 8 promoted users at four chairs need 2 tables, and the rest of the
  // division is dropped. Without chairs all tables go.
  std::size_t keep = ChairCount() != 0 ? promote / ChairCount() : 0;
  while (m_TableList.size() > keep) {
    ITableFrameEx* table = m_TableList.back();
    m_TableList.pop_back();
    if (table->pTableFrame != nullptr) {
      if (m_MatchOption.cbFirGameCount == 0) table->pTableFrame->ReleaseMatchTable();
      // The frame outlives this group's table record, so its sink is unbound before the record is
      // deleted; later events of that table then no longer reach the group.
      if (IGameMatchSink* sink = table->pTableFrame->GetGameMatchSink()) sink->ClearMatchEventSink();
    }
    delete table;
  }
  if (IsFanMode()) {
    m_bPromotionOpen = 1;
    PromoteByGrade(promote);
  } else {
    // The scores of all users are converted before the ranking, so PromoteByScore ranks and sends
    // on the new values, also for those it eliminates.
    for (const auto& item : m_UserMap.Items()) {
      item.second->GetUserInfo()->lScore = PromotedScore(item.second->GetUserScore());
      m_pMatchSink->SendGroupUserScore(item.second, this);
    }
    PromoteByScore(promote);
  }
  // Round, state and base score must be set before the seating, because OnEventGameStart reads all
  // three when a game begins.
  ++m_wRound;
  m_nMatchState = MatchState_LaterRound;
  // The base is doubled from the initial value, not from the current one: an initial 10 gives 20
  // in every later round.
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
    // Everybody past the promoted places leaves, with his position in the ranking as his place:
    // index 8 is ninth. The ranking was made beforehand, so these removals do not shift the places
    // of those still to come.
    RemoveUser(user->GetUserID());
    DecreaseRobotCount(user);
    m_pMatchSink->WriteUserAward(user, static_cast<WORD>(i + 1), m_dwMatchNo,
                                 FormatString(u"抱歉，您未能成功晋级，在本次比赛中您获得第%d名", static_cast<int>(i + 1)).c_str(),
                                 this);
    if (bSendInfo) m_pMatchSink->SendData(user, MDM_GF_FRAME, SUB_GR_MATCH_INFO, nullptr, 0);
  }
}

void CEliminationMatch::PromoteByScore(WORD wPromote) {
  if (m_MatchOption.cbSecScoreRule == 0) {
    // The grade serves as a passing mark here: waiting users get 1, so the ranking by grade puts a
    // table winner with 500 ahead of a runner-up with 900. The marks are taken back right after
    // ranking, before users are removed.
    for (IServerUserItem* user : m_WaitList)
      if (user != nullptr) user->GetUserInfo()->lGrade = 1;
    std::vector<tagMatchRankEntry> ranks = m_Ranking.Rank(true);
    for (IServerUserItem* user : m_WaitList)
      if (user != nullptr) user->GetUserInfo()->lGrade = 0;
    PromoteByRanks(ranks, wPromote, true);
  } else {
    PromoteByRanks(m_Ranking.Rank(false), wPromote, true);
  }
}

void CEliminationMatch::PromoteByGrade(WORD wPromote) { PromoteByRanks(m_Ranking.Rank(true), wPromote, false); }

// --- messages ------------------------------------------------------------------------

WORD CEliminationMatch::BusyTables() const {
  WORD busy = 0;
  // Any status from GAME_STATUS_PLAY upwards counts as playing, so a game may use higher values
  // for its own phases.
  for (const ITableFrameEx* table : m_TableList)
    if (table->pTableFrame->GetTableStatus() >= GAME_STATUS_PLAY) ++busy;
  return busy;
}

void CEliminationMatch::SendMatchInfoRecord(IServerUserItem* pUser, SCORE lValue, WORD wRank, WORD wTableRank,
                                            WORD wBusyTables) {
  CMD_GR_MatchInfo info;
  // The structure is sent as raw bytes, so the unused end of the name and any padding are zeroed
  // first.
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
    WORD tableRank = bByGrade ? m_Ranking.GradeRank(user, pTable) : m_Ranking.ScoreRank(user, pTable);
    // 0xFFFF means that the user has no rank at this table, and he gets no record. The rank with a
    // null table, used below, is his place in the whole group.
    if (tableRank == 0xFFFF) continue;
    if (bByGrade)
      SendMatchInfoRecord(user, user->GetUserGrade(), m_Ranking.GradeRank(user, nullptr), tableRank, wBusyTables);
    else
      SendMatchInfoRecord(user, user->GetUserScore(), m_Ranking.ScoreRank(user, nullptr), tableRank, wBusyTables);
  }
}

void CEliminationMatch::SendIdleTablesMatchInfo(ITableFrame* pExcept, WORD wBusyTables, bool bByGrade) {
  for (ITableFrameEx* table : m_TableList) {
    if (table->pTableFrame == pExcept || table->pTableFrame->GetTableStatus() >= GAME_STATUS_PLAY) continue;
    SendTableMatchInfo(table->pTableFrame, wBusyTables, bByGrade);
  }
}

// Besides sending, this can change the state: if no table is playing, the group goes to
// MatchState_BetweenRounds and a ten-second timer starts. Callers must not rely on the old state
// afterwards. In the first round the players of pTable itself get nothing, only those at the other
// idle tables.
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

// The counterpart by grade for fan mode. It only sends; FanModeEnd alone decides there when the
// round is over.
void CEliminationMatch::SendUserGradeInfo(ITableFrame* pTable) {
  if (m_nMatchState == MatchState_Idle || m_nMatchState == MatchState_SignUp) return;
  WORD busy = BusyTables();
  SendTableMatchInfo(pTable, busy, true);
  SendIdleTablesMatchInfo(pTable, busy, true);
}

void CEliminationMatch::SendRankList(ITableFrame* pTable) {
  // The ranking is made once per call, so all receivers see the same order. A null table means
  // everybody; otherwise only the users seated at pTable get their rank, and one who is not in the
  // ranking gets none.
  std::vector<tagMatchRankEntry> ranks = m_Ranking.ByScore();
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
  // Goes by the user map, so users already removed from the group no longer get these texts.
  for (const auto& item : m_UserMap.Items()) SendUserText(item.second, pszText);
}

void CEliminationMatch::SendGroupSystemMessage(LPCWSTR pszText) { SendGroupTextData(pszText, 3); }
