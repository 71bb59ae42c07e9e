/*
 * Copies the room's property records into a vector and searches it linearly; with duplicate
 * indexes the first match wins.
 */
#include "CGamePropertyManager.h"

bool CGamePropertyManager::SetGamePropertyInfo(tagPropertyInfo PropertyInfo[], WORD wPropertyCount) {
  // Null becomes an empty range, which clears the table.
  if (PropertyInfo == nullptr) wPropertyCount = 0;
  m_PropertyInfoArray.assign(PropertyInfo, PropertyInfo + wPropertyCount);
  return true;
}

tagPropertyInfo* CGamePropertyManager::SearchPropertyItem(WORD wPropertyIndex) {
  for (tagPropertyInfo& info : m_PropertyInfoArray)
    if (info.wIndex == wPropertyIndex) return &info;
  return nullptr;
}
