// The process's table of item models, by item id. Filled by the host before bags are
// used and kept for the room's life (bag items point into it). Dispatch thread only.
#pragma once

#include <map>

#include "OstrelApi.h"
#include "ServiceRecords.h"

class OSTREL_API CGameItemInfo {
 public:
  using ModelTable = std::map<WORD, _stItemModel>;

  // Both empty the shared table.
  CGameItemInfo();
  virtual ~CGameItemInfo();

  // A copy under the model's id; an id already present keeps its first model. False for null.
  bool insertGameItemInfo(_stItemModel* pModel);
  static _stItemModel* findItem(WORD wItemID);
  const ModelTable& getGameItemModel() const { return m_mapItemModel; }

 private:
  static ModelTable m_mapItemModel;
};
