/*
 * Runs one table's game from the frame's events and the players' packets. OnEventGameStart resets
 * the state and starts the one-second clock; OnGameMessage checks each packet's size and passes it
 * on; wins, draws, surrenders, timeouts and departures all end in FinishGame, which writes the
 * scores and concludes the game. A fee takes its own path beside the moves: OnPayTuition makes it
 * pending, OnPayCode confirms it, EndPendingFee adds it to m_lTuition, and FinishGame moves the
 * money. The colour of a chair is not stored but follows from m_wBlackChair.
 */
#include "CTableFrameSink.h"

#include <cstring>

#include "ITimerEngine.h"
#include "RoomProtocol.h"
#include "text.h"

bool CTableFrameSink::InitializeSink(IUnknownEx* pIUnknownEx) {
  // The frame must be attached before it is asked for its chairs; the && keeps that order and
  // skips the question when attaching fails.
  return AttachFrame(pIUnknownEx) && m_pITableFrame->GetChairCount() == GOMOKU_CHAIRS;
}

// Clears what belongs to one game. m_wBlackChair and m_lStakeLimit are left alone on purpose of
// their use: the first carries the opening right into the next game, the second stays with the
// seated player.
void CTableFrameSink::RepositionSink() {
  m_GameLogic.ResetBoard();
  m_wCurrentChair = INVALID_CHAIR;
  std::memset(m_wLeftClock, 0, sizeof m_wLeftClock);
  std::memset(m_wRequestFlags, 0, sizeof m_wRequestFlags);
  std::memset(m_lTuition, 0, sizeof m_lTuition);
  m_wPayChair = INVALID_CHAIR;
  m_lPendingFee = 0;
  m_PayCode.Clear();
}

bool CTableFrameSink::OnEventGameStart() {
  // Must come before the lines below, since it sets the current chair to INVALID_CHAIR and both
  // clocks to 0.
  RepositionSink();
  m_wCurrentChair = m_wBlackChair;
  m_wLeftClock[0] = m_wLeftClock[1] = kGameClockSeconds;
  CMD_S_GameStart start{kGameClockSeconds, m_wBlackChair, {1, 1, 1}};
  m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_GAME_START, &start, sizeof start);
  // Each player may give up from the first move on.
  for (WORD chair = 0; chair < GOMOKU_CHAIRS; ++chair)
    m_pITableFrame->SendTableData(chair, SUB_S_ENABLE_GIVEUP, nullptr, 0);
  m_pITableFrame->SetGameTimer(IDI_GAME_CLOCK, 1000, TIMES_INFINITY, 0);
  return true;
}

bool CTableFrameSink::OnTimerMessage(DWORD dwTimerID, DWORD) {
  if (dwTimerID != IDI_GAME_CLOCK) return false;
  // The current chair indexes m_wLeftClock below, so a tick without a valid mover has to stop
  // here.
  if (!m_pITableFrame->IsGameRunning() || m_wCurrentChair >= GOMOKU_CHAIRS) return true;
  // Only the player to move loses time. The test for 0 keeps the unsigned counter from wrapping to
  // 65535; from 600, the 600th tick on a player's own turns brings it to 0 and the other player
  // wins.
  if (m_wLeftClock[m_wCurrentChair] > 0) --m_wLeftClock[m_wCurrentChair];
  if (m_wLeftClock[m_wCurrentChair] == 0) FinishGame(Other(m_wCurrentChair), INVALID_CHAIR);
  return true;
}

