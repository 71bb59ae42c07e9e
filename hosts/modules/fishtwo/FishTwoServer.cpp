// libFishTwoServer.so: the fish table of fish game two. Its manager and factories.
#include "CAndroidUserItemSink.h"
#include "CTableFrameSink.h"
#include "TableModuleManager.h"

namespace {
const ModuleDescription kAttributes{FISHTWO_KIND_ID, FISHTWO_CHAIRS, GAME_GENRE_GOLD, u"捕鱼", true, true,
                                    0x060B0000, 0x060B0000, u"FishTwoServer.dll", u"Dunmere.exe"};
}  // namespace

// Tests and demos script the fish, hits, formations and token values through the seed.
extern "C" __attribute__((visibility("default"))) void FishTwoSetSeed(unsigned int seed) {
  CTableFrameSink::SetSeed(seed);
}

extern "C" __attribute__((visibility("default"))) void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  return CreateTableModuleManager<CTableFrameSink, CAndroidUserItemSink>(kAttributes, Guid, dwInterfaceVer);
}
