/*
 * Holds the process-wide table through which frame objects find each other by number; it keeps
 * bare pointers and owns none, so a module must unregister before it is destroyed.
 */
#include "CGlobalUnits.h"

CGlobalUnits* CGlobalUnits::GetInstance() {
  static CGlobalUnits units;
  return &units;
}

bool CGlobalUnits::InitGlobalUnits() {
  m_bInitialized = true;
  return true;
}

bool CGlobalUnits::UnInitGlobalUnits() {
  // Forgets the modules without releasing them.
  m_Modules.clear();
  m_bInitialized = false;
  return true;
}

bool CGlobalUnits::RegisterGlobalModule(DWORD moduleID, IUnknownEx* object) {
  if (object == nullptr)
    m_Modules.erase(moduleID);
  else
    m_Modules[moduleID] = object;
  return true;
}

void* CGlobalUnits::QueryGlobalModule(DWORD moduleID, const GUID& guid, DWORD version) {
  auto found = m_Modules.find(moduleID);
  if (found == m_Modules.end()) return nullptr;
  return found->second->QueryInterface(guid, version);
}
