/*
 * Runs one dice game at a time for a table frame. OnEventGameStart records who plays and arms the
 * auto-roll timer; rolls then come from players' messages or, when time runs out, from the timer.
 * The last roll, the timer or an early conclusion leads to FinishGame, which settles the scores,
 * announces them and concludes the game. The per-chair arrays carry the state between these calls,
 * and scenes for a running game are filled from them.
 */
#include "CTableFrameSink.h"

#include <cstring>

#include "RoomProtocol.h"
#include "crand.h"

// The per-chair arrays hold DICE_CHAIRS entries and the start loop runs to the frame's chair
// count, so a frame with more chairs is refused.
bool CTableFrameSink::InitializeSink(IUnknownEx* pIUnknownEx) {
  return AttachFrame(pIUnknownEx) && m_pITableFrame->GetChairCount() <= DICE_CHAIRS;
}

void CTableFrameSink::RepositionSink() {
  std::memset(m_cbPlaying, 0, sizeof m_cbPlaying);
  std::memset(m_cbRolled, 0, sizeof m_cbRolled);
  std::memset(m_cbDice, 0, sizeof m_cbDice);
}

// Clearing comes first because FinishGame leaves the last game's rolls in place. Who plays is
// fixed here: later code asks m_cbPlaying, not the seats.
bool CTableFrameSink::OnEventGameStart() {
  RepositionSink();
  CMD_S_GameStart start{};
  start.lCellScore = m_pITableFrame->GetOstrelOption()->lCellScore;
  for (WORD i = 0; i < m_pITableFrame->GetChairCount(); ++i)
    m_cbPlaying[i] = start.cbPlaying[i] = m_pITableFrame->GetTableUserItem(i) != nullptr ? 1 : 0;
  m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_GAME_START, &start, sizeof start);
  m_pITableFrame->SetGameTimer(IDI_AUTO_ROLL, kAutoRollMs, 1, 0);
  return true;
}

// Makes no checks of its own: callers pass a playing chair that has not rolled, or an earlier
// result would be overwritten.
void CTableFrameSink::Roll(WORD wChairID) {
  m_cbRolled[wChairID] = 1;
  m_cbDice[wChairID][0] = static_cast<BYTE>(win32::Random() % 6 + 1);
  m_cbDice[wChairID][1] = static_cast<BYTE>(win32::Random() % 6 + 1);
  CMD_S_Roll roll{wChairID, {m_cbDice[wChairID][0], m_cbDice[wChairID][1]}};
  m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_ROLL, &roll, sizeof roll);
}

bool CTableFrameSink::AllRolled() const {
  for (WORD i = 0; i < DICE_CHAIRS; ++i)
    if (m_cbPlaying[i] && !m_cbRolled[i]) return false;
  return true;
}

// False is for a wrong command or a roll that carries data. The roll that completes the table also
// ends the game within this call.
bool CTableFrameSink::OnGameMessage(WORD wSubCmdID, VOID*, WORD wDataSize, IServerUserItem* pIServerUserItem) {
  if (wSubCmdID != SUB_C_ROLL || wDataSize != 0) return false;
  WORD chair = pIServerUserItem->GetChairID();
  // A roll outside a game, or a second one, is ignored rather than punished.
  if (!m_pITableFrame->IsGameRunning() || chair >= DICE_CHAIRS || !m_cbPlaying[chair] || m_cbRolled[chair]) return true;
  Roll(chair);
  if (AllRolled()) FinishGame(0, INVALID_CHAIR);
  return true;
}

bool CTableFrameSink::OnTimerMessage(DWORD dwTimerID, DWORD) {
  if (dwTimerID != IDI_AUTO_ROLL || !m_pITableFrame->IsGameRunning()) return false;
  // The missing rolls are made and announced first, so FinishGame compares full totals for every
  // player.
  for (WORD i = 0; i < DICE_CHAIRS; ++i)
    if (m_cbPlaying[i] && !m_cbRolled[i]) Roll(i);
  FinishGame(0, INVALID_CHAIR);
  return true;
}

bool CTableFrameSink::OnEventGameConclude(WORD wChairID, IServerUserItem*, BYTE cbReason) {
  if (!m_pITableFrame->IsGameRunning()) return false;
  // The frame's own reason is not used: a valid chair becomes 1 (a player left) and INVALID_CHAIR
  // becomes 2 (dismissed), the codes of CMD_S_GameEnd.
  FinishGame(wChairID == INVALID_CHAIR ? 2 : 1, wChairID);
  return true;
}

