/*
 * Runs one table's rounds on a single repeating beat: OnTimerMessage counts the phase down and
 * moves it from free to betting to result and back to free. The first player to sit starts the
 * beat, and the last one to stand stops it. Bets are added both to the chair's own array and to
 * m_lTotals, and the two must change together, because Capacity weighs both before it lets a new
 * bet in. EndBetting draws the cell, settles the chairs against the banker, writes the scores and
 * then reports the round. Bets and results stay in the seats through the result phase, so that
 * snapshots can still show them, and StartFree clears the bets.
 */
#include "CTableFrameSink.h"

#include <algorithm>
#include <cstring>

#include "CGameLogic.h"
#include "RoomProtocol.h"
#include "crand.h"
#include "text.h"

unsigned int CTableFrameSink::s_Seed = 1;
BYTE CTableFrameSink::s_FreeSeconds = 5;
BYTE CTableFrameSink::s_BetSeconds = 15;
BYTE CTableFrameSink::s_EndSeconds = 12;

namespace {

constexpr DWORD IDI_BEAT = 1;
constexpr SCORE kSystemBankerCapital = 10000000;  // what the house banks for each round
constexpr std::size_t kHistoryKept = 49;          // one entry stays empty: it ends the list

using Wide = __int128;

}  // namespace

// The lengths are shared by all tables, and each phase reads its own when it starts, so a change
// takes effect from the next phase on. A 0 becomes 1, so clients are never told of a phase of no
// seconds.
void CTableFrameSink::SetScript(BYTE freeSeconds, BYTE betSeconds, BYTE endSeconds) {
  s_FreeSeconds = std::max<BYTE>(freeSeconds, 1);
  s_BetSeconds = std::max<BYTE>(betSeconds, 1);
  s_EndSeconds = std::max<BYTE>(endSeconds, 1);
}

void* CTableFrameSink::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  QUERYINTERFACE(ITableFrameSink, Guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(ITableFrameSink, Guid, dwQueryVer);
  return nullptr;
}

bool CTableFrameSink::InitializeSink(IUnknownEx* pIUnknownEx) {
  m_pITableFrame = QueryInterfaceOf<ITableFrame>(pIUnknownEx);
  return m_pITableFrame != nullptr;
}

void CTableFrameSink::SendAll(WORD sub, const void* data, WORD size) {
  m_pITableFrame->SendTableData(INVALID_CHAIR, sub, const_cast<void*>(data), size);
}

// Areas are numbered from 1, so slot 0 stays out of the sum.
SCORE CTableFrameSink::OwnTotal(WORD chair) const {
  SCORE total = 0;
  for (BYTE a = 1; a <= AREA_COUNT; ++a) total += m_Seats[chair].bets[a];
  return total;
}

// Onlookers get no seat and so can neither bet nor bank. A fresh Seat drops whatever the chair's
// last user left. Only the first sitter starts the beat and a free phase; later ones join the
// phase that is running.
bool CTableFrameSink::OnActionUserSitDown(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) {
  if (bLookonUser || wChairID >= GAME_PLAYER) return true;
  m_Seats[wChairID] = Seat{};
  m_Seats[wChairID].user = pIServerUserItem;
  if (!m_bRunning) {
    m_bRunning = true;
    // On the dispatch thread, whose random source decides the results.
    win32::SeedRandom(s_Seed);
    m_pITableFrame->SetGameTimer(IDI_BEAT, 1000, 0xFFFFFFFF, 0);
    StartFree();
  }
  return true;
}

