/*
 * Sets up the random source and the script for the module, then builds one sink per table. The
 * constructor seeds win32's generator and reads the script file once into script_. Each sink's
 * dealer parses that text for itself, so a table begins at the script's first line, while the
 * random numbers are drawn from the generator shared by the tables.
 */
#include "CSlotServiceManager.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <new>
#include <sstream>

#include "CSlotTableSink.h"
#include "ModuleFactory.h"
#include "SlotProtocol.h"
#include "crand.h"
#include "text.h"

namespace slot {

CSlotServiceManager::CSlotServiceManager() {
  unsigned int seed = static_cast<unsigned int>(std::time(nullptr));
  if (const char* s = std::getenv("HALVIK_SLOT_SEED")) seed = static_cast<unsigned int>(std::strtoul(s, nullptr, 10));
  // Called for its seeding alone: the returned source is dropped, and each sink gets its own
  // lambda over the same generator.
  SlotDealer::SeededRandom(seed);
  if (const char* path = std::getenv("HALVIK_SLOT_SCRIPT")) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    if (!file) std::fprintf(stderr, "slot: the script %s cannot be read\n", path);
    script_ = text.str();
  }
}

bool CSlotServiceManager::GetOstrelAttrib(tagOstrelAttrib& a) {
  FillOstrelAttrib({kKindID, 1, GAME_GENRE_GOLD | GAME_GENRE_SCORE | GAME_GENRE_EDUCATE, u"PelkⅡ", false, false, 0x06070001,
                    kClientVersion, u"SlotServer.dll", u"Pelk2.exe"}, a);
  return true;
}

bool CSlotServiceManager::RectifyServiceOption(tagOstrelOption& o) {
  RectifyRoomBasics(o);
  return true;
}

void* CSlotServiceManager::CreateTableFrameSink(const GUID& Guid, DWORD dwQueryVer) {
  auto* sink = new (std::nothrow) CSlotTableSink(SlotDealer::Random(
      [](uint32_t bound) { return static_cast<uint32_t>(win32::Random()) % bound; }));
  if (sink == nullptr) return nullptr;
  int bad = 0;
  // A script that fails to load leaves the new dealer's queues empty, so the table is still made
  // and deals at random.
  if (!script_.empty() && !sink->Dealer().LoadScript(script_, &bad))
    std::fprintf(stderr, "slot: line %d of the script is not understood; nothing of it is dealt\n", bad);
  return QueryModuleObject(sink, Guid, dwQueryVer);
}

}  // namespace slot

extern "C" void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  return CreateModuleObject<slot::CSlotServiceManager>(Guid, dwInterfaceVer);
}
