/*
 * Tests the slot client's kernel against a scripted lobby over the process link. The lobby sends
 * records, the kernel turns them into calls on its sink, and the recording sink stores each call
 * as a line of text that the tests compare. What the kernel sends back is read from the lobby's
 * list of records. Delivery is not immediate, so a test pumps between sending and checking. Other
 * tests cover the command line search and running without a lobby.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientKernel.h"
#include "ScriptedLobby.h"
#include "SlotProtocol.h"
#include "text.h"

using namespace slot;

namespace {

using slot::ClientKernel;  // not the fish games' kernel it is built on

// Stands in for the game: logs each call as text and answers whether it accepts the record. The
// answers matter, since the kernel asks for the window to be closed when a game record is refused.
class RecordingSink : public IClientKernelSink {
 public:
  std::vector<std::string> events;
  bool handleGame = false;  // the scene manager's answer: every record swallowed

  void ReservedOperation() override { events.push_back("reset"); }
  void CloseGameWindow() override { events.push_back("close"); }
  bool OnEventGameMessage(WORD main, WORD sub, void*, WORD size) override {
    events.push_back("game " + std::to_string(main) + "/" + std::to_string(sub) + " " + std::to_string(size));
    // Only the 60 byte board 200/100 is accepted, so an unknown sub or a board of 59 bytes counts
    // as refused unless handleGame is set.
    return handleGame || (main == 200 && sub == 100 && size == 60);
  }
  bool OnEventSceneMessage(BYTE status, bool, void*, WORD size) override {
    events.push_back("scene " + std::to_string(status) + " " + std::to_string(size));
    return size == 21;
  }
  void OnEventUserEnter(IGameUserItem* item, bool) override { User("enter", item); }
  void OnEventUserLeave(IGameUserItem* item, bool) override { User("leave", item); }
  void OnEventUserScore(IGameUserItem* item, bool) override {
    User("score " + std::to_string(item->GetUserScore()), item);
  }
  void OnEventUserStatus(IGameUserItem* item, bool) override {
    User("status " + std::to_string(item->GetUserStatus()), item);
  }
  void OnSystemMessage(const WCHAR* text, WORD, WORD type) override {
    events.push_back("system " + std::to_string(type) + " " + win32::Utf16ToUtf8(text));
  }

 private:
  void User(const std::string& what, IGameUserItem* item) {
    events.push_back(what + " " + win32::Utf16ToUtf8(item->GetNickName()));
  }
};

// The value buffer holds 32 characters with the terminator, so 31 digits fit and 32 make the
// search fail. The key must also start its own word: "x/Transmittal:" is no match.
TEST(SlotKernel, CommandLineSearch) {
  struct Case {
    std::u16string line;
    bool found;
    std::u16string value;
  } cases[] = {
      {u"Pelk2 /Transmittal:1234", true, u"1234"},
      {u"Pelk2 x/Transmittal:1234", false, u""},
      {u"Pelk2 /Transmittal:" + std::u16string(31, u'7'), true, std::u16string(31, u'7')},
      {u"Pelk2 /Transmittal:" + std::u16string(32, u'7'), false, u""},
      {u"", false, u""},
  };
  for (const Case& c : cases) {
    WCHAR value[32] = {};
    EXPECT_EQ(ClientKernel::SearchCommandLine(c.line.c_str(), u"/Transmittal:", value, 32), c.found)
        << win32::Utf16ToUtf8(c.line);
    if (c.found) {
      EXPECT_EQ(std::u16string(value), c.value);
    }
  }
  RecordingSink sink;
  ClientKernel kernel(&sink);
  // Without a command line the kernel refuses to start, unlike a line that merely names no lobby,
  // which starts it standalone.
  EXPECT_FALSE(kernel.InitClientKernel(nullptr));
  // A value too long to be a window runs alone, told as one that names no window; no
  // lobby on the command line runs alone without a word.
  struct Start {
    std::u16string line;
    bool told;
  } starts[] = {
      {u"Pelk2 /Transmittal:" + std::u16string(32, u'7'), true},
      {u"Pelk2 /Transmittal:" + std::u16string(33, u'7'), true},
      {u"Pelk2 /Transmittal:" + std::u16string(31, u'7'), true},  // no such window
      {u"Pelk2", false},
  };
  for (const Start& s : starts) {
    ClientKernel alone(&sink);
    // Captures stderr so that the exact message, or the lack of one, can be compared for each
    // start.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(alone.InitClientKernel(s.line.c_str()));
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = win32::Utf16ToUtf8(s.line);
    EXPECT_EQ(said, s.told ? "Pelk2: no lobby window in " + line + "\n" : "") << line;
    EXPECT_TRUE(alone.IsStandalone());
    // Standalone, there is no link to carry the data, so sending must report failure.
    EXPECT_FALSE(alone.SendSocketData(200, 3));
  }
}

// Links a fresh kernel to a fresh lobby for each test. The kernel has to be initialised first,
// because the lobby needs its link window to send records to.
class SlotKernelLink : public ::testing::Test {
 protected:
  void SetUp() override {
    kernel_ = std::make_unique<ClientKernel>(&sink_);
    ASSERT_TRUE(kernel_->InitClientKernel(lobby_.CommandLine().c_str()));
    ASSERT_FALSE(kernel_->IsStandalone());
    kernel_->SetGameAttribute(kKindID, 1, kClientVersion, u"PelkⅡ");
    lobby_.SetGame(kernel_->GetLinkWnd());
  }
  // Lets the records reach the other side.
  void Pump() { linktest::PumpUntil([] { return false; }, 50); }
  // Looks for one exact event anywhere in the log, for tests where the order and the other events
  // do not matter.
  bool Has(const std::string& event) {
    for (const auto& e : sink_.events)
      if (e == event) return true;
    return false;
  }

  RecordingSink sink_;
  ScriptedLobby lobby_;
  std::unique_ptr<ClientKernel> kernel_;
};

TEST_F(SlotKernelLink, StartOptionAndGameTraffic) {
  ASSERT_TRUE(kernel_->SendClientStart());
  ASSERT_TRUE(lobby_.ServerAttribute(77, 0));
  ASSERT_TRUE(lobby_.ConfigFinish());
  ASSERT_TRUE(lobby_.UserEnter(77, u"Ann", 0, US_SIT, 1000));
  Pump();
  // The own user exists only because the entering user's id, 77, is the one given in the server
  // attribute.
  ASSERT_NE(kernel_->GetMeUserItem(), nullptr);
  EXPECT_FALSE(kernel_->IsLookonMode());
  EXPECT_TRUE(kernel_->IsConfigured());
  EXPECT_TRUE(kernel_->SendGameOption());
  CMD_C_Spin spin{45};
  EXPECT_TRUE(kernel_->SendSocketData(200, SUB_C_SPIN, &spin, sizeof(spin)));
  EXPECT_TRUE(kernel_->SendSocketData(200, SUB_C_COLLECT));
  Pump();
  ASSERT_GE(lobby_.Records().size(), 1u);
  EXPECT_EQ(lobby_.Records()[0].main, IPC_MAIN_CONTROL);
  EXPECT_EQ(lobby_.Records()[0].sub, IPC_SUB_CLIENT_START);
  tagGameOption option{0, kGameFrameVersion, kClientVersion};
  // Socket sends appear as "main/sub:" and the raw body: 9 bytes of option, 8 bytes of spin, and
  // nothing after the colon for the collect, which has no body.
  EXPECT_EQ(lobby_.SocketSends(),
            (std::vector<std::string>{"100/1:" + std::string(reinterpret_cast<char*>(&option), 9),
                                      "200/3:" + std::string(reinterpret_cast<char*>(&spin), 8), "200/5:"}));

  ASSERT_TRUE(lobby_.ServerMessage(200, 100, std::string(60, '\0')));  // the sink takes it
  // A frame status takes two bytes; the scene record that follows is reported with status 0.
  ASSERT_TRUE(lobby_.ServerMessage(100, 100, std::string("\x00\x01", 2)));
  ASSERT_TRUE(lobby_.ServerMessage(100, 101, std::string(21, '\1')));
  ASSERT_TRUE(lobby_.SystemMessage(u"hello", 1));
  Pump();
  EXPECT_TRUE(Has("game 200/100 60"));
  EXPECT_TRUE(Has("scene 0 21"));
  EXPECT_TRUE(Has("system 1 hello"));
  EXPECT_TRUE(kernel_->IsAllowLookon());
  EXPECT_FALSE(Has("close"));
}

// Each case breaks one rule: a frame status that is not 2 bytes, a sub the sink does not know, a
// board one byte short, and a system message whose four bytes leave no room for text.
TEST_F(SlotKernelLink, RefusedRecordsCloseTheGameWindow) {
  struct Case {
    const char* what;
    WORD main, sub;
    std::string body;
  } cases[] = {
      {"frame status of 3 bytes", 100, 100, std::string(3, '\0')},
      {"unknown game sub", 200, 42, ""},
      {"board of 59 bytes", 200, 100, std::string(59, '\0')},
      {"system message of the wrong length", 100, 200, std::string("\x01\x00\x05\x00", 4)},
  };
  for (const Case& c : cases) {
    // Cleared for each case, or the close of an earlier case would satisfy the check.
    sink_.events.clear();
    ASSERT_TRUE(lobby_.ServerMessage(c.main, c.sub, c.body));
    Pump();
    EXPECT_TRUE(Has("close")) << c.what;
  }
  // While the scene manager is the sink every record is swallowed.
  sink_.handleGame = true;
  sink_.events.clear();
  // The same 3 byte status closed the window above; with the sink taking everything it must not.
  ASSERT_TRUE(lobby_.ServerMessage(100, 100, std::string(3, '\0')));
  Pump();
  EXPECT_FALSE(Has("close"));
}

TEST_F(SlotKernelLink, UsersScoresAndTheOwnUserLeaving) {
  ASSERT_TRUE(lobby_.ServerAttribute(77, 0));
  ASSERT_TRUE(lobby_.UserEnter(77, u"Ann", 0, US_SIT, 1000));
  ASSERT_TRUE(lobby_.UserEnter(78, u"Bob", 1, US_SIT, 5));
  ASSERT_TRUE(lobby_.UserScore(77, 2500));
  ASSERT_TRUE(lobby_.UserStatus(78, 1, US_PLAYING));
  Pump();
  // Compares the whole log, so the order counts and an extra event fails the test as well.
  EXPECT_EQ(sink_.events,
            (std::vector<std::string>{"enter Ann", "enter Bob", "score 2500 Ann", "status 5 Bob"}));
  EXPECT_EQ(kernel_->GetMeUserItem()->GetUserScore(), 2500);

  sink_.events.clear();
  // When the own user becomes free the whole table is dropped: the sink gets a single reset, and
  // Bob is gone from the user list too, though no record named him.
  ASSERT_TRUE(lobby_.UserStatus(77, 0, US_FREE));
  Pump();
  EXPECT_EQ(sink_.events, (std::vector<std::string>{"reset"}));  // no leave per user
  EXPECT_EQ(kernel_->GetMeUserItem(), nullptr);
  EXPECT_EQ(kernel_->Users().SearchUserByUserID(78), nullptr);
  EXPECT_TRUE(kernel_->IsLookonMode());
}

TEST_F(SlotKernelLink, ClosingSystemMessageDropsTheLink) {
  // The type 0x200, logged as 512, makes the kernel show the text, ask for the window to close and
  // drop the link. Its last record to the lobby is the client close, and from then on it counts as
  // standalone.
  ASSERT_TRUE(lobby_.SystemMessage(u"bye", 0x200));
  Pump();
  EXPECT_TRUE(Has("system 512 bye"));
  EXPECT_TRUE(Has("close"));
  EXPECT_TRUE(kernel_->IsStandalone());
  ASSERT_FALSE(lobby_.Records().empty());
  EXPECT_EQ(lobby_.Records().back().main, IPC_MAIN_CONTROL);
  EXPECT_EQ(lobby_.Records().back().sub, IPC_SUB_CLIENT_CLOSE);
}

}  // namespace
