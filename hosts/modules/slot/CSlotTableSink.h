// The slot table on the server: answers the game option with the scene, deals
// boards, dice and bonus games, keeps the player's money and writes the
// player's score when the player leaves the table. Dispatch thread only.
#pragma once

#include "ModuleSinks.h"
#include "SlotTableState.h"

namespace slot {

class CSlotTableSink : public CTableSinkBase {
 public:
  explicit CSlotTableSink(SlotDealer::Random random);
  bool InitializeSink(IUnknownEx* pIUnknownEx) override;
  void RepositionSink() override {}
  bool OnEventGameStart() override { return true; }
  bool OnEventGameConclude(WORD, IServerUserItem*, BYTE) override { return false; }
  bool OnEventSendGameScene(WORD wChairID, IServerUserItem* pIServerUserItem, BYTE cbGameStatus,
                            bool bSendSecret) override;
  bool OnTimerMessage(DWORD, DWORD) override { return false; }
  bool OnGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize, IServerUserItem* pIServerUserItem) override;
  bool OnActionUserSitDown(WORD, IServerUserItem*, bool) override;
  bool OnActionUserStandUp(WORD, IServerUserItem* pIServerUserItem, bool) override;
  bool OnActionUserOnReady(WORD, IServerUserItem*) override { return true; }

  SlotDealer& Dealer() { return dealer_; }

 private:
  template <typename T>
  static bool Read(const VOID* data, WORD size, T& record);

  SlotDealer dealer_;
  SlotTableState state_;
};

}  // namespace slot
