/*
 * Shows loaded rooms as report rows, with the record pointer as item data. InsertServerInfo finds
 * a place, stores the pointer and writes thirteen cells from CellText; sorting and colouring later
 * read the record again through the pointer, so it must outlive the row. Column numbers tie the
 * headers, the cell texts and the comparisons together, and a new or moved column has to change in
 * all three.
 */
#include "CServerListControl.h"

#include "CModuleListControl.h"

namespace {
// Decimal digits are ASCII, so copying char by char into UTF-16 units keeps the text intact: 8080
// becomes u"8080".
std::u16string Number(unsigned value) {
  std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}
// A room without a kind, wKindID 0, stands under its game: kind 0 with game 12 gives 12. The cell
// and the sort both use this, so they agree.
WORD KindOrGame(const tagGameServerInfo* info) { return info->wKindID != 0 ? info->wKindID : info->wGameID; }
}  // namespace

void CServerListControl::InitListControl() {
  InsertColumn(0, u"房间名字", LVCFMT_LEFT, 90);
  InsertColumn(1, u"模块名字", LVCFMT_CENTER, 80);
  InsertColumn(2, u"房间类型", LVCFMT_CENTER, 60);
  InsertColumn(3, u"桌子数目", LVCFMT_CENTER, 60);
  InsertColumn(4, u"监听端口", LVCFMT_CENTER, 60);
  InsertColumn(5, u"房间标识", LVCFMT_CENTER, 60);
  InsertColumn(6, u"类型标识", LVCFMT_CENTER, 60);
  InsertColumn(7, u"节点标识", LVCFMT_CENTER, 60);
  InsertColumn(8, u"排序标识", LVCFMT_CENTER, 60);
  InsertColumn(9, u"数据库名", LVCFMT_LEFT, 100);
  InsertColumn(10, u"数据库地址", LVCFMT_LEFT, 100);
  InsertColumn(11, u"服务器名", LVCFMT_LEFT, 140);
  InsertColumn(12, u"客户端名", LVCFMT_LEFT, 120);
}

// Returns a string by value because some cells are built on the fly; an unknown column gives an
// empty one.
std::u16string CServerListControl::CellText(const tagGameServerInfo* info, WORD column) {
  switch (column) {
    case 0: return info->szServerName;
    case 1: return info->szGameName;
    case 2: return ServerTypeListCaption(info->wServerType);
    case 3: return Number(info->wTableCount);
    // Port 0 shows as a dash, yet the sort still compares it as the number 0.
    case 4: return info->wServerPort == 0 ? u"-" : Number(info->wServerPort);
    case 5: return Number(info->wServerID);
    case 6: return Number(KindOrGame(info));
    case 7: return Number(info->wNodeID);
    case 8: return Number(info->wSortID);
    case 9: return info->szDataBaseName;
    case 10: return info->szDataBaseAddr;
    case 11: return info->szServerDLLName;
    case 12: return info->szClientEXEName;
    default: return {};
  }
}

WORD CServerListControl::GetInsertIndex(const tagGameServerInfo* info) const {
  int count = GetItemCount();
  for (int i = 0; i < count; ++i) {
    auto* row = reinterpret_cast<const tagGameServerInfo*>(GetItemData(i));
    // A room with native version 0 is not placed ahead of a row that has one; such rows are
    // skipped before names are compared.
    if (info->dwNativeVersion == 0 && row->dwNativeVersion != 0) continue;
    if (CompareText(info->szGameName, row->szGameName) < 0 || CompareText(info->szServerName, row->szServerName) < 0)
      return static_cast<WORD>(i);
  }
  return static_cast<WORD>(count);
}

bool CServerListControl::InsertServerInfo(tagGameServerInfo* info) {
  LVFINDINFO find{LVFI_PARAM, nullptr, reinterpret_cast<LPARAM>(info)};
  // Matches the record pointer, so a record overwritten in place counts as shown and its cells
  // keep their old text.
  if (FindItem(&find) != -1) return true;
  int item = InsertItem(GetInsertIndex(info), info->szServerName);
  SetItemData(item, reinterpret_cast<DWORD_PTR>(info));
  // Starts at 1 because InsertItem already wrote column 0. The temporary string lives until the
  // end of the full expression, so c_str() is valid during the call.
  for (WORD column = 1; column < 13; ++column) SetItemText(item, column, CellText(info, column).c_str());
  return true;
}

tagGameServerInfo* CServerListControl::GetServerInfo(int item) const {
  // A negative index, such as the -1 list controls use for no item, gives null instead of reaching
  // GetItemData.
  return item < 0 ? nullptr : reinterpret_cast<tagGameServerInfo*>(GetItemData(item));
}

int CServerListControl::SortListItemData(LPARAM first, LPARAM second, WORD column) {
  auto* a = reinterpret_cast<const tagGameServerInfo*>(first);
  auto* b = reinterpret_cast<const tagGameServerInfo*>(second);
  // Takes precedence over the clicked column: two rooms reach the switch only if both or neither
  // have native version 0.
  if ((a->dwNativeVersion == 0) != (b->dwNativeVersion == 0)) return a->dwNativeVersion != 0 ? 1 : -1;
  switch (column) {
    case 0: return CompareText(a->szServerName, b->szServerName);
    case 1: return CompareText(a->szGameName, b->szGameName);
    // Numeric columns compare the values, not the cell text: port 900 sorts before 8080, which
    // text order would reverse. This column follows the type number, not its caption.
    case 2: return Compare(a->wServerType, b->wServerType);
    case 3: return Compare(a->wTableCount, b->wTableCount);
    case 4: return Compare(a->wServerPort, b->wServerPort);
    case 5: return Compare(a->wServerID, b->wServerID);
    case 6: return Compare(KindOrGame(a), KindOrGame(b));
    case 7: return Compare(a->wNodeID, b->wNodeID);
    case 8: return Compare(a->wSortID, b->wSortID);
    case 9: return CompareText(a->szDataBaseName, b->szDataBaseName);
    case 10: return CompareText(a->szDataBaseAddr, b->szDataBaseAddr);
    case 11: return CompareText(a->szServerDLLName, b->szServerDLLName);
    case 12: return CompareText(a->szClientEXEName, b->szClientEXEName);
    default: return 0;
  }
}

tagListItemColor CServerListControl::GetListItemColor(LPARAM itemData, UINT itemState) {
  auto* info = reinterpret_cast<const tagGameServerInfo*>(itemData);
  // Covers a row painted before SetItemData has attached its record.
  if (!info) return {0x000000, 0xFFFFFF};
  // Uses the same colour function as the game list, so a change of colours there shows in both
  // lists.
  return ModuleRowColor(GetModuleState(info->dwNativeVersion, info->dwServerVersion), (itemState & CDIS_SELECTED) != 0);
}
