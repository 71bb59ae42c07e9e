/*
 * Keeps one table: who sits on which chair, whether a game runs, and the way between the room and
 * the game logic. A user goes from US_FREE to US_SIT, US_READY and US_PLAYING, and back to US_SIT
 * when the game ends. The last missing ready starts the game, and the logic or a dismissal
 * concludes it. Each change is made to the chairs and user states first and then told to the
 * logic, and at a game's start and end to the match sink after that.
 */
#include "CTableFrame.h"

#include "CTraceService.h"
#include "RoomProtocol.h"
#include "clock.h"
#include "text.h"

// An attribute without chairs still gives one chair, so the chair list is never empty. The option
// and attribute are kept by pointer and must outlive the table.
CTableFrame::CTableFrame(WORD wTableID, tagOstrelOption* pOption, tagOstrelAttrib* pAttrib, TableFrameHost* pHost,
                         ITimerEngine* pITimerEngine)
    : m_wTableID(wTableID),
      m_pOption(pOption),
      m_pAttrib(pAttrib),
      m_pHost(pHost),
      m_pITimerEngine(pITimerEngine),
      m_Chairs(pAttrib->wChairCount == 0 ? 1 : pAttrib->wChairCount, nullptr),
      m_lBaseScore(pOption->lCellScore) {}

CTableFrame::~CTableFrame() {
  if (m_pSink) m_pSink->Release();
}

// Takes over the logic whatever the result: a refused one is released here and the caller must not
// touch it again. m_pSink is set only after InitializeSink succeeds, so the table does not call a
// logic that is not ready.
bool CTableFrame::BindTableFrameSink(ITableFrameSink* pSink) {
  if (pSink == nullptr) return false;
  if (!pSink->InitializeSink(static_cast<IUnknownEx*>(static_cast<ITableFrame*>(this)))) {
    pSink->Release();
    return false;
  }
  m_pSink = pSink;
  return true;
}

void* CTableFrame::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  QUERYINTERFACE(ITableFrame, Guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(ITableFrame, Guid, dwQueryVer);
  return nullptr;
}

WORD CTableFrame::GetNullChairCount() {
  WORD n = 0;
  for (IServerUserItem* user : m_Chairs)
    if (user == nullptr) ++n;
  return n;
}

WORD CTableFrame::FirstNullChair() {
  for (WORD i = 0; i < m_Chairs.size(); ++i)
    if (m_Chairs[i] == nullptr) return i;
  return INVALID_CHAIR;
}

// Counts people only; robots are left out, so a table full of robots gives 0.
WORD CTableFrame::GetPeopleCount() {
  WORD n = 0;
  for (IServerUserItem* user : m_Chairs)
    if (user != nullptr && !user->IsAndroidUser()) ++n;
  return n;
}

// Any number past the last chair, INVALID_CHAIR included, gives null like an empty chair, so
// callers need no range check.
IServerUserItem* CTableFrame::GetTableUserItem(WORD wChairID) {
  return wChairID < m_Chairs.size() ? m_Chairs[wChairID] : nullptr;
}

// People and robots are counted apart, and the ready count covers both: two people and one robot,
// two of them ready, give 2, 1 and 2, and the result is 3. The minimum of 2 matches what
// TryStartGame asks for.
WORD CTableFrame::GetSeatedUserCount(tagTableUserInfo& TableUserInfo) {
  TableUserInfo = {};
  TableUserInfo.wMinUserCount = 2;
  for (IServerUserItem* user : m_Chairs) {
    if (user == nullptr) continue;
    if (user->IsAndroidUser())
      ++TableUserInfo.wTableAndroidCount;
    else
      ++TableUserInfo.wTableUserCount;
    if (user->GetUserStatus() == US_READY) ++TableUserInfo.wTableReadyCount;
  }
  return static_cast<WORD>(TableUserInfo.wTableUserCount + TableUserInfo.wTableAndroidCount);
}

bool CTableFrame::SitDownUser(WORD wChairID, IServerUserItem* pIServerUserItem, LPCWSTR, DWORD) {
  if (pIServerUserItem == nullptr || pIServerUserItem->GetUserStatus() != US_FREE || m_bGameStarted) return false;
  // INVALID_CHAIR means any chair. At a full table the search returns INVALID_CHAIR again, which
  // the range check below refuses.
  if (wChairID == INVALID_CHAIR) wChairID = FirstNullChair();
  if (wChairID >= m_Chairs.size() || m_Chairs[wChairID] != nullptr) return false;
  if (pIServerUserItem->GetUserScore() < m_pOption->lMinTableScore) return false;
  // The chair is filled before the status changes, so whoever is told of the new status already
  // finds the user at the table.
  m_Chairs[wChairID] = pIServerUserItem;
  pIServerUserItem->GetTimeInfo()->dwEnterTableTimer = static_cast<DWORD>(win32::Clock().UnixSeconds());
  pIServerUserItem->SetUserStatus(US_SIT, m_wTableID, wChairID);
  if (m_pSink) m_pSink->OnActionUserSitDown(wChairID, pIServerUserItem, false);
  return true;
}

