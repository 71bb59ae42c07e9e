// libFishOneServer.so: the fish table of fish game one. Its manager and factory.
#include "CTableFrameSink.h"
#include "TableModuleManager.h"

namespace {
const ModuleDescription kAttributes{FISH_KIND_ID, FISH_CHAIRS, GAME_GENRE_GOLD, u"捕鱼", false, true,
                                    0x06010100, 0x06010100, u"FishOneServer.dll", u"Ferrow.exe"};
}  // namespace

// Tests and demos script the fish, hits and formations through the seed.
extern "C" __attribute__((visibility("default"))) void FishOneSetSeed(unsigned int seed) {
  CTableFrameSink::SetSeed(seed);
}

extern "C" __attribute__((visibility("default"))) void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  return CreateTableModuleManager<CTableFrameSink>(kAttributes, Guid, dwInterfaceVer);
}
