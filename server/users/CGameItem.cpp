/*
 * Fills one item record from its model, lets a stored record overwrite it, and keeps the unit
 * count within the 16-bit range.
 */
#include "CGameItem.h"

#include <cstring>

#include "clock.h"

void CGameItem::build(ULONGLONG sn, _stItemModel* pModel) {
  m_pModel = pModel;
  std::memset(&m_Item, 0, sizeof m_Item);
  if (pModel == nullptr) return;
  m_Item.ItemSN = sn;
  m_Item.wItemID = pModel->wItemID;
  m_Item.wItemCount = 1;
  if (pModel->dwValidity != 0)
    m_Item.dwExpiry = static_cast<DWORD>(win32::Clock().UnixSeconds()) + pModel->dwValidity;
}

bool CGameItem::setBuild(_stItem& Item) {
  if (m_pModel != nullptr) {
    m_Item.wItemID = Item.wItemID;
    m_Item.wItemCount = Item.wItemCount;
    m_Item.ItemSN = Item.ItemSN;
    m_Item.dwExpiry = Item.dwExpiry;
  }
  return false;
}

// A missing model counts as full, which also keeps canTotalNum from dereferencing null.
bool CGameItem::isTotalFull() const { return m_pModel == nullptr || m_Item.wItemCount >= m_pModel->wMaxStack; }

WORD CGameItem::canTotalNum() const {
  if (isTotalFull()) return 0;
  return static_cast<WORD>(m_pModel->wMaxStack - m_Item.wItemCount);
}

void CGameItem::changeItemStack(WORD n, bool take) {
  if (take) {
    m_Item.wItemCount = n < m_Item.wItemCount ? static_cast<WORD>(m_Item.wItemCount - n) : 0;
  } else {
    // The sum is taken in 32 bits so the cap can see the overflow: 65530 plus 10 gives 65540,
    // stored as 65535.
    DWORD sum = static_cast<DWORD>(m_Item.wItemCount) + n;
    m_Item.wItemCount = static_cast<WORD>(sum > 0xFFFF ? 0xFFFF : sum);
  }
}
