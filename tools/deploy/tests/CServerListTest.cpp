/*
 * Tests the editor's server list against the client's own reader, CGlobalServer, over one file in
 * a temporary folder. Most tests save or write the file, load it again and compare servers,
 * messages and the modified flag; the last two need no file and cover moving, deleting and the
 * check before saving. What they hold together is that both sides agree on section names,
 * scrambling and address numbers, and that the operator is told of whatever could not be loaded or
 * saved.
 */
#include "CServerList.h"

#include <gtest/gtest.h>

#include <cstring>

#include "CGlobalServer.h"
#include "CVoskEncrypt.h"
#include "RecordingPrompt.h"
#include "StringTools.h"
#include "TempFolder.h"
#include "profile.h"
#include "text.h"

using namespace brannock;

namespace {

class ServerListTest : public TempFolderTest {
 protected:
  std::u16string Folder() const { return win32::Utf8ToUtf16(dir_.string()); }
  // The file the client reads.
  std::u16string File() const { return Folder() + u"/" + std::u16string(CServerList::kFileName); }
  // One server with everything, one without a domain and one without an address, so that a save
  // covers each kind of gap.
  static CServerList Three() {
    CServerList list;
    list.Append({u"测试服务器", u"192.168.1.1", u"game.example.com"});
    list.Append({u"电信一区", u"10.0.0.2", u""});
    list.Append({u"Backup", u"", u"backup.example.com"});
    return list;
  }
  RecordingPrompt prompt_;
};

}  // namespace

TEST_F(ServerListTest, TheClientReadsWhatTheEditorSaves) {
  CServerList list = Three();
  ASSERT_TRUE(list.Save(File(), prompt_));
  EXPECT_FALSE(list.IsModified());

  // Built after the save, so the client sees the finished file.
  CGlobalServer client(Folder().c_str());
  ASSERT_EQ(client.GetItemCount(), 3);
  TCHAR last[32];
  // No server has been chosen in the client yet, and the first of the list is expected.
  client.GetLastServerName(last);
  EXPECT_EQ(std::u16string(last), u"测试服务器");
  const DWORD addresses[] = {192u + 168u * 256u + 1u * 65536u + 1u * 16777216u, 10u + 2u * 16777216u, kNoServerAddr};
  for (int i = 0; i < 3; ++i) {
    TCHAR name[32];
    client.GetServerItemName(WORD(i), name);
    EXPECT_EQ(std::u16string(name), list.GetAt(i).strServerName);
    tagServerItem item{};
    EXPECT_TRUE(client.GetServerItemInfo(name, item));
    DWORD address = item.dwServerAddr;  // the record is packed
    WORD port = item.wServerPort;
    EXPECT_EQ(address, addresses[i]) << i;
    // The editor writes no port, so the client falls back to its default.
    EXPECT_EQ(port, kDefaultServerPort);
    // The test macros take their arguments by reference, which a packed field may not allow, so
    // the domain is copied out like the two numbers.
    TCHAR domain[32];
    std::memcpy(domain, item.szServerDomain, sizeof(domain));
    EXPECT_EQ(std::u16string(domain), list.GetAt(i).strServerDomain);
  }

  CServerList loaded;
  loaded.Load(File(), prompt_);
  // The first two servers come back whole; the third is compared by field because its address
  // changes on the way.
  EXPECT_EQ(loaded.Servers()[0], list.Servers()[0]);
  EXPECT_EQ(loaded.Servers()[1], list.Servers()[1]);
  // An empty address is stored as 0, which reads back as 0.0.0.0.
  EXPECT_EQ(loaded.Servers()[2].strServerAddr, u"0.0.0.0");
  EXPECT_EQ(loaded.Servers()[2].strServerDomain, u"backup.example.com");
  EXPECT_TRUE(prompt_.shown.empty());
}

// The client's settings and a port are in the file before the editor saves, so the save has to
// merge into it instead of writing a new one.
TEST_F(ServerListTest, KeysOfTheClientStay) {
  CGlobalServer client(Folder().c_str());
  ASSERT_TRUE(client.SetIsRecordMachineID(u"1"));
  TCHAR section[33];
  // The port goes into the section the client looks up by the digest of the name. Finding 9100
  // there afterwards shows that the editor uses the same section and leaves its other keys alone.
  CVoskEncrypt::MD5Encrypt(u"测试服务器", section);
  WritePrivateProfileStringW(section, u"ServerPort", u"9100", File().c_str());
  WritePrivateProfileStringW(u"GlobalInfo", u"UpdateURL", u"kept", File().c_str());

  ASSERT_TRUE(Three().Save(File(), prompt_));
  TCHAR flag[33];
  client.GetIsRecordMachineID(flag);
  EXPECT_EQ(std::u16string(flag), u"1");
  tagServerItem item{};
  ASSERT_TRUE(client.GetServerItemInfo(u"测试服务器", item));
  // Copied out of the record before the comparison, as in the first test.
  WORD port = item.wServerPort;
  EXPECT_EQ(port, 9100);
  WCHAR url[16];
  GetPrivateProfileStringW(u"GlobalInfo", u"UpdateURL", u"", url, 16, File().c_str());
  EXPECT_EQ(std::u16string(url), u"kept");
}

