// The platform's game list and a game module's attributes. No state of its own; every
// operation opens and closes what it needs. User-interface thread only.
#pragma once

#include "CModuleInfoBuffer.h"

class CModuleInfoManager {
 public:
  // Fills the buffer with the game list; false (shown) when the database cannot be
  // reached or refuses. A refusal of the list itself leaves the buffer as it was.
  bool LoadGameModuleInfo(CModuleInfoBuffer& buffer);
  // The attributes of the module in that server library; false when it cannot be loaded.
  bool GetOstrelAttrib(const WCHAR* serverLibrary, tagOstrelAttrib& attrib);
  bool RegisterGameModule(const WCHAR*) { return true; }
  bool UnRegisterGameModule(const WCHAR*) { return true; }
};
