// The gomoku module's manager: its attributes, the rules it allows, a table logic per table
// and a robot sink per robot. One per process, made by CreateOstrelManager. Dispatch
// thread only, but for GetOstrelAttrib and RectifyServiceOption, which the server
// manager may call on its own thread.
#pragma once

#include "CAndroidUserItemSink.h"
#include "ModuleManager.h"

class CGameServiceManager : public COstrelManagerBase {
 public:
  void* CreateAndroidUserSink(const GUID& Guid, DWORD dwQueryVer) override;
  bool GetOstrelAttrib(tagOstrelAttrib& OstrelAttrib) override;
  bool RectifyServiceOption(tagOstrelOption& OstrelOption) override;
  void* CreateTableFrameSink(const GUID& Guid, DWORD dwQueryVer) override;

  // Robots made from now on follow this script.
  static void SetRobotScript(const GomokuRobotScript& script) { s_Script = script; }

 private:
  static GomokuRobotScript s_Script;
};

// Tests and the demo change the robots' pace through this.
extern "C" __attribute__((visibility("default"))) void GomokuSetRobotScript(UINT nReadySeconds, UINT nMoveSeconds);
extern "C" __attribute__((visibility("default"))) void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer);