bool CTableFrameSink::OnActionUserStandUp(WORD wChairID, IServerUserItem* pIServerUserItem, bool bLookonUser) {
  if (bLookonUser || wChairID >= GAME_PLAYER || m_Seats[wChairID].user != pIServerUserItem) return true;
  // Bets of a running betting phase are cancelled; results are written when they fall.
  if (m_cbStatus == GAME_SCENE_BET)
    for (BYTE a = 1; a <= AREA_COUNT; ++a) m_lTotals[a] -= m_Seats[wChairID].bets[a];
  // Must come before the seat is cleared, since SendCancel reads the nickname through the seat's
  // user.
  auto queued = std::find(m_Applicants.begin(), m_Applicants.end(), wChairID);
  if (queued != m_Applicants.end()) {
    SendCancel(wChairID);
    m_Applicants.erase(queued);
  }
  m_Seats[wChairID] = Seat{};
  // If the banker goes in mid-round, the bets of the others stand and the house settles them.
  if (m_wBanker == wChairID) ChangeBanker(NO_BANKER);
  // With nobody left the beat stops, and the totals are cleared here because StartFree will not
  // run until somebody sits down again.
  if (std::none_of(m_Seats.begin(), m_Seats.end(), [](const Seat& s) { return s.user != nullptr; })) {
    m_pITableFrame->KillGameTimer(IDI_BEAT);
    m_bRunning = false;
    m_cbStatus = GAME_SCENE_FREE;
    std::fill(std::begin(m_lTotals), std::end(m_lTotals), 0);
  }
  return true;
}

bool CTableFrameSink::OnTimerMessage(DWORD dwTimerID, DWORD) {
  if (dwTimerID != IDI_BEAT) return false;
  // The beat that reaches 0 also changes the phase, so a phase of 5 seconds lasts exactly five
  // beats.
  if (m_cbSecondsLeft > 0) --m_cbSecondsLeft;
  if (m_cbSecondsLeft > 0) return true;
  switch (m_cbStatus) {
    case GAME_SCENE_FREE: StartBetting(); break;
    case GAME_SCENE_BET: EndBetting(); break;
    default: StartFree(); break;
  }
  return true;
}

// Clears the last round's bets, which had to last through the result phase, and then fills the
// banker's seat. This is the only place that takes from the queue.
void CTableFrameSink::StartFree() {
  m_cbStatus = GAME_SCENE_FREE;
  m_cbSecondsLeft = s_FreeSeconds;
  for (Seat& s : m_Seats) std::fill(std::begin(s.bets), std::end(s.bets), 0);
  std::fill(std::begin(m_lTotals), std::end(m_lTotals), 0);
  // The banker seat changes between rounds only.
  if (m_wBanker != NO_BANKER && m_bBankerLeaves) ChangeBanker(NO_BANKER);
  // A leaving banker with someone waiting causes two change messages: first to the house, then to
  // the front of the queue.
  if (m_wBanker == NO_BANKER && !m_Applicants.empty()) {
    const WORD next = m_Applicants.front();
    m_Applicants.erase(m_Applicants.begin());
    ChangeBanker(next);
  }
  CMD_S_GameFree free{m_cbSecondsLeft};
  SendAll(SUB_S_GAME_FREE, &free, sizeof free);
}

// A chair without a user falls back to the house. The leave request and the last result belong to
// the old banker, so both are reset with every change.
void CTableFrameSink::ChangeBanker(WORD chair) {
  m_wBanker = Seated(chair) ? chair : NO_BANKER;
  m_bBankerLeaves = false;
  m_lBankerResult = 0;
  CMD_S_ChangeBanker change{m_wBanker, m_wBanker == NO_BANKER ? 0 : m_Seats[m_wBanker].user->GetUserScore(), 0};
  SendAll(SUB_S_CHANGE_BANKER, &change, sizeof change);
}

// Each player gets a message of his own because the limit is his own score; no bets are down yet,
// so all of it is free.
void CTableFrameSink::StartBetting() {
  m_cbStatus = GAME_SCENE_BET;
  m_cbSecondsLeft = s_BetSeconds;
  for (WORD chair = 0; chair < GAME_PLAYER; ++chair) {
    if (!Seated(chair)) continue;
    CMD_S_GameStart start{};
    start.lUserLimit = m_Seats[chair].user->GetUserScore();
    start.cbBetSeconds = m_cbSecondsLeft;
    m_pITableFrame->SendTableData(chair, SUB_S_GAME_START, &start, sizeof start);
  }
}