bool CTableFrameSink::OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem) {
  const WORD chair = pIServerUserItem->GetChairID();
  if (chair >= GOMOKU_CHAIRS) return false;
  const BYTE* data = static_cast<const BYTE*>(pData);
  const bool running = m_pITableFrame->IsGameRunning();
  // Sizes are checked first: a wrong one closes the sender's connection. A request that does
  // not fit the game's state (a late click, a second offer) is ignored.
  switch (wSubCmdID) {
    case SUB_C_PLACE_CHESS: {
      if (wDataSize != sizeof(CMD_C_PlaceChess)) return false;
      CMD_C_PlaceChess place;
      // Copied into a local record because the packet bytes need not be aligned for the struct.
      std::memcpy(&place, data, sizeof place);
      return !running || OnPlaceChess(chair, place);
    }
    case SUB_C_REGRET_REQ:
      if (wDataSize != 0) return false;
      // Both chairs' flags are tested together, so only one regret request can be open at the
      // table. The asker needs a stone on the board, or there would be nothing to take back.
      if (running && m_GameLogic.GetStoneCount(ColorOf(chair)) > 0 &&
          ((m_wRequestFlags[0] | m_wRequestFlags[1]) & REQUEST_REGRET) == 0) {
        m_wRequestFlags[chair] |= REQUEST_REGRET;
        m_pITableFrame->SendTableData(Other(chair), SUB_S_REGRET_REQ, nullptr, 0);
      }
      return true;
    case SUB_C_REGRET_ANSWER:
      if (wDataSize != 1) return false;
      return !running || OnRegretAnswer(chair, data[0]);
    case SUB_C_PEACE_REQ:
      if (wDataSize != 0) return false;
      // Unlike regret, only the sender's own flag counts here, so both players may have a draw
      // offer open at once. The flag stops repeated offers until the other player answers.
      if (running && (m_wRequestFlags[chair] & REQUEST_PEACE) == 0) {
        m_wRequestFlags[chair] |= REQUEST_PEACE;
        m_pITableFrame->SendTableData(Other(chair), SUB_S_PEACE_REQ, nullptr, 0);
      }
      return true;
    case SUB_C_PEACE_ANSWER:
      if (wDataSize != 1) return false;
      return !running || OnPeaceAnswer(chair, data[0]);
    case SUB_C_GIVEUP_REQ:
      if (wDataSize != 1) return false;
      // Time running out counts only once the clock has really reached 0.
      if (running && (data[0] == GIVEUP_SURRENDER || (data[0] == GIVEUP_TIME_OUT && m_wLeftClock[chair] == 0)))
        FinishGame(Other(chair), INVALID_CHAIR);
      return true;
    case SUB_C_TRADE_REQ:
      if (wDataSize != 0) return false;
      // White may take black's place after black's first stone.
      if (running && chair == m_wCurrentChair && ColorOf(chair) == WHITE_CHESS && m_GameLogic.GetMoveCount() == 1) {
        // The stone on the board stays black but now belongs to the sender. The former black
        // player becomes white and is to move, so the old m_wBlackChair must be read before it is
        // overwritten.
        m_wCurrentChair = m_wBlackChair;
        m_wBlackChair = chair;
        m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_BLACK_TRADE, nullptr, 0);
      }
      return true;
    case SUB_C_PAY_TUITION:
      if (wDataSize != 0 && wDataSize != sizeof(CMD_C_PayTuition)) return false;
      return OnPayTuition(chair, pIServerUserItem, data, wDataSize);
    case SUB_C_STAKE_LIMIT: {
      if (wDataSize != sizeof(CMD_C_StakeLimit)) return false;
      CMD_C_StakeLimit limit;
      std::memcpy(&limit, data, sizeof limit);
      // A limit outside the bounds is dropped without a reply and the old one stays: 199 gets no
      // answer, 200 is taken and echoed to the sender.
      if (limit.lStakeLimit < kStakeMin || limit.lStakeLimit > kStakeMax) return true;
      m_lStakeLimit[chair] = limit.lStakeLimit;
      CMD_S_StakeState state{STAKE_KIND_LIMIT, limit.lStakeLimit};
      m_pITableFrame->SendTableData(chair, SUB_S_STAKE_STATE, &state, sizeof state);
      return true;
    }
    case SUB_C_PAY_CODE:
      if (wDataSize != 0 && wDataSize != sizeof(CMD_C_PayCode)) return false;
      return OnPayCode(chair, data, wDataSize);
    case SUB_C_VERIFY_CODE:
      return wDataSize == 0 || wDataSize == sizeof(CMD_C_VerifyCode);  // nor asks for one
    case SUB_C_NEW_CODE:
      if (wDataSize != 0) return false;
      return OnNewCode(chair);
    case SUB_C_KICK_USER:
    case SUB_C_END_BUTTON:
      return wDataSize == 0;
    default:
      return false;
  }
}

bool CTableFrameSink::OnPlaceChess(WORD chair, const CMD_C_PlaceChess& place) {
  // A move out of turn or one the board refuses returns true, so the sender stays connected and
  // the turn does not change.
  if (chair != m_wCurrentChair) return true;
  if (m_GameLogic.PutStone(place.cbXPos, place.cbYPos, ColorOf(chair)) == 0) return true;
  // The turn passes before the message is built, because the message names the next player to
  // move.
  m_wCurrentChair = Other(chair);
  CMD_S_PlaceChess stone{place.cbXPos, place.cbYPos, chair, m_wCurrentChair, {m_wLeftClock[0], m_wLeftClock[1]}};
  m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_PLACE_CHESS, &stone, sizeof stone);
  // Five in a row is tested before the full board, so a last stone that completes a line wins
  // instead of drawing.
  if (m_GameLogic.CheckFive(place.cbXPos, place.cbYPos)) {
    FinishGame(chair, INVALID_CHAIR);
  } else if (m_GameLogic.GetMoveCount() == GOMOKU_CELLS) {
    FinishGame(INVALID_CHAIR, INVALID_CHAIR);
  }
  return true;
}

