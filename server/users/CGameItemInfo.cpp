/*
 * Copies item models into one static map, whose nodes stay put on later inserts, so pointers from
 * findItem hold until an instance is created or destroyed.
 */
#include "CGameItemInfo.h"

CGameItemInfo::ModelTable CGameItemInfo::m_mapItemModel;

CGameItemInfo::CGameItemInfo() { m_mapItemModel.clear(); }

CGameItemInfo::~CGameItemInfo() { m_mapItemModel.clear(); }

bool CGameItemInfo::insertGameItemInfo(_stItemModel* pModel) {
  if (pModel == nullptr) return false;
  m_mapItemModel.emplace(pModel->wItemID, *pModel);
  return true;
}

_stItemModel* CGameItemInfo::findItem(WORD wItemID) {
  auto it = m_mapItemModel.find(wItemID);
  return it == m_mapItemModel.end() ? nullptr : &it->second;
}
