// A robot at the beasts table: a few small bets on random areas during each betting
// phase. Dispatch thread only.
#pragma once

#include "BeastsTiming.h"
#include "ModuleInterfaces.h"

class CAndroidUserItemSink : public IAndroidGameSink {
 public:
  static constexpr UINT IDI_PLACE_BET = 1;

  explicit CAndroidUserItemSink(const BeastsRobotScript& script) : m_Script(script) {}
  virtual ~CAndroidUserItemSink() = default;
  void Release() override { delete this; }
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override;
  bool ResetAndroidSink() override { return true; }
  bool InitializeAndroidSink(IUnknownEx* pIUnknownEx) override;
  bool OnEventTimer(UINT nTimerID) override;
  bool OnEventGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize) override;
  bool OnEventFrameMessage(WORD, VOID*, WORD) override { return true; }
  bool OnEventSceneMessage(BYTE cbGameStatus, bool bLookonOther, VOID* pData, WORD wDataSize) override;

 private:
  IAndroidUserItem* m_pIAndroidUserItem = nullptr;
  BeastsRobotScript m_Script;
  UINT m_nBetsLeft = 0;
};