// Takes the smaller of two limits: the player's score less his bets, and what the banker could
// still pay. The sums are done in 128 bits so that totals times multiples cannot overflow, and a
// negative limit becomes 0. The area must already be checked, as it indexes the multiples.
SCORE CTableFrameSink::Capacity(WORD chair, BYTE area) const {
  const Seat& seat = m_Seats[chair];
  const Wide own = OwnTotal(chair);
  const Wide left = Wide(seat.user->GetUserScore()) - own;
  // The banker must be able to pay the worst result after this bet.
  const Wide capital = m_wBanker == NO_BANKER ? kSystemBankerCapital : m_Seats[m_wBanker].user->GetUserScore();
  // Starts at 0, so results in which the banker wins never add to his capital.
  Wide worst = 0;
  for (BYTE kind = 0; kind < RESULT_KINDS; ++kind) {
    BYTE pay[AREA_SLOTS];
    CGameLogic::PayMultiples(kind, pay);
    Wide net = 0;
    // What the banker loses if this kind comes up: a winning area costs its multiple less the
    // stake he keeps, a losing one brings in its stake. With 100 on an area paying 5 and 300 on a
    // losing one, the net is 400 - 300 = 100.
    for (BYTE a = 1; a <= AREA_COUNT; ++a) net += pay[a] > 0 ? Wide(m_lTotals[a]) * (pay[a] - 1) : -Wide(m_lTotals[a]);
    worst = std::max(worst, net);
  }
  BYTE m[AREA_SLOTS];
  CGameLogic::GetWinMultiples(area, 1, m);
  // The new bet is charged on top of the worst result, even if its area loses there, so the
  // estimate errs on the banker's side. The division rounds down.
  const Wide room = m[area] > 0 ? (capital - worst) / m[area] : 0;
  const Wide most = std::min(left, room);
  return most < 0 ? 0 : static_cast<SCORE>(std::min<Wide>(most, INT64_MAX));
}

// False means a malformed message, while a bet the rules refuse returns true without an answer.
// The area is checked before Capacity is called, because it is used there as an index.
bool CTableFrameSink::OnPlaceBet(WORD chair, const void* data, WORD size) {
  if (size != sizeof(CMD_C_PlaceBet)) return false;
  CMD_C_PlaceBet bet;
  std::memcpy(&bet, data, sizeof bet);
  // Refused quietly: the bettor's own tables change only with an accepted bet.
  if (m_cbStatus != GAME_SCENE_BET || chair == m_wBanker || bet.cbArea < 1 || bet.cbArea > AREA_COUNT ||
      bet.lAmount <= 0 || bet.lAmount > Capacity(chair, bet.cbArea))
    return true;
  m_Seats[chair].bets[bet.cbArea] += bet.lAmount;
  m_lTotals[bet.cbArea] += bet.lAmount;
  CMD_S_PlaceBet placed{chair, bet.cbArea, bet.lAmount, 0};
  SendAll(SUB_S_PLACE_BET, &placed, sizeof placed);
  return true;
}

// Allowed only while the chair has no bets in this round. The request holds area 1 at index 0.
bool CTableFrameSink::OnRepeatBets(WORD chair, const void* data, WORD size) {
  if (size != sizeof(CMD_C_RepeatBets)) return false;
  CMD_C_RepeatBets repeat;
  std::memcpy(&repeat, data, sizeof repeat);
  if (m_cbStatus != GAME_SCENE_BET || chair == m_wBanker || OwnTotal(chair) != 0) return true;
  // All or nothing: each amount within what the area can still take.
  SCORE saved[AREA_SLOTS];
  std::memcpy(saved, m_Seats[chair].bets, sizeof saved);
  SCORE savedTotals[AREA_SLOTS];
  std::memcpy(savedTotals, m_lTotals, sizeof savedTotals);
  // Each amount is booked before the next is checked, so that Capacity counts the earlier ones.
  // With a score of 1000, amounts of 600 and 600 fail at the second, where at most 400 is left,
  // and the first is undone from the saved copies.
  for (BYTE a = 1; a <= AREA_COUNT; ++a) {
    const SCORE amount = repeat.lAmount[a - 1];
    if (amount == 0) continue;
    if (amount < 0 || amount > Capacity(chair, a)) {
      std::memcpy(m_Seats[chair].bets, saved, sizeof saved);
      std::memcpy(m_lTotals, savedTotals, sizeof savedTotals);
      return true;
    }
    m_Seats[chair].bets[a] += amount;
    m_lTotals[a] += amount;
  }
  CMD_S_RepeatBets answer{};
  answer.wChairID = chair;
  std::memcpy(answer.lAmount, repeat.lAmount, sizeof answer.lAmount);
  SendAll(SUB_S_REPEAT_BETS, &answer, sizeof answer);
  return true;
}

