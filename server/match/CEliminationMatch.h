// The knock-out group: fills up to UserCount users, claims tables, plays an optional
// first round (score mode) and SecRoundCount later rounds, promotes the best users after
// each round and ranks everybody at the end. Dispatch thread only.
// CEliminationMatch.cpp holds the group's life (sign-up, seating, its timers, the end),
// CEliminationMatchRounds.cpp its games and rounds (results, promotion, the players'
// match information); the ranks come from CMatchRanking.
#pragma once

#include "CChampionshipMatch.h"
#include "CMatchRanking.h"

class CEliminationMatch : public CChampionshipMatch {
 public:
  CEliminationMatch(const tagMatchOption& option, DWORD dwMatchNo, IChampionshipMatchSink* pSink);
  ~CEliminationMatch() override;

  // IGameEventSink
  bool OnEventGameStart(ITableFrame* pITableFrame, WORD wChairCount) override;
  bool OnEventGameEnd(ITableFrame* pITableFrame, WORD wChairID, IServerUserItem* pIServerUserItem,
                      BYTE cbReason) override;
  bool OnEventTableCheck(DWORD) override { return false; }
  bool OnEventUserActionData(WORD, DWORD, IServerUserItem*, void*, WORD) override { return false; }
  bool OnEventUserScene(WORD, DWORD, IServerUserItem*, DWORD) override { return true; }

  bool SignUpUser(IServerUserItem* pUser) override;
  BYTE QuitUser(IServerUserItem* pUser, BYTE cbReason) override;
  bool OnGroupTimer(DWORD dwTimerID, WPARAM dwParam) override;
  void StartMatch() override;
  bool CheckUserShortage() override;
  void MatchOver() override;
  void SendGroupSystemMessage(LPCWSTR pszText) override;
  bool IsSignUpOpen() override { return true; }

  bool IsFanMode() const { return m_MatchOption.dwInitalScore == 0; }
  // Score s of a user promoted after a round.
  static SCORE PromotedScore(SCORE s);

 protected:
  void StandUpTableUsers(ITableFrame* pTable) override;
  void FireMatchTimer(const tagMatchTimer& timer) override;

 private:
  // The group's host timers (GroupTimer(k)).
  static constexpr DWORD kTick = 1, kRetryStart = 2, kSwitchTables = 4, kClearTables = 5, kMatchOver = 6,
                         kNextRound = 7, kArrange = 8, kNextRoundIdle = 9;
  // The type of the texts the group sends to one user or one table.
  static constexpr WORD kTextType = 0x11;

  void PromoteUsers();
  void PromoteByScore(WORD wPromote);
  void PromoteByGrade(WORD wPromote);
  void PromoteByRanks(const std::vector<tagMatchRankEntry>& ranks, WORD wPromote, bool bSendInfo);
  void ClearTables(bool bReset);
  void ConcludeMatch();
  void ArrangeTables(bool bWaitingRule);
  void FillTable(ITableFrame* pTable);
  void CheckStuckTable(ITableFrame* pTable);
  void CheckEliminationCount(ITableFrame* pTable);
  void PruneWaitingLists();
  std::size_t PickWaitingUser(std::int64_t tmNow) const;
  void NextRound();
  void OnTick();
  void FirstRoundEnd(ITableFrameEx* pTable);
  void LaterRoundEnd(ITableFrameEx* pTable);
  void FanModeEnd(ITableFrameEx* pTable);
  void SplitTableResult(ITableFrameEx* pTable);
  // The round is over: the next one starts in five seconds.
  void EnterBetweenRounds();
  void SendUserMatchInfo(ITableFrame* pTable);
  void SendUserGradeInfo(ITableFrame* pTable);
  void SendMatchInfoRecord(IServerUserItem* pUser, SCORE lValue, WORD wRank, WORD wTableRank, WORD wBusyTables);
  // To the players of the table who have a rank there, by score or by grade.
  void SendTableMatchInfo(ITableFrame* pTable, WORD wBusyTables, bool bByGrade);
  // To the players of every other table that is not playing.
  void SendIdleTablesMatchInfo(ITableFrame* pExcept, WORD wBusyTables, bool bByGrade);
  void SendRankList(ITableFrame* pTable);
  void SendRuleText(ITableFrame* pTable, WORD wChair, LPCWSTR a, LPCWSTR b, LPCWSTR c, LPCWSTR d, WORD wNumber);
  void SendUserText(IServerUserItem* pUser, LPCWSTR pszText);
  void SendTextToAll(LPCWSTR pszText);
  void SeatedUsers(ITableFrame* pTable, std::vector<IServerUserItem*>& users) const;
  void StandUpInGroup(IServerUserItem* pUser);
  WORD BusyTables() const;
  WORD PromoteCount() const;

  CMatchRanking m_Ranking{m_UserMap};
  bool m_bClearing = false;  // while the group ends its own tables' games
};
