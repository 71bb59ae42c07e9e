/*
 * Keeps a user's item stacks in fixed slots, merging new units into matching stacks before opening
 * a slot, and reports changed counts to the owner through OnChangeItemCallback. newItemToBag,
 * buyItem and useTo refuse until build has bound an owner. Buying splits a count into stack-sized
 * records and passes each to newItemToBag, which has buildItem make a new item of what is left
 * over. buildItem enters the serial of each item it makes in the process-wide set and freeItem
 * takes it out again, so items must be freed through the container, not by a plain delete.
 */
#include "CGameItemContainer.h"

#include <algorithm>

#include "CGameItemInfo.h"
#include "CTraceService.h"
#include "ServiceInterfaces.h"
#include "clock.h"

std::set<ULONGLONG> CGameItemContainer::m_setSN;

CGameItemContainer::CGameItemContainer() = default;

CGameItemContainer::~CGameItemContainer() { clearBag(); }

void CGameItemContainer::build(IServerUserItem* pOwner) {
  if (pOwner != nullptr) m_pOwner = pOwner;
}

// The user id fills the high 32 bits and the sequence the low 32: user 5 with sequence 0 advances
// the caller's counter to 1 and yields 5 * 4294967296 + 1 = 21474836481. Zero means no serial.
ULONGLONG CGameItemContainer::buildItemSN(UINT dwUserID, UINT& dwSequence) {
  if (dwUserID == 0) return 0;
  ++dwSequence;
  return (static_cast<ULONGLONG>(dwUserID) << 32) + dwSequence;
}

CGameItem* CGameItemContainer::buildItem(UINT dwUserID, UINT& dwSequence, _stItem& Item, _stItemModel* pModel) {
  if (Item.wItemID == 0) return nullptr;
  _stItemModel* model = CGameItemInfo::findItem(Item.wItemID);
  if (model == nullptr) return nullptr;
  const ULONGLONG given = Item.ItemSN;
  if (given != 0) {
    if (m_setSN.count(given) != 0) {
      CTraceService::TraceString(u"道具装载重复!", TraceLevel_Warning);
      return nullptr;
    }
  } else {
    // Without an owner no serial can be made; a full round of the sequence gives up.
    if (dwUserID == 0) return nullptr;
    ULONGLONG sn = buildItemSN(dwUserID, dwSequence);
    for (DWORD tries = 0; m_setSN.count(sn) != 0; ++tries) {
      if (tries == 0xFFFFFFFF) return nullptr;
      CTraceService::TraceString(u"生成ItemSN重复!", TraceLevel_Warning);
      sn = buildItemSN(dwUserID, dwSequence);
    }
    Item.ItemSN = sn;
  }
  const ULONGLONG sn = Item.ItemSN;
  m_setSN.insert(sn);
  CGameItem* item = new CGameItem();
  // build goes first because setBuild copies only when a model is set; setBuild then replaces the
  // count of 1 and the computed expiry with the record's own values.
  item->build(sn, model);
  item->setBuild(Item);
  return item;
}

void CGameItemContainer::clearBag() {
  for (CGameItem*& slot : m_Slots) {
    if (slot != nullptr) freeItem(slot);
    slot = nullptr;
  }
}

// Erases the serial first, since it is read from the item. The slot pointer is left as it was, so
// a caller that frees a slotted item must null the slot.
void CGameItemContainer::freeItem(CGameItem* pItem) {
  if (pItem == nullptr) return;
  m_setSN.erase(pItem->getItemSN());
  delete pItem;
}

void CGameItemContainer::freeItem(BYTE cbSlot) {
  if (cbSlot >= kSlotCount) return;
  freeItem(m_Slots[cbSlot]);
  m_Slots[cbSlot] = nullptr;
}

CGameItem* CGameItemContainer::getGameItem(BYTE cbSlot) { return cbSlot < kSlotCount ? m_Slots[cbSlot] : nullptr; }

bool CGameItemContainer::setGameItem(BYTE cbSlot, CGameItem* pItem) {
  if (pItem == nullptr || cbSlot >= kSlotCount || m_Slots[cbSlot] != nullptr) return false;
  m_Slots[cbSlot] = pItem;
  return true;
}

CGameItem* CGameItemContainer::findItem(ULONGLONG ItemSN) {
  for (CGameItem* item : m_Slots)
    if (item != nullptr && item->getItemSN() == ItemSN) return item;
  return nullptr;
}

BYTE CGameItemContainer::findItemIndex(CGameItem* pItem) {
  if (pItem == nullptr) return 255;
  for (int i = 0; i < kSlotCount; ++i)
    if (m_Slots[i] == pItem) return static_cast<BYTE>(i);
  return 255;
}

WORD CGameItemContainer::getItemCountByID(WORD wItemID) {
  DWORD sum = 0;
  for (CGameItem* item : m_Slots)
    if (item != nullptr && item->getItemID() == wItemID) sum += item->getItemNum();
  return static_cast<WORD>(std::min<DWORD>(sum, 0xFFFF));
}

// An empty slot counts as one full stack. With a maximum of 10, two empty slots and one matching
// stack of 7 give 10 + 10 + 3 = 23; slots holding other items add nothing.
WORD CGameItemContainer::getCanBuildCount(_stItemModel* pModel) {
  if (pModel == nullptr) return 0;
  DWORD sum = 0;
  for (CGameItem* item : m_Slots) {
    if (item == nullptr)
      sum += pModel->wMaxStack;
    else if (item->getItemID() == pModel->wItemID)
      sum += item->canTotalNum();
  }
  return static_cast<WORD>(std::min<DWORD>(sum, 0xFFFF));
}