// The file must hold servers first: saving the emptied list has to bring the stored count down to
// 0, or the deleted servers would return on the next load.
TEST_F(ServerListTest, DeletingEveryServerIsSaved) {
  ASSERT_TRUE(Three().Save(File(), prompt_));
  CServerList list;
  list.Load(File(), prompt_);
  ASSERT_EQ(list.GetCount(), 3);
  list.RemoveAll();
  ASSERT_TRUE(list.Save(File(), prompt_));
  // A new client object, so that the count comes from the file as it is now.
  EXPECT_EQ(CGlobalServer(Folder().c_str()).GetItemCount(), 0);
  list.Load(File(), prompt_);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ServerListTest, OddValuesInTheFile) {
  // An address of -1, a missing numbered name (skipped, and told), a scrambled text that
  // cannot be read (an empty name).
  std::u16string digest = MD5Text(u"甲");
  // A name that cannot be read loads as empty, so its address is looked up in the section of this
  // digest.
  std::u16string emptyDigest = MD5Text(u"");
  std::string ini = "[ServerInfo]\nItemCount=3\nItemDescribe1=" + win32::Utf16ToUtf8(XorEncryptText(u"甲", prompt_)) +
                    "\nItemDescribe3=00FF\n[" + win32::Utf16ToUtf8(digest) + "]\nServerAddr=-1\n[" +
                    win32::Utf16ToUtf8(emptyDigest) + "]\nServerAddr=16885952\n";
  // Names 1 and 3 are given and 2 is missing. "00FF" has 4 digits, fewer than the 64 the
  // unscrambling asks for.
  Spill(dir_ / "ServerInfo.ini", ini);
  CServerList list;
  list.Load(File(), prompt_);
  // The unreadable name still counts as a server; only the missing one is skipped.
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(0).strServerName, u"甲");
  EXPECT_EQ(list.GetAt(0).strServerAddr, kBadNumberText);
  EXPECT_EQ(list.GetAt(1).strServerName, u"");
  EXPECT_EQ(list.GetAt(1).strServerAddr, u"192.168.1.1");  // the section of the empty name
  // The messages come in this order: the unreadable text while the names are being read, then the
  // one summary, 3 recorded less 2 found.
  EXPECT_EQ(prompt_.Texts(), (std::vector<std::u16string>{
                                 u"解密字符不能少于64个哦~亲",
                                 u"服务器列表记录了3个服务器，文件中只有2个服务器的名称，其余1个已跳过：" + File()}));
}

// A count far past what the file names loads the named servers only, and says how many
// were skipped.
TEST_F(ServerListTest, ACountPastTheNamedServersIsTold) {
  // Keys match in any case, so ITEMDESCRIBE1 counts as the first name, but "ItemDescribe02" is a
  // different key from ItemDescribe2 and must not be loaded.
  std::string ini = "[ServerInfo]\nItemCount=99999\nITEMDESCRIBE1=" +
                    win32::Utf16ToUtf8(XorEncryptText(u"一区", prompt_)) + "\nItemDescribe2=" +
                    win32::Utf16ToUtf8(XorEncryptText(u"二区", prompt_)) + "\nItemDescribe02=" +
                    win32::Utf16ToUtf8(XorEncryptText(u"不算", prompt_)) + "\n";
  Spill(dir_ / "ServerInfo.ini", ini);
  CServerList list;
  list.Load(File(), prompt_);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(0).strServerName, u"一区");
  EXPECT_EQ(list.GetAt(1).strServerName, u"二区");
  ASSERT_EQ(prompt_.shown.size(), 1u);
  // The message repeats the count as the file has it, while the skipped servers are counted from
  // 65535: 65535 - 2 = 65533.
  EXPECT_EQ(prompt_.shown[0].text, u"服务器列表记录了99999个服务器，文件中只有2个服务器的名称，其余65533个已跳过：" + File());
  EXPECT_EQ(prompt_.shown[0].caption, u"服务器列表不完整");
  // Skipping servers does not mark the list as changed.
  EXPECT_FALSE(list.IsModified());
  // A whole file tells nothing.
  RecordingPrompt quiet;
  // Saving writes the true count of 2, so the next load has nothing to report.
  ASSERT_TRUE(list.Save(File(), quiet));
  list.Load(File(), quiet);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_TRUE(quiet.shown.empty());
}

