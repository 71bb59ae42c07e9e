// The online-reward steps, in the order given, searched by reward index. The first table
// made while none is registered is the process's instance. Dispatch thread only.
#pragma once

#include <vector>

#include "OstrelApi.h"
#include "ServiceRecords.h"

class OSTREL_API COnlineRewardManager {
 public:
  COnlineRewardManager();
  virtual ~COnlineRewardManager();
  COnlineRewardManager(const COnlineRewardManager&) = delete;
  COnlineRewardManager& operator=(const COnlineRewardManager&) = delete;

  bool SetOnlineRewardInfo(tagOnlineRewardInfo RewardInfo[], WORD wRewardCount);
  tagOnlineRewardInfo* SearchRewardItem(WORD wRewardIndex);
  static COnlineRewardManager* GetInstance() { return m_pOnlineRewardManager; }

 private:
  std::vector<tagOnlineRewardInfo> m_RewardInfoArray;
  static COnlineRewardManager* m_pOnlineRewardManager;
};
