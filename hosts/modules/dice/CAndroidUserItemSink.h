// A robot at the dice table: ready a moment after it sits or a game ends, rolls a moment
// after a game starts. The moments come from the module's robot script. Dispatch thread only.
#pragma once

#include "DiceProtocol.h"
#include "ModuleSinks.h"

// Seconds a robot waits before it says ready and before it rolls.
struct DiceRobotScript {
  UINT nReadySeconds = 2;
  UINT nRollSeconds = 1;
};

class CAndroidUserItemSink : public CRobotSinkBase {
 public:
  static constexpr UINT IDI_READY = 1;
  static constexpr UINT IDI_ROLL = 2;

  explicit CAndroidUserItemSink(const DiceRobotScript& script) : m_Script(script) {}
  bool OnEventTimer(UINT nTimerID) override;
  bool OnEventGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize) override;
  bool OnEventSceneMessage(BYTE cbGameStatus, bool bLookonOther, VOID* pData, WORD wDataSize) override;

 private:
  DiceRobotScript m_Script;
};