// The status changes first, so no bet can enter a round being settled. All results are worked out
// before any score is written, since the banker's is the negated sum of the others.
void CTableFrameSink::EndBetting() {
  m_cbStatus = GAME_SCENE_END;
  m_cbSecondsLeft = s_EndSeconds;
  const BYTE start = m_cbLightCell;
  const BYTE cell = static_cast<BYTE>(win32::Random() % RING_CELLS);
  const BYTE kind = CGameLogic::CellKind(cell);
  // Two full laps plus the way forward from the old cell to the new one. Adding RING_CELLS keeps
  // the difference from going negative: from cell 5 to cell 2 the last part is RING_CELLS - 3. The
  // whole must fit in a BYTE.
  const BYTE run = static_cast<BYTE>(2 * RING_CELLS + (cell + RING_CELLS - start) % RING_CELLS);
  m_cbLightCell = cell;

  // Settle: every bettor against the banker (the house when nobody sits there).
  SCORE bankerResult = 0;
  for (WORD chair = 0; chair < GAME_PLAYER; ++chair) {
    Seat& seat = m_Seats[chair];
    seat.result = 0;
    if (seat.user == nullptr || chair == m_wBanker || OwnTotal(chair) == 0) continue;
    seat.result = CGameLogic::PlayerResult(kind, seat.bets);
    bankerResult -= seat.result;
  }
  m_lBankerResult = bankerResult;
  if (m_wBanker != NO_BANKER) m_Seats[m_wBanker].result = bankerResult;
  // Chairs without a stake in the round, and results of exactly 0, write no score.
  for (WORD chair = 0; chair < GAME_PLAYER; ++chair) {
    const Seat& seat = m_Seats[chair];
    if (seat.user == nullptr || (OwnTotal(chair) == 0 && chair != m_wBanker) || seat.result == 0) continue;
    tagScoreInfo info{seat.result, 0, seat.result > 0 ? SCORE_TYPE_WIN : SCORE_TYPE_LOSE};
    m_pITableFrame->WriteUserScore(chair, info);
  }
  const SCORE bankerScore = m_wBanker == NO_BANKER ? kSystemBankerCapital : m_Seats[m_wBanker].user->GetUserScore();
  // Kind 4 blinks area 4 and kind 13 blinks area 1; a kind such as 0, which has no area, gets the
  // low byte of NO_BANKER.
  m_LastResult.cbBlinkArea = kind >= 1 && kind <= AREA_COUNT ? kind : (kind == 13 ? 1 : NO_BANKER & 0xFF);
  m_LastResult.cbFinalCell = cell;
  m_LastResult.cbStartCell = start;
  m_LastResult.cbResultKind = kind;

  for (WORD chair = 0; chair < GAME_PLAYER; ++chair) {
    const Seat& seat = m_Seats[chair];
    if (seat.user == nullptr) continue;
    CMD_S_GameEnd end{};
    end.cbEndSeconds = m_cbSecondsLeft;
    end.cbRunLength = run;
    end.cbBlinkArea = m_LastResult.cbBlinkArea;
    end.cbFinalCell = cell;
    end.cbStartCell = start;
    end.cbResultKind = kind;
    end.lBankerResult = bankerResult;
    end.lBankerScore = bankerScore;
    end.lOwnResult = seat.result;
    for (BYTE a = 1; a <= AREA_COUNT; ++a) end.lOwnBets[a - 1] = seat.bets[a];
    CopyText(end.szName, seat.user->GetNickName());
    m_pITableFrame->SendTableData(chair, SUB_S_GAME_END, &end, sizeof end);
  }

  // The oldest entry goes before the new one comes in, so the list never grows past kHistoryKept.
  if (m_History.size() == kHistoryKept) m_History.pop_front();
  m_History.push_back(kind);
  CMD_S_GameRecord record{};
  // The offset tells a used entry from an empty one: kind 5 is sent as 105, while unused entries
  // stay 0.
  for (std::size_t i = 0; i < m_History.size(); ++i) record.cbHistory[i] = static_cast<BYTE>(100 + m_History[i]);
  record.cbBoardKind = kind;
  if (m_wBanker != NO_BANKER)
    CopyText(record.szBankerName, m_Seats[m_wBanker].user->GetNickName());
  else
    CopyText(record.szBankerName, u"系统守擂");
  record.lBankerResult = bankerResult;
  std::vector<WORD> winners;
  for (WORD chair = 0; chair < GAME_PLAYER; ++chair)
    if (m_Seats[chair].user && chair != m_wBanker && m_Seats[chair].result > 0) winners.push_back(chair);
  // Winners are gathered in chair order and the sort is stable, so equal results keep the lower
  // chair first.
  std::stable_sort(winners.begin(), winners.end(),
                   [this](WORD a, WORD b) { return m_Seats[a].result > m_Seats[b].result; });
  record.cbBoardRows = static_cast<BYTE>(std::min<std::size_t>(winners.size(), BOARD_ROWS));
  for (BYTE r = 0; r < record.cbBoardRows; ++r) {
    CopyText(record.Winners[r].szName, m_Seats[winners[r]].user->GetNickName());
    record.Winners[r].lScore = m_Seats[winners[r]].result;
  }
  SendAll(SUB_S_GAME_RECORD, &record, sizeof record);
}

