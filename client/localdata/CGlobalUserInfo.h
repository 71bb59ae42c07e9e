#pragma once

#include <string>
#include <vector>

#include "LocalDataDefine.h"
#include "types.h"

// The logged-in user's records and the codes derived from them. The first object made is
// the process's registered instance. The lobby's user-interface thread only.
class CGlobalUserInfo {
 public:
  CGlobalUserInfo();
  CGlobalUserInfo(const CGlobalUserInfo& other);
  CGlobalUserInfo& operator=(const CGlobalUserInfo& other);
  virtual ~CGlobalUserInfo();

  static CGlobalUserInfo* GetInstance();

  tagGlobalUserData* GetGlobalUserData() { return &m_GlobalUserData; }
  tagIndividualUserData* GetIndividualUserData() { return &m_IndividualUserData; }
  // Clears both records; the limit flag stays.
  void ResetUserInfoData();

  // MD5 of the logon time as "year-month-day,hour:minute:second.milliseconds".
  void GetUserLogonCode(TCHAR szLogonCode[33]);
  // MD5 of the account followed by the password digest; returns the buffer.
  LPTSTR GetUserMd5Code(TCHAR szMd5Code[33]);

  // 1 limits this client.
  DWORD m_dwLimitClient;
  // True when limited by the flag, or when the account is one of the limited accounts.
  bool IsLimitClient();

  // The accounts limited whatever the flag says, compared without case. A setting of the
  // lobby; by default the ten test accounts "Ferrowtest001" to "Ferrowtest010".
  void SetLimitAccounts(std::vector<std::u16string> accounts) { m_LimitAccounts = std::move(accounts); }
  const std::vector<std::u16string>& GetLimitAccounts() const { return m_LimitAccounts; }
  static std::vector<std::u16string> DefaultLimitAccounts();

 private:
  alignas(8) tagGlobalUserData m_GlobalUserData;
  alignas(8) tagIndividualUserData m_IndividualUserData;
  std::vector<std::u16string> m_LimitAccounts;

  static CGlobalUserInfo* m_pGlobalUserInfo;
};
