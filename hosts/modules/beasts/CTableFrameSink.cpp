/*
 * Runs one beasts table as a loop of three timed phases, free, betting and end, where each phase
 * sets the timer that starts the next. The first user to sit down starts the loop. Bets gather per
 * chair and per area while betting is open, are settled when it closes, and are wiped at the next
 * free phase, which is also when a waiting applicant can take the banker's seat. InitializeSink
 * must succeed first, because it attaches the frame and sizes the per-chair lists that the other
 * methods index.
 */
#include "CTableFrameSink.h"

#include <algorithm>
#include <cstring>

#include "CBetAreas.h"
#include "CGameLogic.h"
#include "clock.h"
#include "RoomProtocol.h"
#include "crand.h"
#include "text.h"

namespace {

// Copies the bytes out instead of casting the pointer, since a message buffer need not be aligned
// for T. The caller must have checked the size, and T must be trivially copyable.
template <typename T>
T Read(const void* data) {
  T record;
  std::memcpy(&record, data, sizeof(T));
  return record;
}

// Here units counts the closing zero too, so a field of 32 keeps at most 31 characters. The field
// is cleared first, which ends the text and leaves no stale bytes behind it; a null text gives an
// empty field.
void CopyWire(void* field, const WCHAR* text, std::size_t units) {
  std::u16string value(text ? text : u"");
  if (value.size() >= units) value.resize(units - 1);
  std::memset(field, 0, units * sizeof(WCHAR));
  std::memcpy(field, value.data(), value.size() * sizeof(WCHAR));
}

}  // namespace

bool CTableFrameSink::InitializeSink(IUnknownEx* pIUnknownEx) {
  if (!AttachFrame(pIUnknownEx)) return false;
  // The size of m_lUserBet is the bound that later chair checks use, so both lists must have the
  // same length.
  m_lUserBet.assign(ChairCount(), {});
  m_lEndUserScore.assign(ChairCount(), 0);
  return true;
}

WORD CTableFrameSink::ChairCount() const { return std::min<WORD>(m_pITableFrame->GetChairCount(), BEASTS_PLAYERS); }

// Areas count from 1, so slot 0 is skipped. A chair outside the table has a sum of 0.
LONGLONG CTableFrameSink::SumBets(WORD chair) const {
  LONGLONG sum = 0;
  if (chair < m_lUserBet.size())
    for (int a = 1; a <= AREA_COUNT; ++a) sum += m_lUserBet[chair][a];
  return sum;
}

void CTableFrameSink::StartPhase(BYTE seconds) {
  m_dwPhaseStart = GetTickCount();
  m_cbPhaseSeconds = seconds;
}

BYTE CTableFrameSink::SecondsLeft() const {
  const DWORD length = m_cbPhaseSeconds * 1000u;
  const DWORD elapsed = GetTickCount() - m_dwPhaseStart;  // exact across the tick's wrap
  // Rounds up, so a phase shows 0 only once it is over: 14001 ms into a 15 second phase 999 ms
  // remain, and (999 + 999) / 1000 gives 1.
  return elapsed >= length ? 0 : static_cast<BYTE>((length - elapsed + 999) / 1000);
}

bool CTableFrameSink::OnActionUserSitDown(WORD, IServerUserItem*, bool) {
  // Only the first sitter starts the loop. A second StartFree in mid-game would wipe the bets on
  // the table.
  if (!m_bRunning) {
    m_bRunning = true;
    StartFree();
  }
  return true;
}

bool CTableFrameSink::OnActionUserStandUp(WORD wChairID, IServerUserItem* user, bool) {
  if (wChairID >= m_lUserBet.size() || user == nullptr) return true;
  // Bets not yet settled are lost to the table.
  LONGLONG stake = SumBets(wChairID);
  // The stake is charged only while betting is open. In the end phase m_lUserBet still holds the
  // bets, but EndGame has already settled them, and charging again would take them twice.
  if (m_cbStatus == GS_BEASTS_BET && stake > 0) user->WriteUserScore(-stake, 0, 0, 0, SCORE_TYPE_LOSE, 0);
  // Cleared so that EndGame does not settle these bets for whoever sits on this chair by then.
  m_lUserBet[wChairID] = {};
  auto queued = std::find(m_Applicants.begin(), m_Applicants.end(), wChairID);
  if (queued != m_Applicants.end()) {
    m_Applicants.erase(queued);
    SendCancel(user);
  }
  if (wChairID == m_wBanker) ChangeBanker(NO_BANKER);
  return true;
}