// A chair can wait only once, and the sitting banker cannot queue. Joining the queue is allowed in
// any phase.
bool CTableFrameSink::OnApplyBanker(WORD chair) {
  if (chair == m_wBanker || std::find(m_Applicants.begin(), m_Applicants.end(), chair) != m_Applicants.end())
    return true;
  m_Applicants.push_back(chair);
  CMD_S_ApplyBanker apply{chair};
  SendAll(SUB_S_APPLY_BANKER, &apply, sizeof apply);
  return true;
}

// The chair must still have its user.
void CTableFrameSink::SendCancel(WORD chair) {
  CMD_S_CancelBanker cancel{};
  CopyText(cancel.szNickName, m_Seats[chair].user->GetNickName());
  SendAll(SUB_S_CANCEL_BANKER, &cancel, sizeof cancel);
}

// A waiting chair leaves the queue at once. A banker who gives up in the free phase hands the
// coming round to the house, even if others are waiting, because the queue is next read in
// StartFree.
bool CTableFrameSink::OnCancelBanker(WORD chair) {
  auto queued = std::find(m_Applicants.begin(), m_Applicants.end(), chair);
  if (queued != m_Applicants.end()) {
    m_Applicants.erase(queued);
    SendCancel(chair);
  } else if (chair == m_wBanker) {
    if (m_cbStatus == GAME_SCENE_FREE)
      ChangeBanker(NO_BANKER);
    else
      m_bBankerLeaves = true;  // after this round
  }
  return true;
}

// The answer only echoes the request's bytes; nothing at the table changes. The size is checked
// before the rights, so a malformed request fails for everyone.
bool CTableFrameSink::OnAdminRequest(IServerUserItem* user, const void* data, WORD size) {
  if (size != sizeof(CMD_C_AdminRequest)) return false;
  // Only users with master rights; others are not answered.
  if (user->GetMasterRight() == 0) return true;
  CMD_S_AdminResult answer;
  std::memcpy(answer.cbData, data, sizeof answer.cbData);
  m_pITableFrame->SendTableData(user->GetChairID(), SUB_S_ADMIN_RESULT, &answer, sizeof answer);
  return true;
}

