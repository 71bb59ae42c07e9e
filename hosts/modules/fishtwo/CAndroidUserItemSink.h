// A robot at a fish table of fish game two: once it has the table's configuration it
// fires at the cheapest multiple every two seconds, with the token of the latest value, and
// reports each confirmed bullet as a hit on the newest fish it has heard of; its own special
// catches it answers with the fish it has heard of.
// Dispatch thread only.
#pragma once

#include <deque>

#include "FishTwoProtocol.h"
#include "ModuleInterfaces.h"

class CAndroidUserItemSink final : public IAndroidGameSink {
 public:
  static constexpr UINT IDI_FIRE = 1;
  // At least 2: a timer set again inside its own pulse is counted down in that pulse.
  static constexpr UINT kFireSeconds = 2;

  void Release() override { delete this; }
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override;
  bool ResetAndroidSink() override;
  bool InitializeAndroidSink(IUnknownEx* pIUnknownEx) override;
  bool OnEventTimer(UINT nTimerID) override;
  bool OnEventGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize) override;
  bool OnEventFrameMessage(WORD, VOID*, WORD) override { return true; }
  bool OnEventSceneMessage(BYTE cbGameStatus, bool bLookonOther, VOID* pData, WORD wDataSize) override;

 private:
  void Remember(DWORD fishID);

  IAndroidUserItem* m_pIAndroidUserItem = nullptr;
  FireToken m_Token;
  INT m_nMultiple = 1;
  DWORD m_dwShots = 0;
  std::deque<DWORD> m_Fish;  // the latest fish ids heard of
};