// Starts the new banker's record from zero and tells the table. NO_BANKER empties the seat, with a
// score of 0.
void CTableFrameSink::ChangeBanker(WORD chair) {
  m_wBanker = chair;
  m_wBankerTime = 0;
  m_lBankerWin = 0;
  m_bBankerLeaving = false;
  IServerUserItem* banker = chair != NO_BANKER ? m_pITableFrame->GetTableUserItem(chair) : nullptr;
  m_lBankerScore = banker ? banker->GetUserScore() : 0;
  CMD_S_ChangeBanker change{chair, m_lBankerScore};
  m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_CHANGE_BANKER, &change, sizeof change);
}

void CTableFrameSink::SendCancel(IServerUserItem* user) {
  CMD_S_CancelBanker cancel{};
  CopyWire(cancel.szCancelUser, user->GetNickName(), 32);
  m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_CANCEL_BANKER, &cancel, sizeof cancel);
}

void CTableFrameSink::StartFree() {
  m_cbStatus = GS_BEASTS_FREE;
  m_pITableFrame->SetGameStatus(GS_BEASTS_FREE);
  for (auto& bets : m_lUserBet) bets = {};
  std::fill(std::begin(m_lAllBet), std::end(m_lAllBet), 0);
  // The seat passes on when its banker asked to leave or can no longer carry it.
  IServerUserItem* banker = m_wBanker != NO_BANKER ? m_pITableFrame->GetTableUserItem(m_wBanker) : nullptr;
  bool seatFreed = false;
  if (m_wBanker != NO_BANKER && (m_bBankerLeaving || banker == nullptr ||
                                 banker->GetUserScore() < m_Rules.lApplyBankerCondition)) {
    if (banker) SendCancel(banker);
    // Set directly and not through ChangeBanker, so that a handover sends one change with the new
    // banker and not an empty seat first. If no applicant qualifies, seatFreed makes the call
    // after the loop announce the empty seat.
    m_wBanker = NO_BANKER;
    seatFreed = true;
  }
  if (m_wBanker == NO_BANKER) {
    // Takes applicants in order of asking and checks their score again, as it may have dropped
    // since. With a condition of 10000000 and a queue of 9000000 and 12000000, the first is
    // cancelled and the second gets the seat. Applicants no longer at the table are dropped
    // without a message.
    while (!m_Applicants.empty()) {
      WORD next = m_Applicants.front();
      m_Applicants.erase(m_Applicants.begin());
      IServerUserItem* user = m_pITableFrame->GetTableUserItem(next);
      if (user && user->GetUserScore() >= m_Rules.lApplyBankerCondition) {
        ChangeBanker(next);
        seatFreed = false;
        break;
      }
      if (user) SendCancel(user);
    }
  }
  if (seatFreed) ChangeBanker(NO_BANKER);
  CMD_S_GameFree free{};
  free.cbTimeLeave = m_Rules.cbFreeSeconds;
  m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_GAME_FREE, &free, sizeof free);
  StartPhase(m_Rules.cbFreeSeconds);
  // The phase lengths are kept in seconds and the timer is given milliseconds.
  m_pITableFrame->SetGameTimer(IDI_FREE_END, m_Rules.cbFreeSeconds * 1000u, 1, 0);
}

void CTableFrameSink::StartBetting() {
  m_cbStatus = GS_BEASTS_BET;
  m_pITableFrame->SetGameStatus(GS_BEASTS_BET);
  IServerUserItem* banker = m_wBanker != NO_BANKER ? m_pITableFrame->GetTableUserItem(m_wBanker) : nullptr;
  // Taken once as betting opens; the bets of this phase are checked against this figure.
  m_lBankerScore = banker ? banker->GetUserScore() : 0;
  // The phase still runs its full time without a banker, but OnPlaceBet then refuses each bet.
  if (banker == nullptr && !m_Rules.bEnableSysBanker)
    m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_WAIT_BANKER, nullptr, 0);
  // Sent chair by chair, because each user gets their own score as the maximum.
  for (WORD chair = 0; chair < ChairCount(); ++chair) {
    IServerUserItem* user = m_pITableFrame->GetTableUserItem(chair);
    if (user == nullptr) continue;
    CMD_S_GameStart start{};
    start.wBankerUser = m_wBanker;
    start.lBankerScore = m_lBankerScore;
    start.lUserMaxScore = user->GetUserScore();
    start.cbTimeLeave = m_Rules.cbBetSeconds;
    m_pITableFrame->SendTableData(chair, SUB_S_GAME_START, &start, sizeof start);
  }
  StartPhase(m_Rules.cbBetSeconds);
  m_pITableFrame->SetGameTimer(IDI_BET_END, m_Rules.cbBetSeconds * 1000u, 1, 0);
}

