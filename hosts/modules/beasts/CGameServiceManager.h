// The beasts module's manager: its attributes, a table logic per table and a robot sink
// per robot. One per process, made by CreateOstrelManager. Dispatch thread only, but for
// GetOstrelAttrib and RectifyServiceOption, which the server manager may call on its own.
#pragma once

#include "BeastsTiming.h"
#include "ModuleManager.h"

class CGameServiceManager : public COstrelManagerBase {
 public:
  void* CreateAndroidUserSink(const GUID& Guid, DWORD dwQueryVer) override;
  bool GetOstrelAttrib(tagOstrelAttrib& OstrelAttrib) override;
  bool RectifyServiceOption(tagOstrelOption& OstrelOption) override;
  void* CreateTableFrameSink(const GUID& Guid, DWORD dwQueryVer) override;

  static BeastsTableRules s_Rules;
  static BeastsRobotScript s_Robots;
};

// Tests and the demo shorten the phases (seconds) through this; tables made afterwards follow.
extern "C" __attribute__((visibility("default"))) void BeastsSetPhaseSeconds(BYTE cbFree, BYTE cbBet, BYTE cbEnd);
extern "C" __attribute__((visibility("default"))) void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer);
