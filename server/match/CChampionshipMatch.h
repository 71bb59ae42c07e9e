// A match group: the users signed up for one tournament, the tables lent to it, its
// stage, its countdowns and round counters. The base answers the table events with
// defaults and holds the helpers both kinds share; CEliminationMatch and CRankingMatch
// override it. Everything runs on the host's dispatch thread.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "MatchInterfaces.h"

// A table lent to a group. Made by the manager, owned by the group's table list.
struct ITableFrameEx {
  ITableFrame* pTableFrame = nullptr;
  DWORD lBaseScore = 0;
  WORD wTableID = 0;
  BYTE cbStartMark = 0;
  BYTE cbGameCount = 0;   // games started in this round
  DWORD bRoundDone = 0;   // finished its part of the round
  DWORD bSwitchDone = 0;  // played its switch count and waits for the switch
  BYTE cbIgnoredGame = 0; // a game begun after the table finished its part of the round
  std::vector<IServerUserItem*> UserList;  // seated when its last game ended
};

// Countdown kinds of a group's own timers.
inline constexpr DWORD MATCH_TIMER_FILL_TABLE = 1;
inline constexpr DWORD MATCH_TIMER_STAND_UP = 2;
inline constexpr DWORD MATCH_TIMER_STUCK_TABLE = 3;

struct tagMatchTimer {
  DWORD dwType;
  int nSecondsLeft;
  ITableFrame* pTableFrame;
  DWORD dwSpare;
};

// Stages of a group.
enum enMatchState : int {
  MatchState_Idle = 0,
  MatchState_SignUp = 1,
  MatchState_Ranking = 2,
  MatchState_WaitTables = 4,
  MatchState_EliminationReached = 5,
  MatchState_FirstRound = 6,
  MatchState_BetweenRounds = 7,
  MatchState_LaterRound = 8,
};

// Group timer k: the group sees IDI_GROUP_TIMER_START + k whatever its number.
inline constexpr DWORD GroupTimer(DWORD k) { return IDI_GROUP_TIMER_START + k; }

// The signed-up users by id, walked in the order they joined.
class CMatchUserMap {
 public:
  IServerUserItem* Find(DWORD dwUserID) const;
  bool Insert(DWORD dwUserID, IServerUserItem* pUser);  // false when the id is there
  bool Remove(DWORD dwUserID);
  void Clear() { m_Items.clear(); }
  INT GetCount() const { return static_cast<INT>(m_Items.size()); }
  const std::vector<std::pair<DWORD, IServerUserItem*>>& Items() const { return m_Items; }

 private:
  std::vector<std::pair<DWORD, IServerUserItem*>> m_Items;
};

struct tagMatchRankEntry {
  DWORD dwUserID;
  IServerUserItem* pUser;
  SCORE lKey;
  SCORE lSecondKey;
};

class CChampionshipMatch : public IGameEventSink {
 public:
  CChampionshipMatch(const tagMatchOption& option, DWORD dwMatchNo, IChampionshipMatchSink* pSink);
  virtual ~CChampionshipMatch();
  CChampionshipMatch(const CChampionshipMatch&) = delete;
  CChampionshipMatch& operator=(const CChampionshipMatch&) = delete;

  // IUnknownEx
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;

  // IGameEventSink
  bool OnEventGameStart(ITableFrame*, WORD) override { return true; }
  bool OnEventGameEnd(ITableFrame*, WORD, IServerUserItem*, BYTE) override { return true; }
  bool OnEventTableCheck(DWORD) override { return true; }
  void OnEventTableUser(WORD, IServerUserItem*, DWORD) override {}
  bool OnEventUserAction(WORD, DWORD, IServerUserItem*, BYTE) override { return true; }
  bool OnEventUserLeaveTable(WORD, DWORD, IServerUserItem*, BYTE) override { return true; }
  bool OnEventUserActionData(WORD, DWORD, IServerUserItem*, void*, WORD) override { return true; }
  bool OnEventUserScene(WORD wTableID, DWORD dwValue, IServerUserItem* pUser, DWORD dwFourth) override = 0;

  // The group's own operations.
  virtual bool SignUpUser(IServerUserItem*) { return true; }
  virtual BYTE QuitUser(IServerUserItem*, BYTE) { return 1; }
  virtual void SetGroupNumber(BYTE cbNumber);
  virtual bool OnGroupTimer(DWORD, WPARAM) { return true; }
  virtual bool OnUserNotify(IServerUserItem*) { return true; }
  virtual void OnTableNotify(DWORD, DWORD) {}
  virtual void StartMatch() {}
  virtual void AddMatchTable(ITableFrameEx* pTable) { m_TableList.push_back(pTable); }
  virtual bool CheckUserShortage() { return false; }
  virtual void MatchOver() {}
  virtual void SendGroupSystemMessage(LPCWSTR) {}
  virtual void OpenSignUp() {}
  virtual bool IsSignUpOpen() { return m_nMatchState == MatchState_SignUp; }
  virtual bool IsFeeSettled(IServerUserItem*) { return false; }

