// What the managers of the game modules share: the manager interface's own
// plumbing, the attribute record filled from a short description, and the room rules
// every such module keeps. Any thread (no state).
#pragma once

#include "ModuleInterfaces.h"
#include "text.h"

// A module's attributes, as its manager tells them.
struct ModuleDescription {
  WORD wKindID;
  WORD wChairCount;
  WORD wSupporType;
  const WCHAR* szGameName;
  bool bAndroidUser;
  bool bDynamicJoin;
  DWORD dwServerVersion;
  DWORD dwClientVersion;
  const WCHAR* szServerDLLName;
  const WCHAR* szClientEXEName;
};

// Into a zeroed record: the description, no offline trustee, the platform's database.
inline void FillOstrelAttrib(const ModuleDescription& d, tagOstrelAttrib& a) {
  a.wKindID = d.wKindID;
  a.wChairCount = d.wChairCount;
  a.wSupporType = d.wSupporType;
  CopyText(a.szGameName, d.szGameName);
  a.cbAndroidUser = d.bAndroidUser ? 1 : 0;
  a.cbDynamicJoin = d.bDynamicJoin ? 1 : 0;
  a.cbOffLineTrustee = 0;
  a.dwServerVersion = d.dwServerVersion;
  a.dwClientVersion = d.dwClientVersion;
  CopyText(a.szDataBaseName, u"halvik");
  CopyText(a.szServerDLLName, d.szServerDLLName);
  CopyText(a.szClientEXEName, d.szClientEXEName);
}

// A cell score and a table count of at least 1. With `payingChairs`, a player can
// also pay one cell to each of that many others: the table's least score follows.
inline void RectifyRoomBasics(tagOstrelOption& o, WORD payingChairs = 0) {
  if (o.lCellScore < 1) o.lCellScore = 1;
  const SCORE least = static_cast<SCORE>(o.lCellScore) * payingChairs;
  if (payingChairs != 0 && o.lMinTableScore < least) o.lMinTableScore = least;
  if (o.wTableCount == 0) o.wTableCount = 1;
}

// A manager that is the manager interface only (no custom-rule page).
class COstrelManagerBase : public IOstrelManager {
 public:
  virtual ~COstrelManagerBase() = default;
  void Release() override { delete this; }
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override {
    QUERYINTERFACE(IOstrelManager, Guid, dwQueryVer);
    QUERYINTERFACE_IUNKNOWNEX(IOstrelManager, Guid, dwQueryVer);
    return nullptr;
  }
};
