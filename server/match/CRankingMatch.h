// The timed ranking group: users sign up and play as they like at the group's tables
// during the match window [sign-up end, sign-up end + MatchLastTime), leave and come back
// with their score kept, and are ranked by score when the window closes. Dispatch thread.
#pragma once

#include <map>

#include "CChampionshipMatch.h"

struct tagUserMatchInfo {
  SCORE lMatchScore;
  WORD wQuitCount;
};

class CRankingMatch : public CChampionshipMatch {
 public:
  CRankingMatch(const tagMatchOption& option, DWORD dwMatchNo, IChampionshipMatchSink* pSink);
  ~CRankingMatch() override;

  bool OnEventGameStart(ITableFrame* pITableFrame, WORD wChairCount) override;
  bool OnEventTableCheck(DWORD) override { return false; }
  bool OnEventUserLeaveTable(WORD wTableID, DWORD dwChairID, IServerUserItem* pUser, BYTE cbOnlooker) override;
  bool OnEventUserActionData(WORD, DWORD, IServerUserItem*, void*, WORD) override { return false; }
  bool OnEventUserScene(WORD wTableID, DWORD dwValue, IServerUserItem* pUser, DWORD dwFourth) override;

  bool SignUpUser(IServerUserItem* pUser) override;
  BYTE QuitUser(IServerUserItem* pUser, BYTE cbReason) override;
  void SetGroupNumber(BYTE cbNumber) override;
  bool OnGroupTimer(DWORD dwTimerID, WPARAM dwParam) override;
  void StartMatch() override;
  void MatchOver() override;
  void SendGroupSystemMessage(LPCWSTR pszText) override { SendGroupTextData(pszText, 3); }
  void OpenSignUp() override { m_nMatchState = MatchState_SignUp; }
  bool IsSignUpOpen() override;
  bool IsFeeSettled(IServerUserItem* pUser) override;

  std::vector<tagMatchRankEntry> RankUsers() const;
  const tagUserMatchInfo* FindUserInfo(DWORD dwUserID) const;
  std::int64_t MatchStart() const { return m_tmSignUpEnd; }
  std::int64_t MatchEnd() const { return m_tmSignUpEnd + m_wMatchLastTime; }

 protected:
  void FireMatchTimer(const tagMatchTimer& timer) override;

 private:
  void OnTick();
  void SeatUser(IServerUserItem* pUser);
  void SeatAllUsers();
  bool SitUserRandomChair(ITableFrame* pTable, IServerUserItem* pUser);
  WORD SeatedCount(ITableFrame* pTable) const;
  void SendRankList(ITableFrame* pTable);
  void SendMatchTime(IServerUserItem* pUser);
  void StandUpEverybody();
  void ConcludeRanking();

  std::map<DWORD, tagUserMatchInfo> m_UserInfoMap;
  WORD m_wMatchLastTime;
  BYTE m_bTimeSent = 0;
  bool m_bStandingUp = false;  // while the group itself moves users off their chairs
  bool m_bConcluded = false;
};
