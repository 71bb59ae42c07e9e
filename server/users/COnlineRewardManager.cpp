/*
 * Holds the reward table that SetOnlineRewardInfo fills and SearchRewardItem scans from the front.
 */
#include "COnlineRewardManager.h"

COnlineRewardManager* COnlineRewardManager::m_pOnlineRewardManager = nullptr;

COnlineRewardManager::COnlineRewardManager() {
  if (m_pOnlineRewardManager == nullptr) m_pOnlineRewardManager = this;
}

COnlineRewardManager::~COnlineRewardManager() {
  if (m_pOnlineRewardManager == this) m_pOnlineRewardManager = nullptr;
}

bool COnlineRewardManager::SetOnlineRewardInfo(tagOnlineRewardInfo RewardInfo[], WORD wRewardCount) {
  // A null array empties the table, whatever count came with it.
  if (RewardInfo == nullptr) wRewardCount = 0;
  // Replaces the old steps, so pointers from earlier SearchRewardItem calls no longer hold.
  m_RewardInfoArray.assign(RewardInfo, RewardInfo + wRewardCount);
  return true;
}

tagOnlineRewardInfo* COnlineRewardManager::SearchRewardItem(WORD wRewardIndex) {
  for (tagOnlineRewardInfo& info : m_RewardInfoArray)
    if (info.wRewardIndex == wRewardIndex) return &info;
  return nullptr;
}