  // What the manager reads and writes.
  int GetMatchState() const { return m_nMatchState; }
  BYTE GetGroupNumber() const { return m_cbGroupNumber; }
  bool HasGroupNumber() const { return m_bNumbered; }
  DWORD GetMatchNo() const { return m_dwMatchNo; }
  CMatchUserMap& UserMap() { return m_UserMap; }
  std::vector<IServerUserItem*>& WaitList() { return m_WaitList; }
  std::vector<IServerUserItem*>& RunnerUpList() { return m_RunnerUpList; }
  std::vector<DWORD>& RunawayList() { return m_RunawayList; }
  std::vector<ITableFrameEx*>& TableList() { return m_TableList; }
  WORD GetUserCountOption() const { return m_MatchOption.wUserCount; }
  const tagMatchOption& GetMatchOption() const { return m_MatchOption; }
  void SetMatchSignStartEndTime(std::int64_t tmStart, std::int64_t tmEnd) {
    m_tmSignUpStart = tmStart;
    m_tmSignUpEnd = tmEnd;
  }
  std::int64_t GetSignUpStart() const { return m_tmSignUpStart; }
  std::int64_t GetSignUpEnd() const { return m_tmSignUpEnd; }
  const std::vector<tagMatchTimer*>& TimerList() const { return m_TimerList; }
  WORD GetRobotCount() const { return m_wRobotCount; }
  LONG GetBaseScore() const { return m_lBaseScore; }
  WORD GetRound() const { return m_wRound; }

  // Chairs per table, from the module's attributes.
  static WORD ChairCount();
  static void SetChairCount(WORD wChairCount);

 protected:
  // Helpers shared by both kinds.
  void AddMatchTimer(DWORD dwType, int nSeconds, ITableFrame* pTable, DWORD dwSpare = 0);
  bool RemoveMatchTimerAt(std::size_t nIndex);
  bool KillMatchTimer(DWORD dwType, ITableFrame* pTable);
  bool HasMatchTimer(DWORD dwType, ITableFrame* pTable) const;
  void ClearMatchTimers();
  ITableFrameEx* FindTable(ITableFrame* pTable) const;
  void AddWaitingUser(IServerUserItem* pUser);
  bool RemoveUser(DWORD dwUserID);
  bool AllTablesDone() const;
  bool AllTablesSwitched() const;
  virtual void StandUpTableUsers(ITableFrame* pTable);
  // Counts the countdowns down by one second; calls FireMatchTimer for the expired ones.
  void TickMatchTimers();
  virtual void FireMatchTimer(const tagMatchTimer&) {}

  // Host timer k of this group, through the manager.
  bool SetGroupTimer(DWORD k, DWORD dwElapse, DWORD dwRepeat = 1, WPARAM dwParam = 0);
  bool KillGroupTimer(DWORD k);

  // A system message record to the whole group (main 1000 sub 1).
  void SendGroupTextData(LPCWSTR pszText, WORD wType);
  // A system message record to one table's chairs (main 100 sub 200).
  void SendTableText(ITableFrame* pTable, LPCWSTR pszText, WORD wType);
  void SendMatchStatus(IServerUserItem* pUser, BYTE cbStatus);
  // The rank list (first 30 entries) and each user's rank.
  void SendRankListRecord(const std::vector<tagMatchRankEntry>& ranks, ITableFrame* pTable);
  void SendUserRank(IServerUserItem* pUser, WORD wRank, WORD wCount);
  void DecreaseRobotCount(IServerUserItem* pUser);
  static void ResetUserCounters(IServerUserItem* pUser);

  std::vector<DWORD> m_RunawayList;
  DWORD m_dwMatchNo;
  CMatchUserMap m_UserMap;
  std::vector<IServerUserItem*> m_WaitList;
  std::vector<IServerUserItem*> m_RunnerUpList;
  LONG m_lBaseScore;
  tagMatchOption m_MatchOption;
  IChampionshipMatchSink* m_pMatchSink;
  int m_nMatchState = MatchState_Idle;
  std::vector<ITableFrameEx*> m_TableList;
  std::vector<tagMatchTimer*> m_TimerList;
  std::int64_t m_tmStageStart = 0;
  DWORD m_dwLastGrowth = 0;
  WORD m_wRound = 0;
  BYTE m_bPromotionOpen = 0;
  BYTE m_cbGroupNumber = 0;
  bool m_bNumbered = false;
  WORD m_wRobotCount = 0;
  DWORD m_dwTickCount = 0;
  DWORD m_dwLastRankSend = 0;
  std::int64_t m_tmSignUpStart = 0;
  std::int64_t m_tmSignUpEnd = 0;
};
