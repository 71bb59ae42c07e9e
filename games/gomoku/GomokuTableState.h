// What the gomoku client knows of its table: the position, whose turn and colour, the
// clocks and the table's switches. The engine owns it and writes what the server says;
// the player's actions read it and write the turn they give away. UI thread only.
#pragma once

#include "CGameLogic.h"
#include "GameProtocol.h"

struct GomokuTableState {
  CGameLogic logic;
  WORD wBlackChair = INVALID_CHAIR;
  WORD wCurrentChair = INVALID_CHAIR;
  WORD wLeftTime[2] = {};
  BYTE cbFlag[3] = {1, 1, 1};
  bool bMovePending = false;    // a stone placed here that the server has not confirmed
  bool bQuickSurrender = false; // give up without the question
  SCORE lStakeLimit = 0;        // the least score that may give up
  SCORE lPayAmount = 0;         // the fee being confirmed
  bool bPlayerLeft = false;     // the other player left: his stake window closes without ending the game

  BYTE ColorOf(WORD chair) const { return chair == wBlackChair ? BLACK_CHESS : WHITE_CHESS; }
  // A new game: no turn, no clocks, an empty board.
  void Reset() {
    cbFlag[0] = cbFlag[1] = cbFlag[2] = 1;
    wBlackChair = wCurrentChair = INVALID_CHAIR;
    bMovePending = false;
    wLeftTime[0] = wLeftTime[1] = 0;
    lPayAmount = 0;
    logic.ResetBoard();
  }
};
