// libSharkServer.so: the shark table's module (kind 601, 300 chairs).
#include <new>

#include "CMD_Shark.h"
#include "CTableFrameSink.h"
#include "ModuleFactory.h"
#include "ModuleInterfaces.h"
#include "text.h"

namespace {

class CGameServiceManager final : public IOstrelManager {
 public:
  void Release() override { delete this; }
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override {
    QUERYINTERFACE(IOstrelManager, Guid, dwQueryVer);
    QUERYINTERFACE_IUNKNOWNEX(IOstrelManager, Guid, dwQueryVer);
    return nullptr;
  }
  void* CreateAndroidUserSink(const GUID&, DWORD) override { return nullptr; }
  bool GetOstrelAttrib(tagOstrelAttrib& a) override {
    a.wKindID = KIND_ID;
    a.wChairCount = GAME_PLAYER;
    a.wSupporType = GAME_GENRE_GOLD;
    CopyText(a.szGameName, u"Corvash");
    a.cbAndroidUser = 0;
    a.cbDynamicJoin = 1;
    a.cbOffLineTrustee = 0;
    a.dwServerVersion = 0x06010100;
    a.dwClientVersion = VERSION_CLIENT;
    CopyText(a.szDataBaseName, u"halvik");
    CopyText(a.szServerDLLName, u"SharkServer.dll");
    CopyText(a.szClientEXEName, u"Shark.exe");
    return true;
  }
  bool RectifyServiceOption(tagOstrelOption& o) override {
    if (o.lCellScore < 1) o.lCellScore = 1;
    if (o.wTableCount == 0) o.wTableCount = 1;
    return true;
  }
  void* CreateTableFrameSink(const GUID& Guid, DWORD dwQueryVer) override {
    return CreateModuleObject<CTableFrameSink>(Guid, dwQueryVer);
  }
};

}  // namespace

// Tests and demos script the phases' seconds and the results' seed.
extern "C" __attribute__((visibility("default"))) void SharkSetScript(BYTE freeSeconds, BYTE betSeconds,
                                                                      BYTE endSeconds) {
  CTableFrameSink::SetScript(freeSeconds, betSeconds, endSeconds);
}

extern "C" __attribute__((visibility("default"))) void SharkSetSeed(unsigned int seed) { CTableFrameSink::SetSeed(seed); }

extern "C" __attribute__((visibility("default"))) void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  return CreateModuleObject<CGameServiceManager>(Guid, dwInterfaceVer);
}