bool CTableFrameSink::OnRegretAnswer(WORD chair, BYTE answer) {
  const WORD asker = Other(chair);
  if ((m_wRequestFlags[asker] & REQUEST_REGRET) == 0) return true;
  // Cleared whatever the answer is, so a second answer finds no request and the asker may ask
  // again later.
  m_wRequestFlags[asker] &= ~REQUEST_REGRET;
  CMD_S_RegretFaile reply{answer == 1 ? REGRET_AGREED : REGRET_REFUSED};
  m_pITableFrame->SendTableData(asker, SUB_S_REGRET_FAILE, &reply, sizeof reply);
  if (answer != 1) return true;
  // Back to the asker's turn, with the asker's last stone gone.
  const CVoskArray<tagChessManual>& record = m_GameLogic.GetChessManual();
  const BYTE color = ColorOf(asker);
  WORD count = 0;
  // Counts back to the asker's last stone. With black, white, black, white on record, black asking
  // removes 2 stones and white asking removes 1; either way the asker is to move. The clocks are
  // not wound back.
  for (INT i = record.GetItemCount() - 1; i >= 0; --i) {
    ++count;
    if (record[i].cbColor == color) break;
  }
  // Covers an empty record and one where the loop ran out without meeting the asker's colour.
  if (count == 0 || record[record.GetItemCount() - count].cbColor != color) return true;
  m_GameLogic.TakeBackStones(count);
  m_wCurrentChair = asker;
  CMD_S_RegretResult result{asker, asker, count, {m_wLeftClock[0], m_wLeftClock[1]}};
  m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_REGRET_RESULT, &result, sizeof result);
  return true;
}

bool CTableFrameSink::OnPeaceAnswer(WORD chair, BYTE answer) {
  const WORD offerer = Other(chair);
  if ((m_wRequestFlags[offerer] & REQUEST_PEACE) == 0) return true;
  m_wRequestFlags[offerer] &= ~REQUEST_PEACE;
  if (answer == 1) {
    // Agreement needs no reply of its own, as the game end message tells both players; only a
    // refusal is sent to the offerer.
    FinishGame(INVALID_CHAIR, INVALID_CHAIR);
  } else {
    m_pITableFrame->SendTableData(offerer, SUB_S_PEACE_ANSWER, nullptr, 0);
  }
  return true;
}

bool CTableFrameSink::OnPayTuition(WORD chair, IServerUserItem* payer, const VOID* data, WORD size) {
  if (size == 0) return true;  // the confirmation ran out
  CMD_C_PayTuition pay;
  std::memcpy(&pay, data, sizeof pay);
  // Ends the text inside the buffer, since the bytes come from the client and may lack a
  // terminator.
  pay.szPassword[32] = 0;
  const WORD payee = Other(chair);
  // The digest must be the payer's own logon digest; the fee is settled with the game, so
  // it must fit in what the payer holds besides the fees already promised. One fee waits
  // for its code at a time.
  bool accepted = m_pITableFrame->IsGameRunning() && m_wPayChair == INVALID_CHAIR &&
                  m_pITableFrame->GetTableUserItem(payee) != nullptr && pay.lAmount > 0 &&
                  payer->ContrastLogonPass(pay.szPassword) && pay.lAmount <= payer->GetUserScore() - m_lTuition[chair];
  // The digest is wiped as soon as it has been compared, whether or not the fee was accepted.
  std::memset(pay.szPassword, 0, sizeof pay.szPassword);
  if (accepted) {
    // The payer is recorded before the code is sent, because SendPayerCode and AskPayeeForCode
    // find their chairs through m_wPayChair. If no code can be issued, both fields are set back
    // and the refusal below goes out.
    m_wPayChair = chair;
    m_lPendingFee = pay.lAmount;
    m_PayCode.Clear();
    accepted = SendPayerCode();
    if (accepted) {
      AskPayeeForCode();
      return true;
    }
    m_wPayChair = INVALID_CHAIR;
    m_lPendingFee = 0;
  }
  CMD_S_PayResult result{chair, 0, pay.lAmount, {}};
  m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_PAY_RESULT, &result, sizeof result);
  return true;
}

