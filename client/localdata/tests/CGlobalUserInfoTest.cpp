/*
 * Checks how CGlobalUserInfo registers its instance, derives its digest codes and decides which
 * accounts are limited. The tests fill the user record directly through GetGlobalUserData and
 * compare the codes with digests computed here from the expected plain text.
 */
#include "CGlobalUserInfo.h"
#include "CVoskEncrypt.h"
#include "LocalDataFixture.h"

namespace {

std::u16string Md5(const char16_t* text) {
  TCHAR md5[33];
  CVoskEncrypt::MD5Encrypt(text, md5);
  return md5;
}

void SetAccount(CGlobalUserInfo& info, const char16_t* account) {
  // Zeroed and copied whole, so a longer account set earlier leaves no tail behind.
  TCHAR field[32] = {};
  CopyText(field, account);
  std::memcpy(info.GetGlobalUserData()->szAccounts, field, sizeof(field));
}

TEST(GlobalUserInfo, TheFirstObjectIsTheInstanceUntilItGoes) {
  EXPECT_EQ(CGlobalUserInfo::GetInstance(), nullptr);
  {
    CGlobalUserInfo first;
    CGlobalUserInfo second;
    EXPECT_EQ(CGlobalUserInfo::GetInstance(), &first);
    // Copying must not take over the registration.
    CGlobalUserInfo copy(first);
    EXPECT_EQ(CGlobalUserInfo::GetInstance(), &first);
  }
  EXPECT_EQ(CGlobalUserInfo::GetInstance(), nullptr);
}

TEST(GlobalUserInfo, CodesAreDigestsOfTheLogonTimeAndTheAccount) {
  CGlobalUserInfo info;
  // SYSTEMTIME puts the weekday third and the day fourth, so the 4 is left out of the code's text
  // and the 9 is its day.
  SYSTEMTIME t{2026, 3, 4, 9, 8, 7, 6, 45};
  std::memcpy(&info.GetGlobalUserData()->LogonTime, &t, sizeof(t));
  TCHAR code[33];
  info.GetUserLogonCode(code);
  EXPECT_EQ(std::u16string(code), Md5(u"2026-3-9,8:7:6.45"));

  SetAccount(info, u"玩家one");
  TCHAR pass[33];
  CopyText(pass, u"0123456789ABCDEF0123456789ABCDEF");
  std::memcpy(info.GetGlobalUserData()->szPassword, pass, sizeof(pass));
  // The call returns the buffer it was given, which is a pointer comparison here.
  EXPECT_EQ(info.GetUserMd5Code(code), code);
  EXPECT_EQ(std::u16string(code), Md5(u"玩家one0123456789ABCDEF0123456789ABCDEF"));

  // Fields filled to their end are read no further.
  std::u16string full(32, u'a');
  // 64 bytes are 32 characters with no terminator, so reading must stop at the field's end and not
  // run on into the password.
  std::memcpy(info.GetGlobalUserData()->szAccounts, full.data(), 64);
  std::u16string pass33(33, u'b');
  std::memcpy(info.GetGlobalUserData()->szPassword, pass33.data(), 66);
  info.GetUserMd5Code(code);
  EXPECT_EQ(std::u16string(code), Md5((full + pass33).c_str()));

  // Copies carry both records and the flag; a reset keeps the flag.
  info.m_dwLimitClient = 1;
  CGlobalUserInfo copy;
  copy = info;
  EXPECT_EQ(std::memcmp(copy.GetGlobalUserData(), info.GetGlobalUserData(), sizeof(tagGlobalUserData)), 0);
  EXPECT_EQ(copy.m_dwLimitClient, 1u);
  copy.ResetUserInfoData();
  EXPECT_EQ(copy.GetGlobalUserData()->szAccounts[0], 0);
  EXPECT_EQ(copy.m_dwLimitClient, 1u);
}

TEST(GlobalUserInfo, LimitedClients) {
  CGlobalUserInfo info;
  // Account names compare without case. Numbers 001 to 010 are limited, while 000, 011 and the
  // shorter 01 are not; flag 1 limits any account here and flag 2 does not.
  struct Case {
    const char16_t* account;
    DWORD flag;
    bool limited;
  } cases[] = {
      {u"FERROWTEST005", 0, true}, {u"Ferrowtest001", 0, true}, {u"ferrowtest010", 0, true},
      {u"Ferrowtest011", 0, false}, {u"Ferrowtest000", 0, false}, {u"Ferrowtest01", 0, false},
      {u"someone", 0, false},       {u"someone", 1, true},        {u"someone", 2, false},
  };
  for (const Case& c : cases) {
    SetAccount(info, c.account);
    info.m_dwLimitClient = c.flag;
    EXPECT_EQ(info.IsLimitClient(), c.limited) << win32::Utf16ToUtf8(c.account) << " flag " << c.flag;
  }
  // The list is a setting: emptied, the test accounts are ordinary; replaced, others are limited.
  EXPECT_EQ(info.GetLimitAccounts().size(), 10u);
  // With the flag at 0, the account list alone decides the checks that follow.
  info.m_dwLimitClient = 0;
  info.SetLimitAccounts({});
  SetAccount(info, u"Ferrowtest005");
  EXPECT_FALSE(info.IsLimitClient());
  info.SetLimitAccounts({u"Guest"});
  SetAccount(info, u"guest");
  EXPECT_TRUE(info.IsLimitClient());
}

}  // namespace
