/*
 * Keeps the logged-in user's two records and derives MD5 codes and the client limit from them. The
 * records are filled from outside through the pointers the class hands out, so the codes and
 * IsLimitClient reflect whatever the records hold at the time of the call. They are treated as raw
 * bytes: cleared, copied and read with memset and memcpy, which also avoids unaligned access to
 * their fields.
 */
#include "CGlobalUserInfo.h"

#include <cstring>

#include "CVoskEncrypt.h"
#include "text.h"

// Points to the registered object without owning it.
CGlobalUserInfo* CGlobalUserInfo::m_pGlobalUserInfo = nullptr;

CGlobalUserInfo::CGlobalUserInfo() : m_dwLimitClient(0), m_LimitAccounts(DefaultLimitAccounts()) {
  ResetUserInfoData();
  // Later objects leave the registration alone.
  if (m_pGlobalUserInfo == nullptr) m_pGlobalUserInfo = this;
}

// A copy does not register itself, even when no instance is registered.
CGlobalUserInfo::CGlobalUserInfo(const CGlobalUserInfo& other)
    : m_dwLimitClient(other.m_dwLimitClient), m_LimitAccounts(other.m_LimitAccounts) {
  std::memcpy(&m_GlobalUserData, &other.m_GlobalUserData, sizeof(m_GlobalUserData));
  std::memcpy(&m_IndividualUserData, &other.m_IndividualUserData, sizeof(m_IndividualUserData));
}

// Takes over the data only; which object is registered does not change.
CGlobalUserInfo& CGlobalUserInfo::operator=(const CGlobalUserInfo& other) {
  if (this != &other) {
    std::memcpy(&m_GlobalUserData, &other.m_GlobalUserData, sizeof(m_GlobalUserData));
    std::memcpy(&m_IndividualUserData, &other.m_IndividualUserData, sizeof(m_IndividualUserData));
    m_dwLimitClient = other.m_dwLimitClient;
    m_LimitAccounts = other.m_LimitAccounts;
  }
  return *this;
}

CGlobalUserInfo::~CGlobalUserInfo() {
  // Destroying another object leaves the registration in place. Once the registered one is gone,
  // GetInstance returns null until a new object is default-constructed; surviving objects do not
  // move up.
  if (m_pGlobalUserInfo == this) m_pGlobalUserInfo = nullptr;
}

CGlobalUserInfo* CGlobalUserInfo::GetInstance() { return m_pGlobalUserInfo; }

void CGlobalUserInfo::ResetUserInfoData() {
  std::memset(&m_GlobalUserData, 0, sizeof(m_GlobalUserData));
  std::memset(&m_IndividualUserData, 0, sizeof(m_IndividualUserData));
}

void CGlobalUserInfo::GetUserLogonCode(TCHAR szLogonCode[33]) {
  SYSTEMTIME t;
  std::memcpy(&t, &m_GlobalUserData.LogonTime, sizeof(t));
  TCHAR szText[64];
  // The numbers have no leading zeros, so a logon at 09:07:02.015 on 5 March 2024 is hashed as
  // "2024-3-5,9:7:2.15". Padding them would change every code.
  FormatText(szText, u"%d-%d-%d,%d:%d:%d.%d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
             t.wMilliseconds);
  CVoskEncrypt::MD5Encrypt(szText, szLogonCode);
}

LPTSTR CGlobalUserInfo::GetUserMd5Code(TCHAR szMd5Code[33]) {
  // The lobby may fill a field to its end: take each as a terminated text.
  TCHAR szAccounts[33] = {};
  TCHAR szPassword[34] = {};
  std::memcpy(szAccounts, m_GlobalUserData.szAccounts, sizeof(m_GlobalUserData.szAccounts));
  std::memcpy(szPassword, m_GlobalUserData.szPassword, sizeof(m_GlobalUserData.szPassword));
  // Fits the longest case: 32 account characters, 33 password characters and the terminator.
  TCHAR szText[66];
  FormatText(szText, u"%s%s", szAccounts, szPassword);
  CVoskEncrypt::MD5Encrypt(szText, szMd5Code);
  return szMd5Code;
}

bool CGlobalUserInfo::IsLimitClient() {
  // Only the value 1 limits; any other non-zero value does not.
  if (m_dwLimitClient == 1) return true;
  TCHAR szAccounts[33] = {};
  std::memcpy(szAccounts, m_GlobalUserData.szAccounts, sizeof(m_GlobalUserData.szAccounts));
  // Whole names are compared. Empty entries are skipped, because one would otherwise match the
  // empty account left by ResetUserInfoData and limit a client with nobody logged in.
  for (const std::u16string& account : m_LimitAccounts)
    if (!account.empty() && lstrcmpiW(szAccounts, account.c_str()) == 0) return true;
  return false;
}

std::vector<std::u16string> CGlobalUserInfo::DefaultLimitAccounts() {
  std::vector<std::u16string> accounts;
  for (int i = 1; i <= 10; ++i) {
    TCHAR szName[32];
    // %03d pads to three digits: 1 gives "Ferrowtest001" and 10 gives "Ferrowtest010".
    FormatText(szName, u"Ferrowtest%03d", i);
    accounts.emplace_back(szName);
  }
  return accounts;
}
