// libFishTwoServer.so: the fish table of fish game two. Its manager and factories.
#include <new>

#include "CAndroidUserItemSink.h"
#include "CTableFrameSink.h"
#include "text.h"

namespace {

template <typename Sink>
void* Create(const GUID& Guid, DWORD dwQueryVer) {
  auto* sink = new (std::nothrow) Sink();
  if (sink == nullptr) return nullptr;
  void* face = sink->QueryInterface(Guid, dwQueryVer);
  if (face == nullptr) sink->Release();
  return face;
}

class CGameServiceManager final : public IOstrelManager {
 public:
  void Release() override { delete this; }
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override {
    QUERYINTERFACE(IOstrelManager, Guid, dwQueryVer);
    QUERYINTERFACE_IUNKNOWNEX(IOstrelManager, Guid, dwQueryVer);
    return nullptr;
  }
  void* CreateAndroidUserSink(const GUID& Guid, DWORD dwQueryVer) override {
    return Create<CAndroidUserItemSink>(Guid, dwQueryVer);
  }
  bool GetOstrelAttrib(tagOstrelAttrib& a) override {
    a.wKindID = FISHTWO_KIND_ID;
    a.wChairCount = FISHTWO_CHAIRS;
    a.wSupporType = GAME_GENRE_GOLD;
    CopyText(a.szGameName, u"捕鱼");
    a.cbAndroidUser = 1;
    a.cbDynamicJoin = 1;
    a.cbOffLineTrustee = 0;
    a.dwServerVersion = 0x060B0000;
    a.dwClientVersion = 0x060B0000;
    CopyText(a.szDataBaseName, u"halvik");
    CopyText(a.szServerDLLName, u"FishTwoServer.dll");
    CopyText(a.szClientEXEName, u"Dunmere.exe");
    return true;
  }
  bool RectifyServiceOption(tagOstrelOption& o) override {
    if (o.lCellScore < 1) o.lCellScore = 1;
    if (o.wTableCount == 0) o.wTableCount = 1;
    return true;
  }
  void* CreateTableFrameSink(const GUID& Guid, DWORD dwQueryVer) override {
    return Create<CTableFrameSink>(Guid, dwQueryVer);
  }
};

}  // namespace

// Tests and demos script the fish, hits, formations and token values through the seed.
extern "C" __attribute__((visibility("default"))) void FishTwoSetSeed(unsigned int seed) {
  CTableFrameSink::SetSeed(seed);
}

extern "C" __attribute__((visibility("default"))) void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  auto* manager = new (std::nothrow) CGameServiceManager();
  if (manager == nullptr) return nullptr;
  void* face = manager->QueryInterface(Guid, dwInterfaceVer);
  if (face == nullptr) manager->Release();
  return face;
}
