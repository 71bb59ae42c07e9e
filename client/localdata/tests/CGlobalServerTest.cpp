/*
 * Exercises CGlobalServer against real INI files in the work folder that the fixture provides.
 * Most tests write through the server object, then check the values twice: through its getters,
 * and as raw file text read with the profile functions, which shows the form in which they are
 * stored. The file is the state that objects share, so some tests also plant raw values in it to
 * see how unreadable content is handled. The last test stands apart and checks the library's
 * version stamp.
 */
#include <sys/stat.h>

#include "CGlobalServer.h"
#include "CVoskEncrypt.h"
#include "CVoskService.h"
#include "LocalDataFixture.h"
#include "profile.h"

namespace {

class GlobalServer : public LocalDataTest {
 protected:
  // Reads the text exactly as the file holds it, without the server's decoding. A missing key
  // gives an empty string.
  std::u16string Raw(LPCTSTR section, LPCTSTR key, const char* file = "ServerInfo.INI") {
    TCHAR buffer[600] = {};
    std::u16string path = win32::Utf8ToUtf16(work() + "/" + file);
    GetPrivateProfileStringW(section, key, u"", buffer, 600, path.c_str());
    return buffer;
  }
  // An entry's section is named by the MD5 digest of the entry's name, so a test has to compute it
  // to reach the entry. The buffer takes 32 hex digits and the terminator.
  static std::u16string Section(LPCTSTR name) {
    TCHAR md5[33];
    CVoskEncrypt::MD5Encrypt(name, md5);
    return md5;
  }
};

TEST_F(GlobalServer, AnEmptyFileGivesTheDefaults) {
  // Leaves a file that exists but has no content.
  std::ofstream(work() + "/ServerInfo.INI").close();
  CGlobalServer server(work16().c_str());
  EXPECT_EQ(server.GetItemCount(), 0);
  // Not initialised on purpose of the checks below: the defaults must be filled in even though the
  // lookup returns false.
  tagServerItem item;
  EXPECT_FALSE(server.GetServerItemInfo(u"Any", item));
  // The casts copy the value out; a packed field cannot be bound to the reference that EXPECT_EQ
  // takes.
  EXPECT_EQ(WORD(item.wServerPort), 8300);
  EXPECT_EQ(LONG(item.dwServerAddr), -1);
  EXPECT_EQ(WCHAR(item.szServerDomain[0]), 0);
  EXPECT_FALSE(server.GetServerItemInfo(u"", item));
  EXPECT_FALSE(server.GetServerItemInfo(nullptr, item));
  // Starts as non-empty, so an empty result proves that the getter wrote the terminator.
  TCHAR text[33] = {u'x'};
  server.GetLastServerName(text);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(server.GetClientFrom(), 0);
  EXPECT_EQ(server.GetFinishTipNotPrompt(), 0);
}

TEST_F(GlobalServer, EntriesAreFoundByTheDigestOfTheirName) {
  CGlobalServer server(work16().c_str());
  ASSERT_TRUE(server.WriteFileValue(u"ServerInfo", u"ItemCount", 2, CGlobalServer::kServerInfoFile));
  ASSERT_TRUE(server.WriteFileString(u"ServerInfo", u"ItemDescribe1", u"电信一区", CGlobalServer::kServerInfoFile));
  ASSERT_TRUE(server.WriteFileString(u"ServerInfo", u"ItemDescribe2", u"Bare", CGlobalServer::kServerInfoFile));
  std::u16string section = Section(u"电信一区");
  // Address 0 beside a host name is still a usable entry; it reads back below as -1, the value for
  // no address.
  ASSERT_TRUE(server.WriteFileValue(section.c_str(), u"ServerAddr", 0, CGlobalServer::kServerInfoFile));
  ASSERT_TRUE(server.WriteFileValue(section.c_str(), u"ServerPort", 9100, CGlobalServer::kServerInfoFile));
  ASSERT_TRUE(server.WriteFileString(section.c_str(), u"ServerDomain", u"game.example.org",
                                     CGlobalServer::kServerInfoFile));
  ASSERT_TRUE(server.WriteFileValue(Section(u"Bare").c_str(), u"ServerAddr", 0, CGlobalServer::kServerInfoFile));

  EXPECT_EQ(server.GetItemCount(), 2);
  TCHAR name[32];
  // Positions count from 0 here and from 1 in the file: position 0 is ItemDescribe1.
  server.GetServerItemName(0, name);
  EXPECT_EQ(std::u16string(name), u"电信一区");
  server.GetServerItemName(1, name);
  EXPECT_EQ(std::u16string(name), u"Bare");
  // Every text in the file is hex digits only.
  EXPECT_EQ(Raw(u"ServerInfo", u"ItemDescribe1").find_first_not_of(u"0123456789ABCDEF"), std::u16string::npos);

  tagServerItem item;
  EXPECT_TRUE(server.GetServerItemInfo(u"电信一区", item));
  EXPECT_EQ(LONG(item.dwServerAddr), -1);
  EXPECT_EQ(WORD(item.wServerPort), 9100);
  TCHAR domain[32];
  std::memcpy(domain, item.szServerDomain, sizeof(domain));
  EXPECT_EQ(std::u16string(domain), u"game.example.org");
  // Address 0 and no host name: no entry.
  EXPECT_FALSE(server.GetServerItemInfo(u"Bare", item));
}

// A count far past the names the file holds lists the held ones and counts the rest,
// reading the file once rather than once per count.
TEST_F(GlobalServer, NamesAreListedAsFarAsTheFileHoldsThem) {
  CGlobalServer server(work16().c_str());
  // Starts at 7 to show that the call sets it even when there is nothing to list.
  WORD skipped = 7;
  EXPECT_TRUE(server.GetServerItemNames(skipped).empty());
  EXPECT_EQ(skipped, 0);
  // Larger than 16 bits can hold: 99999 - 65536 = 34463 is the count that the server reports.
  ASSERT_TRUE(server.WriteFileValue(u"ServerInfo", u"ItemCount", 99999, CGlobalServer::kServerInfoFile));
  ASSERT_TRUE(server.WriteFileString(u"ServerInfo", u"ItemDescribe1", u"一区", CGlobalServer::kServerInfoFile));
  // Key names are matched without regard to case, so this one is listed as the third name.
  ASSERT_TRUE(server.WriteFileString(u"ServerInfo", u"ITEMDESCRIBE3", u"三区", CGlobalServer::kServerInfoFile));
  // A leading zero makes this a different key from ItemDescribe4, so its text must not appear in
  // the list.
  ASSERT_TRUE(server.WriteFileString(u"ServerInfo", u"ItemDescribe04", u"不算", CGlobalServer::kServerInfoFile));
  // Written past the server's encoding, so the text cannot be decoded and the name is left out.
  WritePrivateProfileStringW(u"ServerInfo", u"ItemDescribe5", u"zz", win32::Utf8ToUtf16(work() + "/ServerInfo.INI").c_str());
  EXPECT_EQ(server.GetItemCount(), WORD(99999));  // the count as the file has it, in 16 bits
  const std::vector<std::u16string> names = server.GetServerItemNames(skipped);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"一区", u"三区"}));
  // Two names out of 34463 are listed, which leaves 34461 skipped.
  EXPECT_EQ(skipped, WORD(WORD(99999) - 2));  // the unreadable fifth is skipped too
}

