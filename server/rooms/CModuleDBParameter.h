// How to reach the platform database. The first instance made in the process is the one
// every operation of the store uses, until it is destroyed; copies carry the settings
// only. The settings are wiped when an instance goes. User-interface thread only.
#pragma once

#include "ModuleRecords.h"

class CModuleDBParameter {
 public:
  CModuleDBParameter();
  CModuleDBParameter(const CModuleDBParameter& other);
  CModuleDBParameter& operator=(const CModuleDBParameter& other);
  ~CModuleDBParameter();

  void SetPlatformDBParameter(const tagDataBaseParameter& parameter);
  tagDataBaseParameter* GetPlatformDBParameter() { return &m_PlatformDBParameter; }
  static CModuleDBParameter* GetModuleDBParameter() { return m_pModuleDBParameter; }

  static CModuleDBParameter* m_pModuleDBParameter;

 private:
  tagDataBaseParameter m_PlatformDBParameter;
};
