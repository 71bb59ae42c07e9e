/*
 * Brings up the match service for a room and ties each of its tables to it. Create has to succeed
 * before Start: it gets the manager from the library, then passes it the room's engines, the
 * options and finally the tables. The destructor cuts the tie again through the kept table
 * pointers, so this object must be destroyed while the tables still exist.
 */
#include "CMatchUnits.h"

#include "CAttemperEngineSink.h"

namespace {
using Factory = void* (*)(const GUID&, DWORD);
}

CMatchUnits::~CMatchUnits() {
  Stop();
  for (CTableFrame* table : m_Tables) table->SetGameMatchSink(nullptr);
  // The manager and its sinks stay until the library goes; the library stays loaded for
  // the life of the process, as the manager expects.
  m_pManager = nullptr;
}

// The range is half-open, its end belonging to the next group of timers. IDI_ANDROID_SEAT is
// carved out, so that timer is not taken for one of the match service's.
bool CMatchUnits::IsMatchTimer(DWORD dwTimerID) {
  return dwTimerID >= IDI_MATCH_HOUSEKEEPING && dwTimerID < IDI_GROUP_TIMER_START + 10 * MATCH_GROUP_NUMBERS &&
         dwTimerID != IDI_ANDROID_SEAT;
}

bool CMatchUnits::Create(ITCPNetworkEngineEvent* pNetworkEvent, IDataBaseEngine* pDataBase, IServerUserManager* pUsers,
                         IMainServiceFrame* pFrame, IServerUserItemSink* pUserItemSink, ITimerEngine* pTimer,
                         IAndroidUserManager* pRobots, tagOstrelOption* pOption, tagOstrelAttrib* pAttrib,
                         std::vector<CTableFrame*> tables, std::string& error) {
  m_hModule = win32::LoadModule("Tarnel.dll", &error);
  if (m_hModule == nullptr) return false;
  auto create = win32::FindFunction<Factory>(m_hModule, "CreateGameTarnelManager", &error);
  if (create == nullptr) return false;
  m_pManager = static_cast<IGameTarnelManager*>(create(IID_IGameTarnelManager, VER_IGameTarnelManager));
  if (m_pManager == nullptr) {
    error = "the match service gave no manager";
    return false;
  }
  if (!m_pManager->InitMatchInterface(pNetworkEvent, pDataBase, pUsers, pFrame, pUserItemSink, pTimer, pRobots)) {
    error = "the match service refused the room's engines";
    return false;
  }
  if (!m_pManager->RectifyServiceOption(pOption, pAttrib)) {
    error = "the room's match configuration was refused (see the trace)";
    return false;
  }
  // Kept before the loop, so that when a later table is refused the destructor still takes the
  // sinks back from the tables already served.
  m_Tables = std::move(tables);
  for (CTableFrame* table : m_Tables) {
    auto* sink = static_cast<IGameMatchSink*>(m_pManager->CreateGameMatchSink(IID_IGameMatchSink, VER_IGameMatchSink));
    if (sink == nullptr || !sink->SetTableFrame(table) || !m_pManager->InitTableFrame(table, table->GetTableID())) {
      error = "a table could not be given to the match service";
      return false;
    }
    // The table gets its sink last, once both the sink and the manager have accepted the table.
    table->SetGameMatchSink(sink);
  }
  return true;
}

bool CMatchUnits::Start() { return m_pManager != nullptr && m_pManager->StartService(); }

void CMatchUnits::Stop() {
  if (m_pManager != nullptr) m_pManager->StopService();
}