TEST_F(GlobalServer, TheLastServerAddressIsStoredFirstOctetLow) {
  CGlobalServer server(work16().c_str());
  // The first octet sits in the low byte. The whole is 3355551936 unsigned; less 4294967296 it is
  // -939415360, the signed text expected in the file.
  DWORD address = 192u | (168u << 8) | (1u << 16) | (200u << 24);
  ASSERT_TRUE(server.SetLastServerName(address, 8301));
  // A server given by address has no name of its own, so it is kept as an entry under this fixed
  // name and looked up like any other.
  std::u16string section = Section(u"LastServer");
  EXPECT_EQ(Raw(section.c_str(), u"ServerAddr"), u"-939415360");
  EXPECT_EQ(Raw(section.c_str(), u"ServerPort"), u"8301");
  TCHAR name[32];
  server.GetLastServerName(name);
  EXPECT_EQ(std::u16string(name), u"LastServer");
  tagServerItem item;
  ASSERT_TRUE(server.GetServerItemInfo(name, item));
  EXPECT_EQ(DWORD(item.dwServerAddr), address);
  EXPECT_EQ(WORD(item.wServerPort), 8301);
}

TEST_F(GlobalServer, ScrambledTextsDifferEachTimeAndReadBack) {
  CGlobalServer server(work16().c_str());
  ASSERT_TRUE(server.SetLastServerName(u"网通二区"));
  std::u16string first = Raw(u"GlobalInfo", u"LastServerName");
  ASSERT_TRUE(server.SetLastServerName(u"网通二区"));
  std::u16string second = Raw(u"GlobalInfo", u"LastServerName");
  // Comparing stored texts therefore says nothing about whether the names are equal; they have to
  // be decoded first.
  EXPECT_NE(first, second);
  EXPECT_EQ(first.size(), 64u);
  TCHAR name[32];
  server.GetLastServerName(name);
  EXPECT_EQ(std::u16string(name), u"网通二区");
  TCHAR back[32];
  // Decodes the first text although the file now holds the second: both forms stand for the same
  // name.
  CVoskEncrypt::XorCrevasse(first.c_str(), back, 32);
  EXPECT_EQ(std::u16string(back), u"网通二区");

  // The setup file and the other texts, each in its own key.
  ASSERT_TRUE(server.SetRecordMachineID(u"0123456789ABCDEF0123456789ABCDEF"));
  // A negative value shows that the sign survives. It is stored as plain decimal, as the raw read
  // further down confirms.
  ASSERT_TRUE(server.SetFinishTipNotPrompt(-7));
  ASSERT_TRUE(server.SetIsRecordMachineID(u"1"));
  TCHAR id[33];
  server.GetRecordMachineID(id);
  EXPECT_EQ(std::u16string(id), u"0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(server.GetFinishTipNotPrompt(), -7);
  server.GetIsRecordMachineID(id);
  EXPECT_EQ(std::u16string(id), u"1");
  EXPECT_TRUE(std::filesystem::exists(work() + "/SetupType.ini"));
  EXPECT_EQ(Raw(u"SetupType", u"FinishTipNotPrompt", "SetupType.ini"), u"-7");

  // A text that is not Xor text reads as empty.
  WritePrivateProfileStringW(u"GlobalInfo", u"UpdateURL", u"http://plain", win32::Utf8ToUtf16(work() + "/ServerInfo.INI").c_str());
  // Pre-filled, so that an untouched buffer would fail the check.
  TCHAR url[32] = {u'x'};
  server.GetClientUpdateURL(url);
  EXPECT_EQ(url[0], 0);
}

TEST_F(GlobalServer, WriteFailuresAreReportedAndKeepTheOldValue) {
  CGlobalServer server(work16().c_str());
  ASSERT_TRUE(server.SetLastServerName(u"Kept"));
  // Too long for the Xor format: refused, the old value stays.
  std::u16string longName(64, u'n');
  EXPECT_FALSE(server.SetLastServerName(longName.c_str()));
  TCHAR name[32];
  server.GetLastServerName(name);
  EXPECT_EQ(std::u16string(name), u"Kept");

  // A folder that cannot be written.
  CGlobalServer missing(win32::Utf8ToUtf16(dir_ + "/no/such/folder").c_str());
  // Each setter has to report the failure itself, as nothing else tells the caller that the value
  // was lost.
  EXPECT_FALSE(missing.SetLastServerName(u"x"));
  EXPECT_FALSE(missing.SetLastServerName(0x0100007F, 8300));
  EXPECT_FALSE(missing.SetFinishTipNotPrompt(1));
  EXPECT_FALSE(missing.SetRecordMachineID(u"x"));

  // A path over 259 characters is refused, not cut to another file.
  std::u16string deep = work16() + u"/" + std::u16string(250, u'd');
  CGlobalServer tooLong(deep.c_str());
  EXPECT_FALSE(tooLong.SetLastServerName(u"x"));
  // Reading from such a path gives the default, not a value from some other file.
  EXPECT_EQ(tooLong.GetItemCount(), 0);
}

TEST_F(GlobalServer, TheDefaultFolderIsTheProgramFolder) {
  TCHAR folder[260];
  CVoskService::GetWorkDirectory(folder, 260);
  // Compared with an object given the program folder outright, so the test holds whatever that
  // folder contains.
  CGlobalServer server;
  // Reads only: the program folder is not the test's to write.
  EXPECT_EQ(server.GetItemCount(), CGlobalServer(folder).GetItemCount());
}

}  // namespace

namespace {

TEST(Sevrin, CarriesItsVersionStamp) {
  // Starts at 0, so a call that reports success without setting the version fails the comparison.
  DWORD version = 0;
  ASSERT_TRUE(CVoskService::GetModuleVersion(u"Sevrin.dll", version));
  EXPECT_EQ(version, 0x06010100u);
}

}  // namespace
