// The game list: one row per tagGameModuleInfo. User-interface thread only.
#pragma once

#include <string>

#include "CListControl.h"
#include "ModuleRecords.h"

class CModuleListControl : public CListControl {
 public:
  // One row per record; a record already shown is left as it is. Always true.
  bool InsertModuleInfo(tagGameModuleInfo* info);
  // The record of a row, or null.
  tagGameModuleInfo* GetModuleInfo(int item) const;
  // The colours of a record's row (COLORREF values).
  static tagListItemColor RowColor(const tagGameModuleInfo* info, bool selected);

 protected:
  void InitListControl() override;
  int SortListItemData(LPARAM first, LPARAM second, WORD column) override;
  tagListItemColor GetListItemColor(LPARAM itemData, UINT itemState) override;

 private:
  // Null for an unknown column.
  static const WCHAR* GetDescribeString(const tagGameModuleInfo* info, WORD column);
  WORD GetInsertIndex(const tagGameModuleInfo* info) const;
};

// The colours of a row of a module in a state, as every list of the manager draws them.
tagListItemColor ModuleRowColor(ModuleState state, bool selected);
