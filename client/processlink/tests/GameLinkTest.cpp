/*
 * Checks the game's end of the link in four parts: user records read from and written to bytes,
 * the user manager's chairs and events, messages exchanged with a lobby object, and the search for
 * the lobby handle in a command line. Byte builders make whole and damaged records for the reader,
 * and recording sinks turn callbacks into lists whose order is compared. The exchange runs in one
 * thread, so queued messages arrive while the test pumps.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CMirreth.h"
#include "GameLinkRecords.h"
#include "GameUserManager.h"
#include "LinkTestSupport.h"
#include "ProcMsgWnd.h"
#include "RecordingSinks.h"

namespace {

// Fills the fixed part with the user ID at byte 5, the chair at 24, the status at 26 and a score
// at 27 to 34. It uses memcpy because offsets such as 5 and 27 are not aligned for their types.
// The score is negative so that a lost sign would show.
std::vector<BYTE> EnterFixed(DWORD userID, WORD chair, BYTE status) {
  std::vector<BYTE> bytes(kUserEnterFixedSize, 0);
  std::memcpy(&bytes[5], &userID, 4);
  std::memcpy(&bytes[24], &chair, 2);
  bytes[26] = status;
  LONGLONG score = -5;
  std::memcpy(&bytes[27], &score, 8);
  return bytes;
}

// Puts the claimed length first, then the type, then the body. The claimed length is passed apart
// from the body so that a descriptor can promise more than follows, as with 40 bytes claimed and 4
// present.
void AddDescriptor(std::vector<BYTE>& bytes, WORD type, const std::vector<BYTE>& body, WORD claimed) {
  BYTE head[4];
  std::memcpy(head, &claimed, 2);
  std::memcpy(head + 2, &type, 2);
  bytes.insert(bytes.end(), head, head + 4);
  bytes.insert(bytes.end(), body.begin(), body.end());
}

// Pads with zeros or cuts to the given byte count: u"Ann" in 8 bytes is 6 bytes of text and a
// 2-byte terminator, while 32 characters in 64 bytes leave no terminator.
std::vector<BYTE> Text16(const std::u16string& text, std::size_t bytes) {
  std::vector<BYTE> out(bytes, 0);
  std::memcpy(out.data(), text.data(), std::min(bytes, text.size() * 2));
  return out;
}

TEST(GameLinkRecords, UserEnterTable) {
  std::u16string full(32, u'x');
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    bool accepted;
    std::u16string nickname;
    std::u16string second;
  };
  std::vector<Case> cases;
  {
    auto b = EnterFixed(7, 3, US_SIT);
    b.pop_back();
    cases.push_back({"82 bytes", b, false, u"", u""});
  }
  cases.push_back({"83 bytes, no descriptors", EnterFixed(7, 3, US_SIT), true, u"", u""});
  {
    auto b = EnterFixed(7, 3, US_SIT);
    AddDescriptor(b, 10, Text16(full, 64), 64);
    cases.push_back({"64-byte nickname is cut at 31", b, true, std::u16string(31, u'x'), u""});
  }
  {
    auto b = EnterFixed(7, 3, US_SIT);
    AddDescriptor(b, 10, Text16(u"long", 66), 66);
    AddDescriptor(b, 11, Text16(u"two", 8), 8);
    cases.push_back({"66-byte nickname skipped, reading goes on", b, true, u"", u"two"});
  }
  {
    auto b = EnterFixed(7, 3, US_SIT);
    // The 9219 bytes are really there, so the reader has to step over 4 + 9219 bytes to find the
    // nickname.
    AddDescriptor(b, 21, std::vector<BYTE>(9219, 1), 9219);
    AddDescriptor(b, 10, Text16(u"Ann", 8), 8);
    cases.push_back({"type 21 of 9219 skipped", b, true, u"Ann", u""});
  }
  {
    auto b = EnterFixed(7, 3, US_SIT);
    AddDescriptor(b, 10, Text16(u"Ann", 8), 8);
    AddDescriptor(b, 11, Text16(u"cut", 4), 40);
    cases.push_back({"a descriptor past the end stops the reading", b, true, u"Ann", u""});
  }
  for (const Case& c : cases) {
    tagUserInfo user;
    ASSERT_EQ(ReadUserEnter(c.bytes.data(), static_cast<WORD>(c.bytes.size()), user), c.accepted) << c.what;
    if (!c.accepted) continue;
    EXPECT_EQ(user.dwUserID, 7u) << c.what;
    EXPECT_EQ(WORD{user.wChairID}, 3) << c.what;
    EXPECT_EQ(LONGLONG{user.lScore}, -5) << c.what;
    EXPECT_EQ(std::u16string(user.szNickName), c.nickname) << c.what;
    EXPECT_EQ(std::u16string(user.szSecondText), c.second) << c.what;
  }
}

TEST(GameLinkRecords, WriteThenReadKeepsTheUser) {
  // Zeroed first because the memcmp below covers the whole struct, unused text and padding
  // included; the copied nickname also gets its terminator from here.
  tagUserInfo user{};
  user.dwUserID = 42;
  user.dwGameID = 9001;
  user.wTableID = 1;
  user.wChairID = 299;
  user.cbUserStatus = US_PLAYING;
  user.lScore = INT64_MAX;
  std::u16string name = u"小明";
  std::memcpy(user.szNickName, name.data(), name.size() * 2);
  BYTE buffer[256];
  WORD size = WriteUserEnter(user, buffer, sizeof(buffer));
  ASSERT_GT(size, kUserEnterFixedSize);
  tagUserInfo back;
  ASSERT_TRUE(ReadUserEnter(buffer, size, back));
  EXPECT_EQ(std::memcmp(&back, &user, sizeof(user)), 0);
}

struct RecordingUserSink : IGameUserManagerSink {
  std::vector<std::string> events;
  void OnUserItemEnter(IGameUserItem* item) override { events.push_back("enter " + std::to_string(item->GetUserID())); }
  void OnUserItemLeave(IGameUserItem* item) override { events.push_back("leave " + std::to_string(item->GetUserID())); }
  void OnUserItemStatus(IGameUserItem* item, const tagUserStatusBlock& previous) override {
    events.push_back("status " + std::to_string(item->GetUserID()) + " from chair " + std::to_string(previous.wChairID));
  }
  void OnUserItemScore(IGameUserItem* item, const tagUserScoreBlock& previous) override {
    events.push_back("score " + std::to_string(item->GetUserID()) + " from " + std::to_string(previous.lScore));
  }
};

// Game IDs lie 1000 above user IDs, so 1003 finds user 3 and the two searches cannot be mistaken
// for each other.
tagUserInfo User(DWORD id, WORD chair, BYTE status) {
  tagUserInfo user{};
  user.dwUserID = id;
  user.dwGameID = id + 1000;
  user.wChairID = chair;
  user.cbUserStatus = status;
  return user;
}

TEST(GameUserManager, ChairsLookersOnAndReuse) {
  GameUserManager users;
  RecordingUserSink sink;
  users.SetUserManagerSink(&sink);
  // Chair 300 is refused with null and no event, which is why the list below starts with the
  // second call's "enter 1".
  EXPECT_EQ(users.ActiveUserItem(User(1, 300, US_SIT)), nullptr);
  IGameUserItem* first = users.ActiveUserItem(User(1, 2, US_SIT));
  IGameUserItem* second = users.ActiveUserItem(User(2, 2, US_SIT));  // same chair: takes the slot
  IGameUserItem* looker = users.ActiveUserItem(User(3, 400 - 400 + 5, US_LOOKON));
  ASSERT_TRUE(first && second && looker);
  EXPECT_EQ(users.GetTableUserItem(2), second);
  EXPECT_EQ(users.SearchUserByUserID(1), nullptr);
  EXPECT_EQ(users.SearchUserByGameID(1003), looker);
  EXPECT_EQ(users.GetLookonUserList().size(), 1u);

  users.UpdateUserStatus(second, {0, 3, US_SIT});
  EXPECT_EQ(users.GetTableUserItem(3), second);  // the move takes it along
  EXPECT_EQ(users.GetTableUserItem(2), nullptr);
  EXPECT_EQ(second->GetChairID(), 3);
  // User 2 is put out first, so "leave 2" stands before the looker's own status event, which still
  // reports chair 5 as the previous one.
  users.UpdateUserStatus(looker, {0, 3, US_SIT});  // sits down where the second user is
  EXPECT_EQ(users.GetTableUserItem(3), looker);
  EXPECT_TRUE(users.GetLookonUserList().empty());
  EXPECT_EQ(users.SearchUserByUserID(2), nullptr);
  users.UpdateUserScore(looker, {77, 0, 0, {}});
  EXPECT_EQ(looker->GetUserScore(), 77);

  // The reset sends no leave events, though user 3 was still there. Item pointers must not be used
  // for their old users after it, as the object can be handed out again.
  users.ResetUserItems();
  EXPECT_EQ(users.SearchUserByUserID(2), nullptr);
  EXPECT_EQ(users.SearchUserByUserID(3), nullptr);
  IGameUserItem* reused = users.ActiveUserItem(User(9, 0, US_SIT));
  EXPECT_TRUE(reused == looker);  // freed last by the reset
  EXPECT_EQ(sink.events,
            (std::vector<std::string>{"enter 1", "leave 1", "enter 2", "enter 3", "status 2 from chair 2", "leave 2",
                                      "status 3 from chair 5", "score 3 from 0", "enter 9"}));
  // The object last belonged to user 3, so zeros here show that reuse starts from the new user's
  // values.
  EXPECT_EQ(reused->GetUserAttribC(), 0);
  EXPECT_EQ(reused->GetUserScoreC(), 0);
}

struct GameSink : IProcessMessageSink {
  std::vector<LinkRecord> got;
  bool OnProcessMessage(WORD main, WORD sub, VOID* data, WORD size, HWND sender) override {
    got.push_back({"game", main, sub, std::string(static_cast<const char*>(data), size), sender});
    return true;
  }
};

TEST(ProcMsgWnd, RecordsBothWaysWithALobbyPeer) {
  RecordingSinks lobbySink;
  CMirreth lobby;
  ASSERT_TRUE(lobby.SetMirrethSink(lobbySink.Unknown()));
  ASSERT_TRUE(lobby.InitializeLink());

  std::u16string commandLine = u"Skellan /Transmittal:" + win32::HandleToDecimal(lobby.GetMirrethWnd()) + u" /other";
  bool named = false;
  HWND lobbyWnd = LobbyWindowFromCommandLine(commandLine, &named);
  EXPECT_TRUE(named);
  EXPECT_EQ(lobbyWnd, lobby.GetMirrethWnd());

  ProcMsgWnd game;
  GameSink sink;
  EXPECT_FALSE(game.InitializeLink());  // no sink
  game.SetProcessMessageSink(&sink);
  ASSERT_TRUE(game.InitializeLink());
  EXPECT_TRUE(game.SendData(lobbyWnd, IPC_MAIN_SOCKET, IPC_SUB_KD_SOCKET_SEND, "abcd", 4));
  ASSERT_TRUE(linktest::PumpUntil([&] { return lobbySink.records.size() == 1; }));
  EXPECT_EQ(lobbySink.records[0].data, "abcd");
  EXPECT_EQ(lobbySink.records[0].sender, game.GetLinkWnd());

  EXPECT_TRUE(lobby.SendData(game.GetLinkWnd(), IPC_MAIN_CONFIG, IPC_SUB_CONFIG_FINISH));
  EXPECT_TRUE(lobby.SendCommand(game.GetLinkWnd(), IPC_MAIN_CONTROL, IPC_SUB_LOBBY_CLOSED, nullptr, 0));
  ASSERT_TRUE(linktest::PumpUntil([&] { return sink.got.size() == 2; }));
  EXPECT_EQ(sink.got[0].sub, IPC_SUB_LOBBY_CLOSED);  // at once, before the queued one
  EXPECT_EQ(sink.got[1].sub, IPC_SUB_CONFIG_FINISH);

  // The lobby window still exists here, so the failed send comes from the missing own window.
  game.UnInitializeLink();
  EXPECT_FALSE(game.SendData(lobbyWnd, 2, 2));
}

// The first match counts, case matters and the value ends at a space. A value may have up to 31
// characters; at 32 the search gives up and does not go on to a later token. A token inside quotes
// is not found. When nothing is found the value is empty.
TEST(CommandLine, TokenSearch) {
  struct Case {
    std::u16string line;
    bool found;
    std::u16string value;
  } cases[] = {
      {u"/Transmittal:123", true, u"123"},
      {u"a  /Transmittal:9 /Transmittal:8", true, u"9"},
      {u"/transmittal:5", false, u""},
      {u"/Transmittal:" + std::u16string(31, u'1'), true, std::u16string(31, u'1')},
      {u"/Transmittal:" + std::u16string(32, u'1') + u" /Transmittal:7", false, u""},
      {u"", false, u""},
      {u"\"/Transmittal:5\"", false, u""},
  };
  for (const Case& c : cases) {
    std::u16string value;
    EXPECT_EQ(SearchCommandItem(c.line, u"/Transmittal:", value), c.found);
    EXPECT_EQ(value, c.value);
  }
  EXPECT_EQ(LobbyWindowFromCommandLine(u"/Transmittal:12x"), nullptr);
}

}  // namespace
