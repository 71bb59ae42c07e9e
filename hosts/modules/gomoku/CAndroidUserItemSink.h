// A robot at the gomoku table, so that one person can play: ready after it sits or a game
// ends, a legal move a moment after its turn comes, agrees to take moves back, declines
// draws. Keeps its own copy of the position from the table's messages. Dispatch thread only.
#pragma once

#include "CGameLogic.h"
#include "GameProtocol.h"
#include "ModuleSinks.h"

// Seconds a robot waits before it says ready and before it moves.
struct GomokuRobotScript {
  UINT nReadySeconds = 2;
  UINT nMoveSeconds = 1;
};

class CAndroidUserItemSink : public CRobotSinkBase {
 public:
  static constexpr UINT IDI_READY = 1;
  static constexpr UINT IDI_MOVE = 2;

  explicit CAndroidUserItemSink(const GomokuRobotScript& script) : m_Script(script) {}
  bool ResetAndroidSink() override;
  bool OnEventTimer(UINT nTimerID) override;
  bool OnEventGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize) override;
  bool OnEventSceneMessage(BYTE cbGameStatus, bool bLookonOther, VOID* pData, WORD wDataSize) override;

 private:
  BYTE MyColor() const;
  void TurnTo(WORD chair);

  GomokuRobotScript m_Script;
  CGameLogic m_GameLogic;
  WORD m_wBlackChair = INVALID_CHAIR;
};
