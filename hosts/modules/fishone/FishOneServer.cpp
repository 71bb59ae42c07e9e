// libFishOneServer.so: the fish table of fish game one. Its manager and factory.
#include <new>

#include "CTableFrameSink.h"
#include "ModuleFactory.h"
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
    a.wKindID = FISH_KIND_ID;
    a.wChairCount = FISH_CHAIRS;
    a.wSupporType = GAME_GENRE_GOLD;
    CopyText(a.szGameName, u"捕鱼");
    a.cbAndroidUser = 0;
    a.cbDynamicJoin = 1;
    a.cbOffLineTrustee = 0;
    a.dwServerVersion = 0x06010100;
    a.dwClientVersion = 0x06010100;
    CopyText(a.szDataBaseName, u"halvik");
    CopyText(a.szServerDLLName, u"FishOneServer.dll");
    CopyText(a.szClientEXEName, u"Ferrow.exe");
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

// Tests and demos script the fish, hits and formations through the seed.
extern "C" __attribute__((visibility("default"))) void FishOneSetSeed(unsigned int seed) {
  CTableFrameSink::SetSeed(seed);
}

extern "C" __attribute__((visibility("default"))) void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  return CreateModuleObject<CGameServiceManager>(Guid, dwInterfaceVer);
}
