// The slot module's manager: one chair per table, no robots; every table deals
// from the script named by HALVIK_SLOT_SCRIPT (when set), then from a generator
// seeded by HALVIK_SLOT_SEED (default: the time). Dispatch thread only, but for
// GetOstrelAttrib and RectifyServiceOption.
#pragma once

#include <string>

#include "ModuleManager.h"

namespace slot {

class CSlotServiceManager : public COstrelManagerBase {
 public:
  CSlotServiceManager();
  void* CreateAndroidUserSink(const GUID&, DWORD) override { return nullptr; }
  bool GetOstrelAttrib(tagOstrelAttrib& OstrelAttrib) override;
  bool RectifyServiceOption(tagOstrelOption& OstrelOption) override;
  void* CreateTableFrameSink(const GUID& Guid, DWORD dwQueryVer) override;

 private:
  std::string script_;
};

}  // namespace slot

extern "C" __attribute__((visibility("default"))) void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer);
