/*
 * Relays the events of one table to whichever match group is bound at the moment. SetTableFrame
 * supplies the table, SetMatchEventSink binds the group and ClearMatchEventSink lets it go; each
 * callback tests the pointers it needs first. The group's answer goes back to the caller
 * unchanged, except for the user scene event. Without a table frame, events that carry a table id
 * go out with INVALID_TABLE.
 */
#include "CGameMatchSink.h"

CGameMatchSink::CGameMatchSink() = default;

// The group and the table stay their owners'; their Release does nothing, and the group
// is unbound before it is deleted, so nothing is released here.
CGameMatchSink::~CGameMatchSink() {
  m_pGameEventSink = nullptr;
  m_pITableFrame = nullptr;
}

void* CGameMatchSink::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IGameMatchSink, guid, dwQueryVer);
  QUERYINTERFACE(ITableUserAction, guid, dwQueryVer);
  // The class has two interface bases, so this names the one that answers a request for the plain
  // base interface.
  QUERYINTERFACE_IUNKNOWNEX(IGameMatchSink, guid, dwQueryVer);
  return nullptr;
}

WORD CGameMatchSink::TableID() const { return m_pITableFrame != nullptr ? m_pITableFrame->GetTableID() : INVALID_TABLE; }

bool CGameMatchSink::SetTableFrame(IUnknownEx* pITableFrame) {
  // An object without the ITableFrame interface gives false and also drops the frame held before.
  m_pITableFrame = QueryInterfaceOf<ITableFrame>(pITableFrame);
  return m_pITableFrame != nullptr;
}

bool CGameMatchSink::OnEventGameStart(ITableFrame* pITableFrame, WORD wChairCount) {
  if (m_pGameEventSink == nullptr) return false;
  return m_pGameEventSink->OnEventGameStart(pITableFrame, wChairCount);
}

bool CGameMatchSink::OnEventGameEnd(ITableFrame* pITableFrame, WORD wChairID, IServerUserItem* pIServerUserItem,
                                    BYTE cbReason) {
  if (m_pGameEventSink == nullptr) return false;
  return m_pGameEventSink->OnEventGameEnd(pITableFrame, wChairID, pIServerUserItem, cbReason);
}

bool CGameMatchSink::OnEventUserScene(DWORD dwFirst, IServerUserItem* pIServerUserItem, DWORD, DWORD dwFourth) {
  // The group's answer is dropped and the third value is not passed on; the caller gets true in
  // either case.
  if (m_pGameEventSink != nullptr) m_pGameEventSink->OnEventUserScene(TableID(), dwFirst, pIServerUserItem, dwFourth);
  return true;
}

bool CGameMatchSink::SetMatchEventSink(IUnknownEx* pIUnknownEx) {
  // The result is true even if the query finds no interface; the table is then simply unbound.
  m_pGameEventSink = QueryInterfaceOf<IGameEventSink>(pIUnknownEx);
  return true;
}

bool CGameMatchSink::OnEventTableCheck(DWORD dwValue) {
  // Unlike the other events, this one answers true without a group.
  if (m_pGameEventSink == nullptr) return true;
  return m_pGameEventSink->OnEventTableCheck(dwValue);
}

void CGameMatchSink::OnEventTableUser(WORD wChairID, DWORD dwValue) {
  // The frame is needed as well, to turn the chair into its user.
  if (m_pGameEventSink == nullptr || m_pITableFrame == nullptr) return;
  m_pGameEventSink->OnEventTableUser(TableID(), m_pITableFrame->GetTableUserItem(wChairID), dwValue);
}

bool CGameMatchSink::OnEventUserAction(DWORD dwChairID, IServerUserItem* pIServerUserItem, BYTE cbFlag) {
  if (m_pGameEventSink == nullptr) return false;
  return m_pGameEventSink->OnEventUserAction(TableID(), dwChairID, pIServerUserItem, cbFlag);
}

bool CGameMatchSink::OnEventUserLeaveTable(DWORD dwChairID, IServerUserItem* pIServerUserItem, BYTE cbOnlooker) {
  if (m_pGameEventSink == nullptr) return false;
  return m_pGameEventSink->OnEventUserLeaveTable(TableID(), dwChairID, pIServerUserItem, cbOnlooker);
}

bool CGameMatchSink::OnEventUserActionData(DWORD dwChairID, IServerUserItem* pIServerUserItem, void* pData,
                                           WORD wDataSize) {
  if (m_pGameEventSink == nullptr) return false;
  return m_pGameEventSink->OnEventUserActionData(TableID(), dwChairID, pIServerUserItem, pData, wDataSize);
}