bool CGameItemContainer::canAddItem(WORD wItemID, WORD wCount, BYTE& cbReason, bool bCheckScore) {
  cbReason = ITEM_REASON_NO_OWNER;
  if (m_pOwner == nullptr || wItemID == 0) return false;
  if (wCount == 0) {
    cbReason = ITEM_REASON_ZERO_COUNT;
    return false;
  }
  _stItemModel* model = CGameItemInfo::findItem(wItemID);
  if (model == nullptr) {
    cbReason = ITEM_REASON_UNKNOWN;
    return false;
  }
  // The price in 64 bits, so a large count cannot wrap it below the score.
  if (bCheckScore && m_pOwner->GetUserScore() < static_cast<SCORE>(wCount) * model->dwUnitPrice) {
    cbReason = ITEM_REASON_NO_SCORE;
    return false;
  }
  if (getCanBuildCount(model) < wCount) {
    cbReason = ITEM_REASON_NO_ROOM;
    return false;
  }
  // The reason stays at 7 on success too, so callers must go by the return value.
  cbReason = ITEM_REASON_NO_OWNER;
  return true;
}

bool CGameItemContainer::canOverlap(CGameItem* pItem, _stItemModel* pModel, _stItem& Item) {
  return pItem != nullptr && pModel != nullptr && pItem->getItemID() == pModel->wItemID;
}

short CGameItemContainer::getFirstEmptySlot() {
  for (int i = 0; i < kSlotCount; ++i)
    if (m_Slots[i] == nullptr) return static_cast<short>(i);
  return -1;
}

// Item.wItemCount is used up in place. For a maximum of 10, a stack of 7 and 5 incoming units, 3
// top up the stack and the remaining 2 become a new item in the first empty slot.
bool CGameItemContainer::newItemToBag(_stItemModel* pModel, _stItem& Item) {
  if (pModel == nullptr || m_pOwner == nullptr) return false;
  short empty = getFirstEmptySlot();
  // Refuse what would not fit whole instead of dropping units.
  DWORD room = empty >= 0 ? 0xFFFF : 0;
  if (pModel->wMaxStack != 0) {
    DWORD stacks = 0;
    for (CGameItem* item : m_Slots)
      if (item != nullptr && item->getItemID() == pModel->wItemID) stacks += item->canTotalNum();
    room += stacks;
  }
  if (room < Item.wItemCount) {
    CTraceService::TraceString(u"背包空间不足，道具未放入", TraceLevel_Warning);
    return false;
  }
  if (pModel->wMaxStack != 0) {
    for (CGameItem* item : m_Slots) {
      if (Item.wItemCount == 0) break;
      if (item == nullptr || item->getItemID() != pModel->wItemID || item->isTotalFull()) continue;
      WORD left = Item.wItemCount;
      WORD take = std::min(item->canTotalNum(), left);
      item->changeItemStack(take, false);
      item->setUpdate(true);
      m_pOwner->OnChangeItemCallback(item->getItem(), true, true);
      Item.wItemCount = static_cast<WORD>(Item.wItemCount - take);
    }
  }
  // Without an empty slot, the room check has already ensured that the stacks took everything.
  if (Item.wItemCount == 0 || empty < 0) return true;
  CGameItem* item = buildItem(m_pOwner->GetUserID(), m_pOwner->GetUserItemSequence(), Item, pModel);
  if (item == nullptr) return false;
  m_Slots[empty] = item;
  item->setUpdate(true);
  m_pOwner->OnChangeItemCallback(item->getItem(), true, true);
  return true;
}

bool CGameItemContainer::buyItem(WORD wItemID, WORD wCount) {
  if (m_pOwner == nullptr || wItemID == 0 || wCount == 0) return false;
  _stItemModel* model = CGameItemInfo::findItem(wItemID);
  if (model == nullptr) return false;
  WORD stack = model->wMaxStack == 0 ? wCount : model->wMaxStack;
  DWORD expiry = model->dwValidity != 0 ? static_cast<DWORD>(win32::Clock().UnixSeconds()) + model->dwValidity : 0;
  bool all = true;
  for (DWORD left = wCount; left > 0;) {
    WORD n = static_cast<WORD>(std::min<DWORD>(left, stack));
    // Serial 0 makes buildItem generate one. A count of 25 with stacks of 10 goes in as 10, 10 and
    // 5; a false result means some part failed, while others may already be in the bag.
    _stItem item{wItemID, n, 0, expiry};
    if (!newItemToBag(model, item)) all = false;
    left -= n;
  }
  return all;
}

bool CGameItemContainer::useTo(CGameItem* pItem, WORD wCount) {
  if (m_pOwner == nullptr || pItem == nullptr || pItem->getMode() == nullptr) return false;
  if (wCount == 0) {
    CTraceService::TraceString(u"使用道具的数量为0!", TraceLevel_Warning);
    return false;
  }
  WORD have = pItem->getItemNum();
  wCount = std::min(wCount, have);
  pItem->changeItemStack(wCount, true);
  // The owner is told before the item is freed, so the callback still gets a live record, with
  // count 0 when the stack is used up.
  m_pOwner->OnChangeItemCallback(pItem->getItem(), true, true);
  if (pItem->getItemNum() == 0) {
    BYTE slot = findItemIndex(pItem);
    freeItem(pItem);
    if (slot != 255) m_Slots[slot] = nullptr;
  }
  return true;
}
