// One table's match sink: passes the table's events on to the match group that holds
// the table, with the table id added, and answers fixed values while no group does.
// The host's dispatch thread only.
#pragma once

#include "MatchInterfaces.h"

class CGameMatchSink : public IGameMatchSink, public ITableUserAction {
 public:
  CGameMatchSink();
  virtual ~CGameMatchSink();

  // IUnknownEx
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;

  // IGameMatchSink
  bool SetTableFrame(IUnknownEx* pITableFrame) override;
  bool OnEventGameStart(ITableFrame* pITableFrame, WORD wChairCount) override;
  bool OnEventGameEnd(ITableFrame* pITableFrame, WORD wChairID, IServerUserItem* pIServerUserItem,
                      BYTE cbReason) override;
  bool OnEventUserScene(DWORD dwFirst, IServerUserItem* pIServerUserItem, DWORD dwThird, DWORD dwFourth) override;
  bool OnEventIgnored1(DWORD, DWORD) override { return false; }
  bool OnEventIgnored2(DWORD, DWORD, DWORD, DWORD) override { return false; }
  bool OnEventIgnored3(DWORD, DWORD, DWORD, DWORD) override { return false; }
  bool SetMatchEventSink(IUnknownEx* pIUnknownEx) override;
  bool OnEventTableCheck(DWORD dwValue) override;
  void OnEventTableUser(WORD wChairID, DWORD dwValue) override;
  void ClearMatchEventSink() override { m_pGameEventSink = nullptr; }

  // ITableUserAction
  bool OnEventUserAction(DWORD dwChairID, IServerUserItem* pIServerUserItem, BYTE cbFlag) override;
  bool OnEventUserLeaveTable(DWORD dwChairID, IServerUserItem* pIServerUserItem, BYTE cbOnlooker) override;
  bool OnEventUserActionData(DWORD dwChairID, IServerUserItem* pIServerUserItem, void* pData,
                             WORD wDataSize) override;

  bool IsValidSink() const { return true; }
  bool IsSinkEnabled() const { return true; }
  IGameEventSink* GetGameEventSink() const { return m_pGameEventSink; }
  ITableFrame* GetTableFrame() const { return m_pITableFrame; }

 private:
  WORD TableID() const;

  ITableFrame* m_pITableFrame = nullptr;
  IGameEventSink* m_pGameEventSink = nullptr;
};