bool CTableFrameSink::SendPayerCode() {
  WCHAR code[CExtractionCode::kLength + 1] = {};
  if (!m_PayCode.Issue(code)) return false;
  m_pITableFrame->SendTableData(m_wPayChair, SUB_S_PAYER_CODE, code, sizeof code);
  // A plain memset of a local about to go out of scope could be optimised away; explicit_bzero is
  // not.
  explicit_bzero(code, sizeof code);
  return true;
}

void CTableFrameSink::AskPayeeForCode() {
  CMD_S_AskPayCode ask{{}, m_lPendingFee, m_PayCode.GetMisses()};
  m_pITableFrame->SendTableData(Other(m_wPayChair), SUB_S_ASK_PAY_CODE, &ask, sizeof ask);
}

bool CTableFrameSink::OnPayCode(WORD chair, const VOID* data, WORD size) {
  // Only the payee of a waiting fee answers; a late or stray entry changes nothing.
  if (m_wPayChair == INVALID_CHAIR || chair != Other(m_wPayChair)) return true;
  if (size == 0) {
    EndPendingFee(false);
    return true;
  }
  CMD_C_PayCode entry;
  std::memcpy(&entry, data, sizeof entry);
  const bool match = m_PayCode.Check(entry.szCode, 8);
  explicit_bzero(&entry, sizeof entry);
  if (match) {
    EndPendingFee(true);
    return true;
  }
  // Read after Check, so that the text and the choice below count this entry. With a limit of 3, a
  // first miss would leave 2 tries.
  const DWORD misses = m_PayCode.GetMisses();
  CMD_S_FailText fail{};
  const std::u16string text =
      misses >= CExtractionCode::kMaxMisses
          ? std::u16string(u"提取密码错误，本次指导费已取消。")
          : FormatString(u"提取密码错误，您还有%d次输入机会。", int(CExtractionCode::kMaxMisses - misses));
  lstrcpynW(fail.szText, text.c_str(), 128);
  m_pITableFrame->SendTableData(chair, SUB_S_PAY_CODE_FAIL, &fail, sizeof fail);
  // The failure text goes out first; then the payee is either asked again or the fee is dropped.
  if (misses >= CExtractionCode::kMaxMisses) {
    EndPendingFee(false);
  } else {
    AskPayeeForCode();
  }
  return true;
}

bool CTableFrameSink::OnNewCode(WORD chair) {
  if (m_wPayChair == INVALID_CHAIR || chair != m_wPayChair) return true;
  // Without a fresh code the payee could not finish, so the fee is dropped rather than left
  // waiting.
  if (!SendPayerCode()) EndPendingFee(false);
  return true;
}

void CTableFrameSink::EndPendingFee(bool paid) {
  const WORD payer = m_wPayChair;
  const SCORE amount = m_lPendingFee;
  // The fields are emptied first and the rest works on the copies, so the table is free for
  // another fee whichever way this one ends.
  m_wPayChair = INVALID_CHAIR;
  m_lPendingFee = 0;
  m_PayCode.Clear();
  if (payer >= GOMOKU_CHAIRS) return;
  // What the payer holds may have changed while the code was on its way.
  IServerUserItem* user = m_pITableFrame->GetTableUserItem(payer);
  paid = paid && user != nullptr && m_pITableFrame->IsGameRunning() && amount <= user->GetUserScore() - m_lTuition[payer];
  // No score moves yet: the amount is only added to the payer's promises, which also lowers what a
  // later fee may be.
  if (paid) m_lTuition[payer] += amount;
  CMD_S_PayResult result{payer, BYTE(paid ? 1 : 0), amount, {}};
  m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_PAY_RESULT, &result, sizeof result);
}

bool CTableFrameSink::OnEventGameConclude(WORD wChairID, IServerUserItem*, BYTE cbReason) {
  if (!m_pITableFrame->IsGameRunning()) return false;
  // A player who left loses and is marked as having fled; any other reason ends the game as a
  // draw.
  if (cbReason == 1 && wChairID < GOMOKU_CHAIRS) {
    FinishGame(Other(wChairID), wChairID);
  } else {
    FinishGame(INVALID_CHAIR, INVALID_CHAIR);
  }
  return true;
}

