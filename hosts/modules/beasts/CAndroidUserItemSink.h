// A robot at the beasts table: a few small bets on random areas during each betting
// phase. Dispatch thread only.
#pragma once

#include "BeastsTiming.h"
#include "ModuleSinks.h"

class CAndroidUserItemSink : public CRobotSinkBase {
 public:
  static constexpr UINT IDI_PLACE_BET = 1;

  explicit CAndroidUserItemSink(const BeastsRobotScript& script) : m_Script(script) {}
  bool OnEventTimer(UINT nTimerID) override;
  bool OnEventGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize) override;
  bool OnEventSceneMessage(BYTE cbGameStatus, bool bLookonOther, VOID* pData, WORD wDataSize) override;

 private:
  BeastsRobotScript m_Script;
  UINT m_nBetsLeft = 0;
};