void CTableFrameSink::EndGame() {
  m_cbStatus = GS_BEASTS_END;
  m_pITableFrame->SetGameStatus(GS_BEASTS_END);
  // Cells run from 1 to CELL_COUNT, which leaves 0 free to mean that no cell was set. A set cell
  // serves for one game and is cleared right after.
  m_cbResultCell = m_cbForcedCell != 0 ? m_cbForcedCell : static_cast<BYTE>(win32::Random() % CELL_COUNT + 1);
  m_cbForcedCell = 0;
  BYTE winner = CGameLogic::GetCellArea(m_cbResultCell);
  LONGLONG multiple = CGameLogic::GetAreaMultiple(winner);
  // A winning bet comes back times its multiple; every other bet goes to the banker.
  LONGLONG bankerScore = 0;
  for (WORD chair = 0; chair < ChairCount(); ++chair) {
    LONGLONG stake = SumBets(chair);
    // The score is net of the whole stake. With 100 on the winning area at a multiple of 5 and 50
    // elsewhere, the stake is 150 and the score 500 - 150 = 350; if both bets lose it is -150.
    LONGLONG score = stake > 0 ? m_lUserBet[chair][winner] * multiple - stake : 0;
    m_lEndUserScore[chair] = score;
    // The banker's result mirrors the players': the 350 won above costs the banker 350.
    bankerScore -= score;
    IServerUserItem* user = m_pITableFrame->GetTableUserItem(chair);
    // The banker's chair is left out because its result is written once, after the loop, when the
    // sum is complete.
    if (user && stake > 0 && chair != m_wBanker)
      m_pITableFrame->WriteUserScore(chair, tagScoreInfo{score, 0, score >= 0 ? SCORE_TYPE_WIN : SCORE_TYPE_LOSE});
  }
  IServerUserItem* banker = m_wBanker != NO_BANKER ? m_pITableFrame->GetTableUserItem(m_wBanker) : nullptr;
  // Without a banker in the seat the sum is still reported to the players, but written to nobody.
  if (banker) {
    m_pITableFrame->WriteUserScore(m_wBanker,
                                   tagScoreInfo{bankerScore, 0, bankerScore >= 0 ? SCORE_TYPE_WIN : SCORE_TYPE_LOSE});
    ++m_wBankerTime;
    m_lBankerWin += bankerScore;
  }
  m_lEndBankerScore = bankerScore;
  // Keeps the latest 65 results, dropping the oldest first.
  m_History.push_back(m_cbResultCell);
  while (m_History.size() > 65) m_History.pop_front();
  for (WORD chair = 0; chair < ChairCount(); ++chair) {
    if (m_pITableFrame->GetTableUserItem(chair) == nullptr) continue;
    CMD_S_GameEnd end{};
    end.cbTimeLeave = m_Rules.cbEndSeconds;
    end.cbResultCell = m_cbResultCell;
    end.lBankerScore = bankerScore;
    end.lBankerTotallScore = m_lBankerWin;
    // Asked for after the scores were written above, unlike m_lBankerScore, which dates from the
    // start of betting.
    end.lBankerCurScore = banker ? banker->GetUserScore() : 0;
    end.nBankerTime = m_wBankerTime;
    end.lUserScore = chair == m_wBanker ? bankerScore : m_lEndUserScore[chair];
    // The gross amount that comes back, stake included: 500 in the case above, where lUserScore is
    // 350.
    end.lUserReturnScore = m_lUserBet[chair][winner] * multiple;
    m_pITableFrame->SendTableData(chair, SUB_S_GAME_END, &end, sizeof end);
  }
  StartPhase(m_Rules.cbEndSeconds);
  m_pITableFrame->SetGameTimer(IDI_RESULT_END, m_Rules.cbEndSeconds * 1000u, 1, 0);
}

bool CTableFrameSink::OnTimerMessage(DWORD dwTimerID, DWORD) {
  switch (dwTimerID) {
    case IDI_FREE_END: StartBetting(); return true;
    case IDI_BET_END: EndGame(); return true;
    case IDI_RESULT_END: StartFree(); return true;
    default: return false;
  }
}

// False marks a message as not acceptable: an unknown command, a wrong size or no user. Applying
// and cancelling carry no data, so any size but 0 is refused.
bool CTableFrameSink::OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* user) {
  if (user == nullptr) return false;
  switch (wSubCmdID) {
    case SUB_C_PLACE_JETTON: return OnPlaceBet(pData, wDataSize, user);
    case SUB_C_APPLY_BANKER:
      if (wDataSize != 0) return false;
      OnApplyBanker(user);
      return true;
    case SUB_C_CANCEL_BANKER:
      if (wDataSize != 0) return false;
      OnCancelBanker(user);
      return true;
    case SUB_C_ADMIN_CONTROL:
    case SUB_C_ADMIN_OTHER: return OnAdmin(wSubCmdID, pData, wDataSize, user);
    default: return false;
  }
}

