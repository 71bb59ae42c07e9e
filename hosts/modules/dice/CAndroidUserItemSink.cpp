/*
 * Turns what the table reports into delayed robot requests. A free table's scene or a game end
 * arms the ready timer, a game start arms the roll timer, and OnEventTimer sends the matching
 * request when one fires. Messages are checked by size alone and their contents are not read.
 */
#include "CAndroidUserItemSink.h"

bool CAndroidUserItemSink::OnEventTimer(UINT nTimerID) {
  if (nTimerID == IDI_READY) return m_pIAndroidUserItem->SendUserReady(nullptr, 0);
  if (nTimerID == IDI_ROLL) return m_pIAndroidUserItem->SendSocketData(SUB_C_ROLL);
  return false;
}

bool CAndroidUserItemSink::OnEventGameMessage(WORD wSubCmdID, VOID*, WORD wDataSize) {
  switch (wSubCmdID) {
    case SUB_S_GAME_START:
      if (wDataSize != sizeof(CMD_S_GameStart)) return false;
      m_pIAndroidUserItem->SetGameTimer(IDI_ROLL, m_Script.nRollSeconds);
      return true;
    case SUB_S_ROLL:
      return wDataSize == sizeof(CMD_S_Roll);
    case SUB_S_GAME_END:
      if (wDataSize != sizeof(CMD_S_GameEnd)) return false;
      // A game can end with the roll still waiting, as when a player leaves, so that timer goes
      // before the next ready wait begins.
      m_pIAndroidUserItem->KillGameTimer(IDI_ROLL);
      m_pIAndroidUserItem->SetGameTimer(IDI_READY, m_Script.nReadySeconds);
      return true;
    default:
      return true;
  }
}

bool CAndroidUserItemSink::OnEventSceneMessage(BYTE cbGameStatus, bool bLookonOther, VOID*, WORD wDataSize) {
  if (bLookonOther) return true;
  if (cbGameStatus == GAME_STATUS_FREE) {
    if (wDataSize != sizeof(CMD_S_StatusFree)) return false;
    m_pIAndroidUserItem->SetGameTimer(IDI_READY, m_Script.nReadySeconds);
    return true;
  }
  return wDataSize == sizeof(CMD_S_StatusPlay);
}
