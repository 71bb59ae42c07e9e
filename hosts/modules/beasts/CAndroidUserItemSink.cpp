/*
 * Lets a robot bet on a timer: a game start fills the count of bets and sets the timer, each tick
 * spends one bet and sets the timer again, and a game end clears both.
 */
#include "CAndroidUserItemSink.h"

#include "BeastsProtocol.h"
#include "crand.h"

bool CAndroidUserItemSink::OnEventTimer(UINT nTimerID) {
  if (nTimerID != IDI_PLACE_BET || m_nBetsLeft == 0) return false;
  --m_nBetsLeft;
  // The remainder plus 1 gives an area from 1 to AREA_COUNT, as areas are not counted from 0.
  CMD_C_PlaceJetton bet{static_cast<BYTE>(win32::Random() % AREA_COUNT + 1), 10000};
  m_pIAndroidUserItem->SendSocketData(SUB_C_PLACE_JETTON, &bet, sizeof bet);
  // With the default script the bets fall 2, 3 and 4 seconds after the start.
  if (m_nBetsLeft > 0) m_pIAndroidUserItem->SetGameTimer(IDI_PLACE_BET, 1);
  return true;
}

bool CAndroidUserItemSink::OnEventGameMessage(WORD wSubCmdID, VOID*, WORD wDataSize) {
  switch (wSubCmdID) {
    case SUB_S_GAME_START:
      if (wDataSize != sizeof(CMD_S_GameStart)) return false;
      m_nBetsLeft = m_Script.nBetsPerGame;
      m_pIAndroidUserItem->SetGameTimer(IDI_PLACE_BET, m_Script.nFirstBetSeconds);
      return true;
    case SUB_S_GAME_END:
      m_nBetsLeft = 0;
      m_pIAndroidUserItem->KillGameTimer(IDI_PLACE_BET);
      return wDataSize == sizeof(CMD_S_GameEnd);
    default:
      return true;
  }
}

bool CAndroidUserItemSink::OnEventSceneMessage(BYTE cbGameStatus, bool, VOID*, WORD wDataSize) {
  return cbGameStatus == GS_BEASTS_FREE ? wDataSize == sizeof(CMD_S_StatusFree) : wDataSize == sizeof(CMD_S_StatusPlay);
}