bool CTableFrameSink::OnActionUserStandUp(WORD wChairID, IServerUserItem*, bool) {
  // The next player on this chair starts without the old limit.
  if (wChairID < GOMOKU_CHAIRS) m_lStakeLimit[wChairID] = 0;
  if (m_wPayChair != INVALID_CHAIR) EndPendingFee(false);
  return true;
}

void CTableFrameSink::FinishGame(WORD winner, WORD flee) {
  m_pITableFrame->KillGameTimer(IDI_GAME_CLOCK);
  // A fee still waiting for its code is not paid.
  if (m_wPayChair != INVALID_CHAIR) EndPendingFee(false);
  const SCORE cell = m_pITableFrame->GetOstrelOption()->lCellScore;
  CMD_S_GameEnd end{winner, {0, 0}};
  BYTE type[GOMOKU_CHAIRS] = {SCORE_TYPE_DRAW, SCORE_TYPE_DRAW};
  if (winner < GOMOKU_CHAIRS) {
    const WORD loser = Other(winner);
    end.lUserScore[winner] = cell;
    end.lUserScore[loser] = -cell;
    type[winner] = SCORE_TYPE_WIN;
    type[loser] = loser == flee ? SCORE_TYPE_FLEE : SCORE_TYPE_LOSE;
  }
  for (WORD i = 0; i < GOMOKU_CHAIRS; ++i) {
    // Fees move between the two chairs, so the sum stays 0. With a cell score of 10 and a winner
    // who promised 30, the winner ends at 10 - 30 = -20 and the loser at -10 + 30 = 20. Fees are
    // settled after a draw too.
    end.lUserScore[i] -= m_lTuition[i];
    end.lUserScore[Other(i)] += m_lTuition[i];
  }
  for (WORD i = 0; i < GOMOKU_CHAIRS; ++i) {
    // An empty chair has no one to write a score for, though its amount still appears in the game
    // end message.
    if (m_pITableFrame->GetTableUserItem(i) == nullptr) continue;
    tagScoreInfo score{end.lUserScore[i], 0, type[i]};
    m_pITableFrame->WriteUserScore(i, score);
  }
  m_pITableFrame->SendTableData(INVALID_CHAIR, SUB_S_GAME_END, &end, sizeof end);
  // The loser of a game opens the next; after a draw the colours change.
  m_wBlackChair = winner < GOMOKU_CHAIRS ? Other(winner) : Other(m_wBlackChair);
  // Comes last, after the scores are written and the next black chair is chosen.
  m_pITableFrame->ConcludeGame(GAME_STATUS_FREE);
}

bool CTableFrameSink::OnEventSendGameScene(WORD wChairID, IServerUserItem*, BYTE cbGameStatus, bool) {
  if (cbGameStatus == GAME_STATUS_FREE) {
    CMD_S_StatusFree free{m_wBlackChair, DWORD(kStakeMin), kStakeMax, 0, 0, 0, 0};
    return m_pITableFrame->SendTableMessage(wChairID, SUB_GF_GAME_SCENE, &free, sizeof free, MDM_GF_FRAME);
  }
  // A player who comes back, or a watcher, gets the moves first, then the table.
  const CVoskArray<tagChessManual>& record = m_GameLogic.GetChessManual();
  m_pITableFrame->SendTableData(wChairID, SUB_S_CHESS_MANUAL, const_cast<tagChessManual*>(record.GetData()),
                                static_cast<WORD>(record.GetItemCount() * sizeof(tagChessManual)));
  CMD_S_StatusPlay play{};
  play.wGameClock = kGameClockSeconds;
  play.wBlackUser = m_wBlackChair;
  play.wCurrentUser = m_wCurrentChair;
  play.cbFlag[0] = play.cbFlag[1] = play.cbFlag[2] = 1;
  std::memcpy(play.wLeftClock, m_wLeftClock, sizeof m_wLeftClock);
  std::memcpy(play.wRequestFlags, m_wRequestFlags, sizeof m_wRequestFlags);
  play.dwStakeMin = DWORD(kStakeMin);
  // A watcher has no chair to index with and is shown 0.
  play.lStakeLimit = wChairID < GOMOKU_CHAIRS ? m_lStakeLimit[wChairID] : 0;
  play.lStakeMax = kStakeMax;
  if (!m_pITableFrame->SendTableMessage(wChairID, SUB_GF_GAME_SCENE, &play, sizeof play, MDM_GF_FRAME)) return false;
  // A player back in the running game may give up again.
  if (wChairID < GOMOKU_CHAIRS) m_pITableFrame->SendTableData(wChairID, SUB_S_ENABLE_GIVEUP, nullptr, 0);
  return true;
}