bool CTableFrameSink::OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem) {
  if (pIServerUserItem == nullptr) return false;
  const WORD chair = pIServerUserItem->GetChairID();
  // The sender must be the very user in the seat, which shuts out onlookers, who are never entered
  // there.
  if (!Seated(chair) || m_Seats[chair].user != pIServerUserItem) return false;
  switch (wSubCmdID) {
    case SUB_C_PLACE_BET: return OnPlaceBet(chair, pData, wDataSize);
    // Accepted if it has its one byte, and otherwise ignored.
    case SUB_C_REQUEST_FOUR: return wDataSize == 1;
    case SUB_C_REPEAT_BETS: return OnRepeatBets(chair, pData, wDataSize);
    case SUB_C_APPLY_BANKER: return wDataSize == 0 && OnApplyBanker(chair);
    case SUB_C_CANCEL_BANKER: return wDataSize == 0 && OnCancelBanker(chair);
    case SUB_C_ADMIN_REQUEST: return OnAdminRequest(pIServerUserItem, pData, wDataSize);
    default: return false;
  }
}

// Sends one of two records: a short one for the free phase, and one with the bets for the betting
// and result phases.
bool CTableFrameSink::OnEventSendGameScene(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE, bool) {
  if (wChairID >= GAME_PLAYER) return false;
  const Seat& seat = m_Seats[wChairID];
  const SCORE userScore = pIServerUserItem ? pIServerUserItem->GetUserScore() : 0;
  const SCORE bankerScore = m_wBanker == NO_BANKER ? kSystemBankerCapital : m_Seats[m_wBanker].user->GetUserScore();
  if (m_cbStatus == GAME_SCENE_FREE) {
    CMD_S_StatusFree s{};
    s.cbFreeSeconds = m_cbSecondsLeft;
    s.lUserLimit = userScore;
    s.cbLightCell = m_cbLightCell;
    s.lAreaLimit = kSystemBankerCapital;
    s.wBankerChair = m_wBanker;
    s.lBankerResult = m_lBankerResult;
    s.lBankerScore = bankerScore;
    s.cbSystemBanker = m_wBanker == NO_BANKER ? 1 : 0;
    return m_pITableFrame->SendTableMessage(wChairID, SUB_GF_GAME_SCENE, &s, sizeof s, MDM_GF_FRAME);
  }
  CMD_S_StatusPlay s{};
  // These arrays keep slot 0, so area 5 is at index 5, whereas lOwnBets in CMD_S_GameEnd has it at
  // index 4.
  std::memcpy(s.lAllBets, m_lTotals, sizeof s.lAllBets);
  std::memcpy(s.lOwnBets, seat.bets, sizeof s.lOwnBets);
  s.lUserLimit = userScore;
  s.lAreaLimit = kSystemBankerCapital;
  s.wBankerChair = m_wBanker;
  s.lBankerScore = bankerScore;
  s.cbSystemBanker = m_wBanker == NO_BANKER ? 1 : 0;
  s.cbSecondsLeft = m_cbSecondsLeft;
  s.cbStatus = m_cbStatus;
  if (m_cbStatus == GAME_SCENE_END) {
    // No run is left to play: the light stands on the final cell for someone who joins late.
    s.cbRunLength = 0;
    s.cbBlinkArea = m_LastResult.cbBlinkArea;
    s.cbFinalCell = m_LastResult.cbFinalCell;
    s.cbStartCell = m_LastResult.cbStartCell;
    s.cbResultKind = m_LastResult.cbResultKind;
    s.lOwnResult = seat.result;
  }
  return m_pITableFrame->SendTableMessage(wChairID, SUB_GF_GAME_SCENE, &s, sizeof s, MDM_GF_FRAME);
}