bool CTableFrame::StandUpUser(IServerUserItem* pIServerUserItem) {
  if (pIServerUserItem == nullptr) return false;
  WORD chair = pIServerUserItem->GetChairID();
  // The user's own record and the chair list must agree, otherwise nothing is changed.
  if (pIServerUserItem->GetTableID() != m_wTableID || chair >= m_Chairs.size() || m_Chairs[chair] != pIServerUserItem)
    return false;
  if (m_bGameStarted && (pIServerUserItem->GetUserStatus() == US_PLAYING ||
                         pIServerUserItem->GetUserStatus() == US_OFFLINE)) {
    // The module settles a player who leaves a running game before the chair empties.
    if (m_pSink) m_pSink->OnEventGameConclude(chair, pIServerUserItem, 1);
  }
  // Emptied only after the settlement above, which still needs the player on the chair for
  // WriteUserScore.
  m_Chairs[chair] = nullptr;
  pIServerUserItem->GetTimeInfo()->dwLeaveTableTimer = static_cast<DWORD>(win32::Clock().UnixSeconds());
  pIServerUserItem->SetUserStatus(US_FREE, INVALID_TABLE, INVALID_CHAIR);
  if (m_pSink) m_pSink->OnActionUserStandUp(chair, pIServerUserItem, false);
  // The match sink hears of the departure only if it offers ITableUserAction.
  if (auto* action = QueryInterfaceOf<ITableUserAction>(m_pMatchSink)) action->OnEventUserLeaveTable(chair, pIServerUserItem, 0);
  return true;
}

// Sends the table's state to one seated user, the status before the scene. The user must not be
// null; one who is not on this table's chair is refused.
bool CTableFrame::OnUserGameOption(IServerUserItem* pIServerUserItem) {
  WORD chair = pIServerUserItem->GetChairID();
  if (pIServerUserItem->GetTableID() != m_wTableID || GetTableUserItem(chair) != pIServerUserItem) return false;
  CMD_GF_GameStatus status{m_cbGameStatus, 0};
  m_pHost->SendUserData(pIServerUserItem, MDM_GF_FRAME, SUB_GF_GAME_STATUS, &status, sizeof status);
  if (m_pSink) return m_pSink->OnEventSendGameScene(chair, pIServerUserItem, m_cbGameStatus, true);
  return true;
}

bool CTableFrame::OnUserReady(IServerUserItem* pIServerUserItem) {
  WORD chair = pIServerUserItem->GetChairID();
  if (pIServerUserItem->GetTableID() != m_wTableID || GetTableUserItem(chair) != pIServerUserItem) return false;
  // A repeated ready, or one during a game, is ignored and still counts as handled; false is kept
  // for users who do not sit here.
  if (m_bGameStarted || pIServerUserItem->GetUserStatus() != US_SIT) return true;
  pIServerUserItem->SetUserStatus(US_READY, m_wTableID, chair);
  if (m_pSink) m_pSink->OnActionUserOnReady(chair, pIServerUserItem);
  TryStartGame();
  return true;
}

// Empty chairs do not matter, but one seated user who is not ready holds up the start. With three
// seated and two ready nothing happens; the third ready starts the game.
bool CTableFrame::TryStartGame() {
  WORD seated = 0;
  for (IServerUserItem* user : m_Chairs) {
    if (user == nullptr) continue;
    if (user->GetUserStatus() != US_READY) return false;
    ++seated;
  }
  if (seated < 2) return false;
  return StartTableGame();
}

bool CTableFrame::StartTableGame() {
  if (m_bGameStarted) return false;
  // Set before anyone is told, so a second start from within the calls below is refused. The users
  // are already US_PLAYING when the logic hears of the start.
  m_bGameStarted = true;
  m_cbGameStatus = GAME_STATUS_PLAY;
  m_tGameStart = win32::Clock().UnixSeconds();
  for (WORD i = 0; i < m_Chairs.size(); ++i) {
    if (m_Chairs[i] == nullptr) continue;
    m_Chairs[i]->GetTimeInfo()->dwStartGameTimer = static_cast<DWORD>(m_tGameStart);
    m_Chairs[i]->SetUserStatus(US_PLAYING, m_wTableID, i);
  }
  if (m_pSink) m_pSink->OnEventGameStart();
  if (m_pMatchSink) m_pMatchSink->OnEventGameStart(this, GetChairCount());
  return true;
}

// The logic is told first so that it can settle and conclude the game itself. If it has not done
// so, the table concludes it, so the game is over either way and ConcludeGame takes effect once.
bool CTableFrame::DismissTableGame() {
  if (!m_bGameStarted) return false;
  if (m_pSink) m_pSink->OnEventGameConclude(INVALID_CHAIR, nullptr, 2);
  if (m_bGameStarted) ConcludeGame(GAME_STATUS_FREE);
  return true;
}

