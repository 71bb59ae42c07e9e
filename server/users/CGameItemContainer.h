// A user's bag: 64 slots, each empty or owning one item, bound to its owner. The serials
// of every item in the process's bags are kept in one set. Dispatch thread only.
#pragma once

#include <set>

#include "CGameItem.h"
#include "OstrelApi.h"

class IServerUserItem;

// Reasons of canAddItem.
inline constexpr BYTE ITEM_REASON_NO_ROOM = 1;
inline constexpr BYTE ITEM_REASON_NO_SCORE = 2;
inline constexpr BYTE ITEM_REASON_UNKNOWN = 3;
inline constexpr BYTE ITEM_REASON_ZERO_COUNT = 4;
inline constexpr BYTE ITEM_REASON_NO_OWNER = 7;

class OSTREL_API CGameItemContainer {
 public:
  static constexpr int kSlotCount = 64;

  CGameItemContainer();
  virtual ~CGameItemContainer();
  CGameItemContainer(const CGameItemContainer&) = delete;
  CGameItemContainer& operator=(const CGameItemContainer&) = delete;

  void build(IServerUserItem* pOwner);
  CGameItem* buildItem(UINT dwUserID, UINT& dwSequence, _stItem& Item, _stItemModel* pModel);
  void clearBag();
  void freeItem(CGameItem* pItem);
  void freeItem(BYTE cbSlot);
  // Slots from 64 up hold nothing and take nothing.
  CGameItem* getGameItem(BYTE cbSlot);
  bool setGameItem(BYTE cbSlot, CGameItem* pItem);
  CGameItem* findItem(ULONGLONG ItemSN);
  BYTE findItemIndex(CGameItem* pItem);
  // Capped at 65535.
  WORD getItemCountByID(WORD wItemID);
  bool buyItem(WORD wItemID, WORD wCount);
  // Room for more of the model, capped at 65535.
  WORD getCanBuildCount(_stItemModel* pModel);
  bool canAddItem(WORD wItemID, WORD wCount, BYTE& cbReason, bool bCheckScore);
  // false, changing nothing, when not every unit fits.
  bool newItemToBag(_stItemModel* pModel, _stItem& Item);
  bool canOverlap(CGameItem* pItem, _stItemModel* pModel, _stItem& Item);
  short getFirstEmptySlot();
  bool useTo(CGameItem* pItem, WORD wCount);
  bool canUse(_stItemModel* pModel) { return true; }
  static ULONGLONG buildItemSN(UINT dwUserID, UINT& dwSequence);
  static UINT getPlayerID(ULONGLONG ItemSN) { return static_cast<UINT>(ItemSN >> 32); }

  // Serials present in the process's bags.
  static const std::set<ULONGLONG>& serials() { return m_setSN; }

 private:
  CGameItem* m_Slots[kSlotCount] = {};
  IServerUserItem* m_pOwner = nullptr;
  static std::set<ULONGLONG> m_setSN;
};