// The file is written as the system's profile calls write it: CR LF line ends, under
// the name the client's installer ships.
TEST_F(ServerListTest, SavedFileHasCrLfLineEndsAndItsName) {
  EXPECT_EQ(CServerList::kFileName, u"ServerInfo.ini");
  ASSERT_TRUE(Three().Save(File(), prompt_));
  ASSERT_TRUE(std::filesystem::is_regular_file(dir_ / "ServerInfo.ini"));
  const std::string bytes = Slurp(dir_ / "ServerInfo.ini");
  // Without this the loop below would pass on a file that has no line ends at all.
  ASSERT_NE(bytes.find("\r\n"), std::string::npos);
  // Visits each LF in turn; the test for at > 0 keeps the look at the byte before it inside the
  // text.
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
    ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << "bare LF at " << at;
}

TEST_F(ServerListTest, SameNameSharesOneSection) {
  CServerList list;
  list.Append({u"一区", u"1.1.1.1", u"a.example"});
  list.Append({u"一区", u"2.2.2.2", u"b.example"});
  ASSERT_TRUE(list.Save(File(), prompt_));
  list.Load(File(), prompt_);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(0).strServerAddr, u"2.2.2.2");
  EXPECT_EQ(list.GetAt(1).strServerDomain, u"b.example");
}

TEST_F(ServerListTest, UnwritableFileIsReported) {
  // A folder under the file's name makes the write fail.
  std::filesystem::create_directory(dir_ / "ServerInfo.ini");
  CServerList list = Three();
  EXPECT_FALSE(list.Save(File(), prompt_));
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_NE(prompt_.shown[0].text.find(u"服务器列表保存失败"), std::u16string::npos);
  // The flag may only be cleared by a save that worked, or the unsaved changes would be taken for
  // stored ones.
  EXPECT_TRUE(list.IsModified());
}

TEST_F(ServerListTest, FoundWhateverTheCaseOfItsName) {
  EXPECT_EQ(CServerList::LocateFile(Folder()), u"");
  Spill(dir_ / "serverinfo.ini", "[ServerInfo]\n");
  EXPECT_EQ(CServerList::LocateFile(Folder()), Folder() + u"/serverinfo.ini");
  // Both spellings now lie side by side, which takes a file system that tells case apart. The
  // exact name is preferred over the other.
  Spill(dir_ / "ServerInfo.ini", "[ServerInfo]\n");
  EXPECT_EQ(CServerList::LocateFile(Folder()), File());
}

TEST(ServerListEdit, MovesAndDeletesKeepOrder) {
  CServerList list;
  for (const char16_t* name : {u"a", u"b", u"c"}) list.Append({name, u"", u""});
  // Joins the names, so that one short text shows the whole order.
  auto names = [&] {
    std::u16string s;
    for (const tagServer& server : list.Servers()) s += server.strServerName;
    return s;
  };
  // The first server cannot go up nor the last one down, and an index outside the list is refused;
  // the order stays as it was.
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(2));
  EXPECT_FALSE(list.MoveUp(-1));
  EXPECT_EQ(names(), u"abc");
  EXPECT_TRUE(list.MoveDown(0));
  EXPECT_EQ(names(), u"bac");
  // Index 2 swaps with index 1: "bac" becomes "bca".
  EXPECT_TRUE(list.MoveUp(2));
  EXPECT_EQ(names(), u"bca");
  // 3 equals the count, the first index past the end.
  EXPECT_FALSE(list.Remove(3));
  EXPECT_TRUE(list.Remove(1));
  EXPECT_EQ(names(), u"ba");
  EXPECT_TRUE(list.Replace(1, {u"z", u"", u""}));
  EXPECT_EQ(names(), u"bz");
}

TEST(ServerListEdit, WhatTheClientCannotReadBackIsRefused) {
  struct Case {
    tagServer server;
    bool accepted;
  } cases[] = {
      {{u"一区", u"192.168.1.1", u""}, true},
      {{u"", u"", u"game.example.com"}, true},
      {{std::u16string(31, u'n'), u"1.2.3.4", std::u16string(31, u'd')}, true},
      {{std::u16string(32, u'n'), u"1.2.3.4", u""}, false},
      {{u"一区", u"1.2.3.4", std::u16string(32, u'd')}, false},
      {{u"一区", u"", u""}, false},
      {{u"一区", u"0.0.0.0", u""}, false},
      {{u"一区", u"255.255.255.255", u""}, false},
      {{u"一区", u"256.1.1.1", u""}, false},
      {{u"一区", u"1.2.3", u""}, false},
      {{u"一区", u"1.2.3.4.5", u""}, false},
      {{u"一区", u"1.2.3.4 ", u""}, false},
      {{u"一区", u"1..3.4", u""}, false},
      {{u"一区", u"0001.2.3.4", u""}, false},
  };
  // CheckServer returns the reason for refusing, so an empty text means accepted.
  for (const Case& c : cases)
    EXPECT_EQ(CServerList::CheckServer(c.server).empty(), c.accepted)
        << win32::Utf16ToUtf8(c.server.strServerName) << " " << win32::Utf16ToUtf8(c.server.strServerAddr);
}