bool CTableFrameSink::OnPlaceBet(const void* data, WORD size, IServerUserItem* user) {
  if (size != sizeof(CMD_C_PlaceJetton) || data == nullptr) return false;
  auto bet = Read<CMD_C_PlaceJetton>(data);
  WORD chair = user->GetChairID();
  if (chair >= m_lUserBet.size()) return false;
  // Filled anew for each bet from the table's own sums and scores, all of which must be set before
  // ChipFits is asked.
  CBetAreas areas;
  for (BYTE a = 1; a <= AREA_COUNT; ++a) {
    areas.AddAreaTotal(a, m_lAllBet[a]);
    areas.SetMyAreaBet(a, m_lUserBet[chair][a]);
  }
  areas.SetUserLimitScore(user->GetUserScore());
  areas.SetAreaLimitScore(m_Rules.lAreaLimit);
  bool hasBanker = m_wBanker != NO_BANKER;
  areas.SetBanker(hasBanker, m_lBankerScore);
  bool allowed = m_cbStatus == GS_BEASTS_BET && chair != m_wBanker && (hasBanker || m_Rules.bEnableSysBanker) &&
                 areas.ChipFits(bet.cbJettonArea, bet.lJettonScore);
  // A refused bet is still a well-formed message, so the result is true, and only the bettor hears
  // of it. An area outside the range is reported as 1, so the reply always names a real area.
  if (!allowed) {
    CMD_S_PlaceJettonFail fail{};
    fail.wPlaceUser = chair;
    fail.cbJettonArea = bet.cbJettonArea >= 1 && bet.cbJettonArea <= AREA_COUNT ? bet.cbJettonArea : 1;
    fail.lPlaceScore = bet.lJettonScore;
    m_pITableFrame->SendTableData(chair, SUB_S_PLACE_JETTON_FAIL, &fail, sizeof fail);
    return true;
  }
  // Both sums must grow together: the area's total counts towards the limit, and the chair's own
  // bets are what EndGame settles.
  m_lAllBet[bet.cbJettonArea] += bet.lJettonScore;
  m_lUserBet[chair][bet.cbJettonArea] += bet.lJettonScore;
  CMD_S_PlaceJetton placed{chair, bet.cbJettonArea, bet.lJettonScore, static_cast<BYTE>(user->IsAndroidUser() ? 1 : 0)};
  m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_PLACE_JETTON, &placed, sizeof placed);
  return true;
}

void CTableFrameSink::OnApplyBanker(IServerUserItem* user) {
  WORD chair = user->GetChairID();
  // Requests from the banker, from users below the condition and from those already queued are
  // ignored without a reply. A chair is thus in the queue at most once, which the single erase on
  // leaving or cancelling relies on.
  if (chair == m_wBanker || user->GetUserScore() < m_Rules.lApplyBankerCondition) return;
  if (std::find(m_Applicants.begin(), m_Applicants.end(), chair) != m_Applicants.end()) return;
  m_Applicants.push_back(chair);
  CMD_S_ApplyBanker apply{chair};
  m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_APPLY_BANKER, &apply, sizeof apply);
}

// An applicant can leave the queue in any phase. The banker can step down at once only in the free
// phase, when no bets are open; otherwise the wish is noted and StartFree acts on it.
void CTableFrameSink::OnCancelBanker(IServerUserItem* user) {
  WORD chair = user->GetChairID();
  auto queued = std::find(m_Applicants.begin(), m_Applicants.end(), chair);
  if (queued != m_Applicants.end()) {
    m_Applicants.erase(queued);
    SendCancel(user);
    return;
  }
  if (chair != m_wBanker) return;
  if (m_cbStatus == GS_BEASTS_FREE) {
    SendCancel(user);
    // The queue is not looked at here, so the seat stays empty until the next StartFree.
    ChangeBanker(NO_BANKER);
  } else {
    m_bBankerLeaving = true;  // after this game
  }
}

