// libSharkServer.so: the shark table's module (kind 601, 300 chairs).
#include "CMD_Shark.h"
#include "CTableFrameSink.h"
#include "TableModuleManager.h"

namespace {
const ModuleDescription kAttributes{KIND_ID, GAME_PLAYER, GAME_GENRE_GOLD, u"Corvash", false, true,
                                    0x06010100, VERSION_CLIENT, u"SharkServer.dll", u"Shark.exe"};
}  // namespace

// Tests and demos script the phases' seconds and the results' seed.
extern "C" __attribute__((visibility("default"))) void SharkSetScript(BYTE freeSeconds, BYTE betSeconds,
                                                                      BYTE endSeconds) {
  CTableFrameSink::SetScript(freeSeconds, betSeconds, endSeconds);
}

extern "C" __attribute__((visibility("default"))) void SharkSetSeed(unsigned int seed) { CTableFrameSink::SetSeed(seed); }

extern "C" __attribute__((visibility("default"))) void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  return CreateTableModuleManager<CTableFrameSink>(kAttributes, Guid, dwInterfaceVer);
}