// Settles by reason: a leaver pays the others, a full set of rolls is compared, and a dismissed
// game moves no score. Chairs that have not rolled show zero dice in the end message.
void CTableFrameSink::FinishGame(BYTE cbReason, WORD wFleeChair) {
  m_pITableFrame->KillGameTimer(IDI_AUTO_ROLL);
  const SCORE cell = m_pITableFrame->GetOstrelOption()->lCellScore;
  CMD_S_GameEnd end{};
  end.cbReason = cbReason;
  std::memcpy(end.cbDice, m_cbDice, sizeof m_cbDice);
  BYTE type[DICE_CHAIRS] = {};
  WORD players = 0;
  for (WORD i = 0; i < DICE_CHAIRS; ++i) players = static_cast<WORD>(players + m_cbPlaying[i]);
  if (cbReason == 1 && wFleeChair < DICE_CHAIRS && m_cbPlaying[wFleeChair]) {
    // The one who leaves pays each other player the cell score.
    for (WORD i = 0; i < DICE_CHAIRS; ++i) {
      if (!m_cbPlaying[i]) continue;
      // With a cell of 10 and three players, the leaver gets -20 and the other two 10 each, which
      // sums to zero.
      end.lScore[i] = i == wFleeChair ? -cell * (players - 1) : cell;
      type[i] = i == wFleeChair ? SCORE_TYPE_FLEE : SCORE_TYPE_WIN;
    }
  } else if (cbReason == 0) {
    int best = 0;
    for (WORD i = 0; i < DICE_CHAIRS; ++i)
      if (m_cbPlaying[i] && m_cbDice[i][0] + m_cbDice[i][1] > best) best = m_cbDice[i][0] + m_cbDice[i][1];
    WORD winners = 0;
    for (WORD i = 0; i < DICE_CHAIRS; ++i)
      if (m_cbPlaying[i] && m_cbDice[i][0] + m_cbDice[i][1] == best) ++winners;
    // Each loser puts in one cell. With a cell of 10, four players and three tied winners, the pot
    // is 10: the winners get 4, 3 and 3, and the loser -10.
    SCORE pot = cell * (players - winners);
    bool first = true;
    for (WORD i = 0; i < DICE_CHAIRS; ++i) {
      if (!m_cbPlaying[i]) continue;
      // When all totals are equal there is no loser and the pot is 0, so everyone draws with a
      // zero score.
      if (winners == players) {
        type[i] = SCORE_TYPE_DRAW;
      } else if (m_cbDice[i][0] + m_cbDice[i][1] == best) {
        // Ties share the pot; the first winner takes what does not divide.
        end.lScore[i] = pot / winners + (first ? pot % winners : 0);
        first = false;
        type[i] = SCORE_TYPE_WIN;
      } else {
        end.lScore[i] = -cell;
        type[i] = SCORE_TYPE_LOSE;
      }
    }
  }
  for (WORD i = 0; i < DICE_CHAIRS; ++i) {
    // A type still 0 means no result was decided, as in a dismissed game, so nothing is written
    // for that chair.
    if (!m_cbPlaying[i] || type[i] == 0) continue;
    tagScoreInfo score{end.lScore[i], 0, type[i]};
    m_pITableFrame->WriteUserScore(i, score);
  }
  m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_GAME_END, &end, sizeof end);
  m_pITableFrame->ConcludeGame(GAME_STATUS_FREE);
}

bool CTableFrameSink::OnEventSendGameScene(WORD wChairID, IServerUserItem*, BYTE cbGameStatus, bool) {
  LONG cell = m_pITableFrame->GetOstrelOption()->lCellScore;
  if (cbGameStatus == GAME_STATUS_FREE) {
    CMD_S_StatusFree free{cell};
    return m_pITableFrame->SendTableMessage(wChairID, SUB_GF_GAME_SCENE, &free, sizeof free, MDM_GF_FRAME);
  }
  // A client that arrives during a game gets the rolls made so far; chairs yet to roll have zero
  // dice.
  CMD_S_StatusPlay play{};
  play.lCellScore = cell;
  std::memcpy(play.cbPlaying, m_cbPlaying, sizeof m_cbPlaying);
  std::memcpy(play.cbRolled, m_cbRolled, sizeof m_cbRolled);
  std::memcpy(play.cbDice, m_cbDice, sizeof m_cbDice);
  return m_pITableFrame->SendTableMessage(wChairID, SUB_GF_GAME_SCENE, &play, sizeof play, MDM_GF_FRAME);
}
