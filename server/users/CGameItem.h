// One item instance in a bag: the record, its model (not owned; in the model table) and
// two flags. Dispatch thread only.
#pragma once

#include "OstrelApi.h"
#include "ServiceRecords.h"

class OSTREL_API CGameItem {
 public:
  CGameItem() = default;
  virtual ~CGameItem() = default;

  void build(ULONGLONG sn, _stItemModel* pModel);
  // Takes item id, count, serial and expiry from the record when there is a model; false always.
  bool setBuild(_stItem& Item);
  _stItemModel* getMode() { return m_pModel; }
  _stItem& getItem() { return m_Item; }
  WORD getItemID() const { return m_Item.wItemID; }
  ULONGLONG getItemSN() const { return m_Item.ItemSN; }
  WORD getItemNum() const { return m_Item.wItemCount; }
  void setItemNum(WORD wCount) { m_Item.wItemCount = wCount; }
  bool isTotalFull() const;
  WORD canTotalNum() const;
  BYTE getItemType() const { return m_pModel ? m_pModel->cbItemType : 3; }
  // Adds (take false) or takes n; the count stays within 0..65535.
  void changeItemStack(WORD n, bool take);
  bool getUpdate() const { return m_bUpdate; }
  void setUpdate(bool b) { m_bUpdate = b; }
  bool getLock() const { return m_bLock; }
  void setLock(bool b) { m_bLock = b; }

 private:
  _stItem m_Item{};
  _stItemModel* m_pModel = nullptr;
  bool m_bUpdate = false;
  bool m_bLock = false;
};
