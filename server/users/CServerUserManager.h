// A game room's table of present users: the active items in order of entry, an index by
// user id, and a pool of reset items for reuse. The host owns it. Dispatch thread only.
#pragma once

#include <unordered_map>
#include <vector>

#include "CServerUserItem.h"
#include "OstrelApi.h"

class OSTREL_API CServerUserManager : public IServerUserManager {
 public:
  CServerUserManager();
  virtual ~CServerUserManager();
  CServerUserManager(const CServerUserManager&) = delete;
  CServerUserManager& operator=(const CServerUserManager&) = delete;

  void Release() override {}
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override;
  bool SetServerUserItemSink(IUnknownEx* pIUnknownEx) override;
  IServerUserItem* EnumUserItem(WORD wEnumIndex) override;
  IServerUserItem* SearchUserItem(LPCWSTR pszNickName) override;
  IServerUserItem* SearchUserItem(DWORD dwUserID) override;
  DWORD GetUserItemCount() override { return static_cast<DWORD>(m_UserItemActive.size()); }
  bool DeleteUserItem(IServerUserItem* pIServerUserItem) override;
  bool DeleteUserItem() override;
  bool InsertUserItem(IServerUserItem** pIServerUserResult, tagUserInfo& UserInfo,
                      tagUserInfoPlus& UserInfoPlus) override;

  CServerUserItem* SearchUser(DWORD dwUserID);
  // Number of reset items kept for reuse.
  std::size_t GetFreeItemCount() const { return m_UserItemStore.size(); }

 private:
  std::vector<CServerUserItem*> m_UserItemActive;
  std::vector<CServerUserItem*> m_UserItemStore;
  std::unordered_map<DWORD, CServerUserItem*> m_UserIDMap;
  IServerUserItemSink* m_pIServerUserItemSink = nullptr;
};
