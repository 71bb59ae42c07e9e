/*
 * Shows loaded games as report rows whose item data is the record pointer. Inserting picks a
 * place, stores the pointer and fills the six columns; painting and sorting go back through that
 * pointer, so a record must outlive its row. Cell text is set once at insertion, whereas colours
 * are worked out from the record at each request.
 */
#include "CModuleListControl.h"

// COLORREF is laid out as 0x00BBGGRR: 0x000080 is dark red text, 0x800000 a dark blue background
// and 0x00E6E6 a yellow one.
tagListItemColor ModuleRowColor(ModuleState state, bool selected) {
  switch (state) {
    case ModuleState::NotInstalled: return {0x7D7D7D, selected ? 0x323232u : 0xFFFFFFu};
    case ModuleState::Installed: return {selected ? 0xFFFFFFu : 0x000000u, selected ? 0x800000u : 0xFFFFFFu};
    default: return {0x000080, selected ? 0x00E6E6u : 0xFFFFFFu};
  }
}

void CModuleListControl::InitListControl() {
  InsertColumn(0, u"游戏名字", LVCFMT_CENTER, 80);
  InsertColumn(1, u"组件状态", LVCFMT_CENTER, 80);
  InsertColumn(2, u"数据库名", LVCFMT_LEFT, 100);
  InsertColumn(3, u"连接地址", LVCFMT_LEFT, 100);
  InsertColumn(4, u"服务器名", LVCFMT_LEFT, 140);
  InsertColumn(5, u"客户端名", LVCFMT_LEFT, 120);
}

const WCHAR* CModuleListControl::GetDescribeString(const tagGameModuleInfo* info, WORD column) {
  switch (column) {
    case 0: return info->szGameName;
    case 1: return ModuleStateCaption(GetModuleState(info->dwNativeVersion, info->dwServerVersion));
    case 2: return info->szDataBaseName;
    case 3: return info->szDataBaseAddr;
    case 4: return info->szServerDLLName;
    case 5: return info->szClientEXEName;
    default: return nullptr;
  }
}

// Names compare by UTF-16 code unit, and an equal name goes after the existing one. The walk
// relies on the rows' present order and does not ask how they were last sorted.
WORD CModuleListControl::GetInsertIndex(const tagGameModuleInfo* info) const {
  int count = GetItemCount();
  for (int i = 0; i < count; ++i) {
    auto* row = reinterpret_cast<const tagGameModuleInfo*>(GetItemData(i));
    // A record with native version 0 passes the rows that have one: with Ant and Cat at version 3,
    // Bee at 0 gets index 2, not 1.
    if (info->dwNativeVersion == 0 && row->dwNativeVersion != 0) continue;
    if (CompareText(info->szGameName, row->szGameName) < 0) return static_cast<WORD>(i);
  }
  return static_cast<WORD>(count);
}

bool CModuleListControl::InsertModuleInfo(tagGameModuleInfo* info) {
  // Looks for the same record pointer, not for the same wGameID.
  LVFINDINFO find{LVFI_PARAM, nullptr, reinterpret_cast<LPARAM>(info)};
  if (FindItem(&find) != -1) return true;
  int item = InsertItem(GetInsertIndex(info), GetDescribeString(info, 0));
  SetItemData(item, reinterpret_cast<DWORD_PTR>(info));
  for (WORD column = 1; column < 6; ++column) SetItemText(item, column, GetDescribeString(info, column));
  return true;
}

tagGameModuleInfo* CModuleListControl::GetModuleInfo(int item) const {
  return item < 0 ? nullptr : reinterpret_cast<tagGameModuleInfo*>(GetItemData(item));
}

int CModuleListControl::SortListItemData(LPARAM first, LPARAM second, WORD column) {
  auto* a = reinterpret_cast<const tagGameModuleInfo*>(first);
  auto* b = reinterpret_cast<const tagGameModuleInfo*>(second);
  // Decided before the column: 0 against 3 gives -1 whichever header was clicked, and a descending
  // sort reverses that too.
  if ((a->dwNativeVersion == 0) != (b->dwNativeVersion == 0)) return a->dwNativeVersion != 0 ? 1 : -1;
  switch (column) {
    case 0: return CompareText(a->szGameName, b->szGameName);
    case 1: {
      // Installed is greater than update pending.
      auto rank = [](const tagGameModuleInfo* m) { return m->dwNativeVersion == m->dwServerVersion ? 1 : 0; };
      return Compare(rank(a), rank(b));
    }
    case 2: return CompareText(a->szDataBaseName, b->szDataBaseName);
    case 3: return CompareText(a->szDataBaseAddr, b->szDataBaseAddr);
    case 4: return CompareText(a->szServerDLLName, b->szServerDLLName);
    case 5: return CompareText(a->szClientEXEName, b->szClientEXEName);
    default: return 0;
  }
}

tagListItemColor CModuleListControl::RowColor(const tagGameModuleInfo* info, bool selected) {
  return ModuleRowColor(GetModuleState(info->dwNativeVersion, info->dwServerVersion), selected);
}

tagListItemColor CModuleListControl::GetListItemColor(LPARAM itemData, UINT itemState) {
  auto* info = reinterpret_cast<const tagGameModuleInfo*>(itemData);
  // A new row has no record until SetItemData runs, so a paint in between gets black on white.
  if (!info) return {0x000000, 0xFFFFFF};
  return RowColor(info, (itemState & CDIS_SELECTED) != 0);
}
