// The dice table: every seated player rolls two dice, the highest total takes the cell
// score from each other player (ties share). Dispatch thread only.
#pragma once

#include "DiceProtocol.h"
#include "ModuleSinks.h"

class CTableFrameSink : public CTableSinkBase {
 public:
  static constexpr DWORD IDI_AUTO_ROLL = 1;
  static constexpr DWORD kAutoRollMs = 15000;

  bool InitializeSink(IUnknownEx* pIUnknownEx) override;
  void RepositionSink() override;
  bool OnEventGameStart() override;
  bool OnEventGameConclude(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE cbReason) override;
  bool OnEventSendGameScene(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE cbGameStatus,
                            bool bSendSecret) override;
  bool OnTimerMessage(DWORD dwTimerID, DWORD dwBindParameter) override;
  bool OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem) override;
  bool OnActionUserSitDown(WORD, IServerUserItem*, bool) override { return true; }
  bool OnActionUserStandUp(WORD, IServerUserItem*, bool) override { return true; }
  bool OnActionUserOnReady(WORD, IServerUserItem*) override { return true; }

 private:
  void Roll(WORD wChairID);
  bool AllRolled() const;
  void FinishGame(BYTE cbReason, WORD wFleeChair);

  BYTE m_cbPlaying[DICE_CHAIRS] = {};
  BYTE m_cbRolled[DICE_CHAIRS] = {};
  BYTE m_cbDice[DICE_CHAIRS][2] = {};
};
