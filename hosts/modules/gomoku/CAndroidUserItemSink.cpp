/*
 * Turns the table's messages into a board, a black chair and timers, and turns expired timers into
 * replies. m_wBlackChair decides both the colour of each stone announced and the robot's own
 * colour, so the start or scene message that sets it has to come before the moves. TurnTo arms the
 * move timer when the named chair is the robot's; the move itself is chosen in OnEventTimer, from
 * the board as it stands when the timer fires. Requests to take back, draw or pay are answered at
 * once, without a timer.
 */
#include "CAndroidUserItemSink.h"

#include <cstring>

#include "CRobotBrain.h"
#include "HostInterfaces.h"

bool CAndroidUserItemSink::ResetAndroidSink() {
  m_GameLogic.ResetBoard();
  m_wBlackChair = INVALID_CHAIR;
  return true;
}

BYTE CAndroidUserItemSink::MyColor() const {
  return m_pIAndroidUserItem->GetChairID() == m_wBlackChair ? BLACK_CHESS : WHITE_CHESS;
}

void CAndroidUserItemSink::TurnTo(WORD chair) {
  // This only starts the timer and never stops one, so a caller that may take the turn away must
  // kill IDI_MOVE first.
  if (chair == m_pIAndroidUserItem->GetChairID()) m_pIAndroidUserItem->SetGameTimer(IDI_MOVE, m_Script.nMoveSeconds);
}

bool CAndroidUserItemSink::OnEventTimer(UINT nTimerID) {
  if (nTimerID == IDI_READY) return m_pIAndroidUserItem->SendUserReady(nullptr, 0);
  if (nTimerID != IDI_MOVE) return false;
  BYTE x = 0, y = 0;
  // With no move to choose the event still counts as handled, and nothing is sent.
  if (!CRobotBrain::ChooseMove(m_GameLogic, MyColor(), x, y)) return true;
  // The stone is not put on the local board here; that happens when SUB_S_PLACE_CHESS announces
  // it.
  CMD_C_PlaceChess place{x, y};
  return m_pIAndroidUserItem->SendSocketData(SUB_C_PLACE_CHESS, &place, sizeof place);
}

bool CAndroidUserItemSink::OnEventGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  switch (wSubCmdID) {
    case SUB_S_GAME_START: {
      if (wDataSize != sizeof(CMD_S_GameStart)) return false;
      CMD_S_GameStart start;
      std::memcpy(&start, pData, sizeof start);
      m_GameLogic.ResetBoard();
      m_wBlackChair = start.wBlackUser;
      TurnTo(start.wBlackUser);
      return true;
    }
    case SUB_S_PLACE_CHESS: {
      if (wDataSize != sizeof(CMD_S_PlaceChess)) return false;
      CMD_S_PlaceChess stone;
      std::memcpy(&stone, pData, sizeof stone);
      m_GameLogic.PutStone(stone.cbXPos, stone.cbYPos, stone.wPlaceUser == m_wBlackChair ? BLACK_CHESS : WHITE_CHESS);
      TurnTo(stone.wCurrentUser);
      return true;
    }
    case SUB_S_REGRET_REQ: {
      // A move already on its way is taken back with the rest.
      BYTE agree = 1;
      return m_pIAndroidUserItem->SendSocketData(SUB_C_REGRET_ANSWER, &agree, sizeof agree);
    }
    case SUB_S_REGRET_RESULT: {
      if (wDataSize != sizeof(CMD_S_RegretResult)) return false;
      CMD_S_RegretResult result;
      std::memcpy(&result, pData, sizeof result);
      m_GameLogic.TakeBackStones(result.wRegretCount);
      // The turn may have passed to the other chair, and a timer left running would send a move
      // out of turn.
      m_pIAndroidUserItem->KillGameTimer(IDI_MOVE);
      TurnTo(result.wCurrentUser);
      return true;
    }
    case SUB_S_PEACE_REQ: {
      BYTE refuse = 0;
      return m_pIAndroidUserItem->SendSocketData(SUB_C_PEACE_ANSWER, &refuse, sizeof refuse);
    }
    case SUB_S_ASK_PAY_CODE:
      // The robot cannot be told a code: it declines the fee.
      return m_pIAndroidUserItem->SendSocketData(SUB_C_PAY_CODE, nullptr, 0);
    case SUB_S_BLACK_TRADE:
      // The swap gives the old black the move, now as white.
      if (m_wBlackChair < GOMOKU_CHAIRS) {
        // Kept because the next line overwrites the member: with two chairs, black at 1 becomes (1
        // + 1) % 2 = 0, and chair 1 gets the turn. The range check above skips INVALID_CHAIR.
        const WORD oldBlack = m_wBlackChair;
        m_wBlackChair = static_cast<WORD>((oldBlack + 1) % GOMOKU_CHAIRS);
        TurnTo(oldBlack);
      }
      return true;
    case SUB_S_CHESS_MANUAL: {
      if (wDataSize % sizeof(tagChessManual) != 0) return false;
      m_GameLogic.ResetBoard();
      const BYTE* p = static_cast<const BYTE*>(pData);
      // Each record gives x, y and colour in its first three bytes, so the replay does not depend
      // on m_wBlackChair.
      for (WORD i = 0; i + sizeof(tagChessManual) <= wDataSize; i += sizeof(tagChessManual))
        m_GameLogic.PutStone(p[i], p[i + 1], p[i + 2]);
      return true;
    }
    case SUB_S_GAME_END:
      if (wDataSize != sizeof(CMD_S_GameEnd)) return false;
      m_pIAndroidUserItem->KillGameTimer(IDI_MOVE);
      m_pIAndroidUserItem->SetGameTimer(IDI_READY, m_Script.nReadySeconds);
      return true;
    default:
      return true;
  }
}

bool CAndroidUserItemSink::OnEventSceneMessage(BYTE cbGameStatus, bool bLookonOther, VOID* pData, WORD wDataSize) {
  if (bLookonOther) return true;
  if (cbGameStatus == GAME_STATUS_FREE) {
    if (wDataSize != sizeof(CMD_S_StatusFree)) return false;
    m_pIAndroidUserItem->SetGameTimer(IDI_READY, m_Script.nReadySeconds);
    return true;
  }
  if (wDataSize != sizeof(CMD_S_StatusPlay)) return false;
  CMD_S_StatusPlay play;
  std::memcpy(&play, pData, sizeof play);
  // Restores only the chair and the turn; stones reach the board through the manual and place
  // messages. The chair is set first because MyColor reads it when the timer fires.
  m_wBlackChair = play.wBlackUser;
  TurnTo(play.wCurrentUser);
  return true;
}
