// The room's purchasable properties, in the order given, searched by property index.
// Dispatch thread only.
#pragma once

#include <vector>

#include "OstrelApi.h"
#include "ServiceRecords.h"

class OSTREL_API CGamePropertyManager {
 public:
  CGamePropertyManager() = default;
  virtual ~CGamePropertyManager() = default;

  // Replaces the table; pointers handed out before no longer name valid records.
  bool SetGamePropertyInfo(tagPropertyInfo PropertyInfo[], WORD wPropertyCount);
  tagPropertyInfo* SearchPropertyItem(WORD wPropertyIndex);

 private:
  std::vector<tagPropertyInfo> m_PropertyInfoArray;
};