bool CTableFrame::ConcludeGame(BYTE cbGameStatus) {
  if (!m_bGameStarted) return false;
  // Cleared first, so a nested or second call returns false and the sinks are not told twice.
  m_bGameStarted = false;
  m_cbGameStatus = cbGameStatus;
  // The end of a game starts each player's wait for the next one (matches read it).
  DWORD now = static_cast<DWORD>(win32::Clock().UnixSeconds());
  for (WORD i = 0; i < m_Chairs.size(); ++i) {
    IServerUserItem* user = m_Chairs[i];
    if (user == nullptr) continue;
    user->GetTimeInfo()->dwEndGameTimer = now;
    // Players must send ready again for the next game. Users in other states keep them.
    if (user->GetUserStatus() == US_PLAYING || user->GetUserStatus() == US_OFFLINE) user->SetUserStatus(US_SIT, m_wTableID, i);
  }
  // The logic is reset only after the states have changed, and the match sink is told last.
  if (m_pSink) m_pSink->RepositionSink();
  if (m_pMatchSink) m_pMatchSink->OnEventGameEnd(this, INVALID_CHAIR, nullptr, cbGameStatus);
  return true;
}

// INVALID_CHAIR addresses everyone at the table and succeeds even when nobody sits there; an empty
// single chair gives false. The results of the sends are not reported.
bool CTableFrame::SendTableMessage(WORD wChairID, WORD wSubCmdID, VOID* pData, WORD wDataSize, WORD wMainCmdID) {
  std::vector<IServerUserItem*> targets;
  if (wChairID == INVALID_CHAIR) {
    for (IServerUserItem* user : m_Chairs)
      if (user != nullptr) targets.push_back(user);
  } else if (IServerUserItem* user = GetTableUserItem(wChairID)) {
    targets.push_back(user);
  } else {
    return false;
  }
  // The receivers were collected beforehand, so a change of the chairs during a send does not
  // disturb this loop.
  for (IServerUserItem* user : targets) m_pHost->SendUserData(user, wMainCmdID, wSubCmdID, pData, wDataSize);
  return true;
}

bool CTableFrame::SendTableData(WORD wChairID, WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  return SendTableMessage(wChairID, wSubCmdID, pData, wDataSize, MDM_GF_GAME);
}

bool CTableFrame::SendUserItemData(IServerUserItem* pIServerUserItem, WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  if (pIServerUserItem == nullptr) return false;
  return m_pHost->SendUserData(pIServerUserItem, MDM_GF_GAME, wSubCmdID, pData, wDataSize);
}

bool CTableFrame::WriteUserScore(WORD wChairID, const tagScoreInfo& ScoreInfo) {
  IServerUserItem* user = GetTableUserItem(wChairID);
  if (user == nullptr || ScoreInfo.lRevenue < 0) return false;
  // Play time counts from the last start, which stays set after the game has ended. Start 1000 and
  // now 1090 give 90 seconds; a clock set back to 995 would give -5 and is written as 0.
  std::int64_t seconds = win32::Clock().UnixSeconds() - m_tGameStart;
  return user->WriteUserScore(ScoreInfo.lScore, 0, ScoreInfo.lRevenue, 0, ScoreInfo.cbType,
                              static_cast<DWORD>(seconds < 0 ? 0 : seconds));
}

bool CTableFrame::OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem) {
  if (pIServerUserItem->GetTableID() != m_wTableID) return false;
  // Without a logic the message is dropped and counts as handled.
  return m_pSink == nullptr || m_pSink->OnGameMessage(wSubCmdID, pData, wDataSize, pIServerUserItem);
}

// Every table owns 256 timer ids, so a logic's own number becomes unique in the room: timer 5 of
// table 3 is IDI_TABLE_FRAME_START + 773. Numbers from 256 up would fall into the next table's
// block and are refused.
bool CTableFrame::SetGameTimer(DWORD dwTimerID, DWORD dwElapse, DWORD dwRepeat, DWORD dwBindParameter) {
  if (dwTimerID >= 256) return false;
  return m_pITimerEngine->SetTimer(IDI_TABLE_FRAME_START + m_wTableID * 256u + dwTimerID, dwElapse, dwRepeat,
                                   dwBindParameter);
}

bool CTableFrame::KillGameTimer(DWORD dwTimerID) {
  if (dwTimerID >= 256) return false;
  return m_pITimerEngine->KillTimer(IDI_TABLE_FRAME_START + m_wTableID * 256u + dwTimerID);
}

// The id is passed on unchanged, so the caller must have taken off the table's offset for the
// logic to recognise the number it set.
bool CTableFrame::OnTimer(DWORD dwTimerID, DWORD dwBindParameter) {
  return m_pSink != nullptr && m_pSink->OnTimerMessage(dwTimerID, dwBindParameter);
}
