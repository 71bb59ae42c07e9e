// The room list: one row per tagGameServerInfo. User-interface thread only.
#pragma once

#include <string>

#include "CListControl.h"
#include "ModuleRecords.h"

class CServerListControl : public CListControl {
 public:
  // One row per record; a record already shown is left as it is. Always true.
  bool InsertServerInfo(tagGameServerInfo* info);
  tagGameServerInfo* GetServerInfo(int item) const;
  // The text of a cell, empty for an unknown column.
  static std::u16string CellText(const tagGameServerInfo* info, WORD column);

 protected:
  void InitListControl() override;
  int SortListItemData(LPARAM first, LPARAM second, WORD column) override;
  tagListItemColor GetListItemColor(LPARAM itemData, UINT itemState) override;

 private:
  WORD GetInsertIndex(const tagGameServerInfo* info) const;
};