bool CTableFrameSink::OnAdmin(WORD sub, const void* data, WORD size, IServerUserItem* user) {
  if (size != sizeof(CMD_AdminRecord) || data == nullptr) return false;
  // The right is the server's to check: requests of anyone else change nothing.
  if (user->GetMasterRight() == 0) return true;
  auto request = Read<CMD_AdminRecord>(data);
  CMD_AdminRecord answer = request;
  if (sub == SUB_C_ADMIN_CONTROL) {
    BYTE cell = request.cbData[3];
    // A cell of 0 or one above CELL_COUNT takes back an earlier setting.
    m_cbForcedCell = cell <= CELL_COUNT ? cell : 0;
    m_pITableFrame->SendUserItemData(user, SUB_S_ADMIN_RESULT, &answer, sizeof answer);
  } else {
    // The other request answers with the same record, its data cleared but for the cell now set,
    // which is 0 if there is none or it has been used.
    std::memset(answer.cbData, 0, sizeof answer.cbData);
    answer.cbData[3] = m_cbForcedCell;
    m_pITableFrame->SendUserItemData(user, SUB_S_ADMIN_ANSWER, &answer, sizeof answer);
  }
  return true;
}

bool CTableFrameSink::OnEventSendGameScene(WORD wChairID, IServerUserItem* user, BYTE, bool) {
  if (wChairID >= m_lUserBet.size()) return false;
  // The name is left empty when the frame has no options to give.
  const WCHAR* room = m_pITableFrame->GetOstrelOption() ? m_pITableFrame->GetOstrelOption()->szServerName : u"";
  bool sent;
  // The free phase has a scene record of its own; betting and end share the other, told apart by
  // cbGameStatus.
  if (m_cbStatus == GS_BEASTS_FREE) {
    CMD_S_StatusFree scene{};
    scene.cbTimeLeave = SecondsLeft();
    scene.lUserMaxScore = user ? user->GetUserScore() : 0;
    scene.wBankerUser = m_wBanker;
    scene.cbBankerTime = m_wBankerTime;
    scene.lBankerWinScore = m_lBankerWin;
    scene.lBankerScore = m_lBankerScore;
    scene.bEnableSysBanker = m_Rules.bEnableSysBanker;
    scene.lApplyBankerCondition = m_Rules.lApplyBankerCondition;
    scene.lAreaLimitScore = m_Rules.lAreaLimit;
    CopyWire(scene.szGameRoomName, room, 257);
    sent = m_pITableFrame->SendTableMessage(wChairID, SUB_GF_GAME_SCENE, &scene, sizeof scene, MDM_GF_FRAME);
  } else {
    CMD_S_StatusPlay scene{};
    for (int a = 1; a <= AREA_COUNT; ++a) {
      scene.lAllJettonScore[a] = m_lAllBet[a];
      scene.lUserJettonScore[a] = m_lUserBet[wChairID][a];
    }
    scene.lUserMaxScore = user ? user->GetUserScore() : 0;
    scene.lApplyBankerCondition = m_Rules.lApplyBankerCondition;
    scene.lAreaLimitScore = m_Rules.lAreaLimit;
    // The result is filled in only in the end phase; while betting is open the client gets 0.
    scene.cbResultCell = m_cbStatus == GS_BEASTS_END ? m_cbResultCell : 0;
    scene.wBankerUser = m_wBanker;
    scene.cbBankerTime = m_wBankerTime;
    scene.lBankerWinScore = m_lBankerWin;
    scene.lBankerScore = m_lBankerScore;
    scene.bEnableSysBanker = m_Rules.bEnableSysBanker;
    if (m_cbStatus == GS_BEASTS_END) {
      scene.lEndBankerScore = m_lEndBankerScore;
      scene.lEndUserScore = m_lEndUserScore[wChairID];
    }
    scene.cbTimeLeave = SecondsLeft();
    scene.cbGameStatus = m_cbStatus;
    CopyWire(scene.szGameRoomName, room, 257);
    sent = m_pITableFrame->SendTableMessage(wChairID, SUB_GF_GAME_SCENE, &scene, sizeof scene, MDM_GF_FRAME);
  }
  // A player who comes (back) sees the past results and the queue.
  if (!m_History.empty()) {
    // Copied to a vector because the message needs its bytes in one block. At most 65 entries are
    // kept, so the count fits a WORD.
    std::vector<BYTE> history(m_History.begin(), m_History.end());
    m_pITableFrame->SendTableData(wChairID, SUB_S_SEND_RECORD, history.data(), static_cast<WORD>(history.size()));
  }
  // Sent in queue order, so the client can rebuild the same order. The method's result speaks for
  // the scene alone, not for these messages.
  for (WORD applicant : m_Applicants) {
    CMD_S_ApplyBanker apply{applicant};
    m_pITableFrame->SendTableData(wChairID, SUB_S_APPLY_BANKER, &apply, sizeof apply);
  }
  return sent;
}
