/*
 * Drives a ClientKernel by handing it lobby records through OnProcessMessage, and checks the
 * return value, the calls reaching a recording sink and the text of the log. The fixture's kernel
 * has no lobby window and takes enciphered socket packets, while the plain tests build kernels
 * with other policies. One test links a kernel to a real CMirreth window and pumps messages to see
 * what arrives there. A kernel must be initialised before it is fed, and its sink is set after
 * that. Log checks depend on the file being removed first, since the kernels of several tests
 * share one log name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CMirreth.h"
#include "ClientKernel.h"
#include "GameCipher.h"
#include "KernelLog.h"
#include "LinkTestSupport.h"
#include "RecordingSinks.h"
#include "module.h"

namespace {

// Turns each callback into one line of text, so a test can compare the whole sequence, order
// included, with a single list. The accept flags are the verdicts given back to the kernel, which
// lets a test play a game that refuses messages.
struct RecordingKernelSink : IClientKernelSink {
  std::vector<std::string> events;
  bool acceptGame = true;
  bool acceptScene = true;
  std::vector<BYTE> lastData;
  void ReservedOperation() override { events.push_back("reserved"); }
  void CloseGameWindow() override { events.push_back("close"); }
  // The event is recorded before the verdict is returned, so refused messages show up too. The
  // size is that of the data without the packet's head. The bytes are copied into lastData because
  // the packet's buffer need not outlive the call.
  bool OnEventGameMessage(WORD main, WORD sub, void* data, WORD size) override {
    events.push_back("game " + std::to_string(main) + "/" + std::to_string(sub) + " " + std::to_string(size));
    lastData.assign(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
    return acceptGame;
  }
  bool OnEventSceneMessage(BYTE status, bool, void*, WORD size) override {
    events.push_back("scene " + std::to_string(status) + " " + std::to_string(size));
    return acceptScene;
  }
  // The lookon flag is written only for arrivals. The other user events leave it out, so their
  // lines look the same for players and onlookers.
  void OnEventUserEnter(IGameUserItem* item, bool lookon) override {
    events.push_back("enter " + std::to_string(item->GetUserID()) + (lookon ? " lookon" : ""));
  }
  void OnEventUserLeave(IGameUserItem* item, bool) override {
    events.push_back("leave " + std::to_string(item->GetUserID()));
  }
  void OnEventUserScore(IGameUserItem* item, bool) override {
    events.push_back("score " + std::to_string(item->GetUserID()));
  }
  void OnEventUserStatus(IGameUserItem* item, bool) override {
    events.push_back("status " + std::to_string(item->GetUserID()));
  }
  // Records the type, the length as passed, and whether the text begins with 'h'. Only that first
  // character is looked at, so the remaining text goes unchecked.
  void OnSystemMessage(const WCHAR* text, WORD length, WORD type) override {
    events.push_back("system " + std::to_string(type) + " " + std::to_string(length) + " " +
                     std::string(text[0] == u'h' ? "h" : "?"));
  }
};

// Reads the file that KernelLogFile() names at the time of the call. A missing file gives an empty
// string rather than an error, which the checks for "nothing was logged" rely on.
std::string LogText() {
  std::ifstream in(KernelLogFile());
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Builds the user record for command 4/100. WriteUserEnter fills a 256-byte buffer and returns the
// length used, and the vector is then cut to that length so that Feed sends no padding.
std::vector<BYTE> EnterRecord(DWORD userID, WORD chair, BYTE status) {
  tagUserInfo user{};
  user.dwUserID = userID;
  user.wChairID = chair;
  user.cbUserStatus = status;
  std::vector<BYTE> bytes(256);
  bytes.resize(WriteUserEnter(user, bytes.data(), 256));
  return bytes;
}

// Gives each test a fresh kernel without a lobby link and a fresh sink, so neither events nor user
// lists carry over from one test to the next.
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log lives on disk and would outlast the fixture. Without the removal, a search in
    // LogText() could be satisfied by a line from an earlier test. The result is ignored because
    // the file may not exist yet.
    std::remove("./ferrow-test.log");
    ASSERT_TRUE(GameCipherReady());
    ASSERT_TRUE(kernel.InitClientKernel(u"Ferrow"));
    kernel.SetClientKernelSink(&sink);
  }
  // Takes the bytes by value because OnProcessMessage is given a pointer to writable data. The
  // sender window is null, which the kernel accepts here while it has no lobby.
  bool Feed(WORD main, WORD sub, std::vector<BYTE> data) {
    return kernel.OnProcessMessage(main, sub, data.data(), static_cast<WORD>(data.size()), nullptr);
  }
  // Wraps a game packet the way it arrives from the server: enciphered first, then carried as the
  // data of a lobby socket record. The main and sub given here are the inner ones, which the sink
  // sees after deciphering.
  bool FeedGame(WORD main, WORD sub, std::vector<BYTE> plain) {
    return Feed(IPC_MAIN_SOCKET, IPC_SUB_KD_SOCKET_RECV,
                EncipherGamePacket(main, sub, plain.data(), static_cast<WORD>(plain.size())));
  }
  // The path must be the one SetUp removes. The notice callback is left empty, and the remaining
  // settings keep their defaults, under which packets are enciphered and a game message the sink
  // refuses does not close the game.
  ClientKernel kernel{ClientKernelPolicy{"./ferrow-test.log", {}}};
  RecordingKernelSink sink;
};

TEST(GameCipher, SharedVectors) {
  ASSERT_TRUE(GameCipherReady());
  struct Case {
    WORD length;
    std::size_t cipher;
    BYTE fourth;
  } cases[] = {{19, 32, 0x03}, {16, 32, 0x00}, {0, 16, 0x00}, {10208, 10224, 0x00}};
  for (const Case& c : cases) {
    std::vector<BYTE> plain(c.length);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<BYTE>(i * 7);
    std::vector<BYTE> record = EncipherGamePacket(200, 101, plain.data(), c.length);
    ASSERT_EQ(record.size(), 5 + c.cipher) << c.length;
    EXPECT_EQ(record[4], c.fourth);
    GamePacket packet;
    std::string reason;
    ASSERT_TRUE(DecipherGamePacket(record.data(), static_cast<WORD>(record.size()), packet, reason));
    EXPECT_EQ(packet.main, 200);
    EXPECT_EQ(packet.sub, 101);
    EXPECT_EQ(packet.data, plain);
  }
  // Only the low four bits of the length byte count.
  std::vector<BYTE> plain(19, 1);
  std::vector<BYTE> record = EncipherGamePacket(1, 2, plain.data(), 19);
  // With 32 cipher bytes the data length lies between 13 and 28, so the low four bits settle it:
  // 0x13 and 0x03 both mean 19.
  record[4] = 0x13;
  GamePacket packet;
  std::string reason;
  ASSERT_TRUE(DecipherGamePacket(record.data(), static_cast<WORD>(record.size()), packet, reason));
  EXPECT_EQ(packet.data.size(), 19u);
  // 4 is shorter than the 5 leading bytes, and 5 leaves no cipher text. The others leave 1, 15 and
  // 17 bytes, none of them a whole number of 16-byte blocks. Each refusal must also fill in a
  // reason.
  for (WORD bad : {4, 5, 6, 20, 22}) {
    std::vector<BYTE> junk(bad, 0);
    EXPECT_FALSE(DecipherGamePacket(junk.data(), bad, packet, reason)) << bad;
    EXPECT_FALSE(reason.empty());
  }
}

// Feeds zero-filled records through one kernel, so state set by one row is still there for the
// next. Sizes are tried around the limits: 3/102 takes exactly 100 bytes and refuses 99 and 101,
// while 4/102 refuses 11 and takes 12. Command 2/100 is absent because it closes the game, which
// the link test covers.
TEST_F(KernelTest, LobbyCommandTable) {
  std::vector<BYTE> attribute(100, 0);
  struct Case {
    WORD main, sub;
    std::size_t size;
    bool result;
  } cases[] = {
      {2, 101, 0, true},   {2, 200, 0, true},  {2, 201, 0, true},   {2, 7, 0, false},     {3, 100, 0, true},
      {3, 101, 0, true},   {3, 103, 0, true},  {3, 102, 99, false}, {3, 102, 101, false}, {3, 102, 100, true},
      {3, 104, 0, true},   {3, 107, 3, false}, {3, 107, 4, true},   {3, 9, 0, false},     {4, 100, 82, false},
      {4, 101, 55, false}, {4, 101, 56, true}, {4, 102, 11, false}, {4, 102, 12, true},   {4, 103, 8, true},
      {4, 103, 7, false},  {4, 104, 0, true},  {4, 105, 0, false},  {5, 1, 0, true},      {6, 1, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Feed(c.main, c.sub, std::vector<BYTE>(c.size, 0)), c.result) << c.main << "/" << c.sub << " " << c.size;
  EXPECT_TRUE(kernel.IsConfigComplete());
  // Not even the accepted user commands reach the sink, since the zero user they name has not
  // entered.
  EXPECT_TRUE(sink.events.empty());
}

TEST_F(KernelTest, ServerPacketsAndFrameMessages) {
  // A game message the sink takes, and one it refuses: logged, the game goes on.
  EXPECT_TRUE(FeedGame(200, 114, std::vector<BYTE>(12, 9)));
  // Stays false for the rest of the test. The frame messages below are therefore offered to the
  // sink first, refused there, and then handled by the kernel itself.
  sink.acceptGame = false;
  EXPECT_TRUE(FeedGame(200, 199, std::vector<BYTE>(3, 0)));
  EXPECT_EQ(sink.events, (std::vector<std::string>{"game 200/114 12", "game 200/199 3"}));
  EXPECT_EQ(sink.lastData.size(), 3u);
  EXPECT_NE(LogText().find("main=200 sub=199 packet_size=3 wNewSize=3 success=0"), std::string::npos);

  // Frame messages the kernel handles itself.
  sink.events.clear();
  // The two bytes are the game status, 100, and the flag that allows looking on. The status is
  // kept by the kernel and comes back as the first number of the "scene 100 118" event for the
  // next message.
  EXPECT_TRUE(FeedGame(100, 100, {100, 1}));
  EXPECT_TRUE(kernel.IsAllowLookon());
  EXPECT_TRUE(FeedGame(100, 101, std::vector<BYTE>(118, 0)));
  EXPECT_TRUE(FeedGame(100, 100, {0, 0, 0}));  // wrong size: closes
  // Little-endian fields: type 0x0200 = 512, length 2, then two 16-bit characters. That makes 4 +
  // 2 x 2 = 8 bytes, the exact size the kernel accepts.
  std::vector<BYTE> system = {0x00, 0x02, 2, 0, 'h', 0, 'i', 0};
  std::vector<BYTE> longer = system;
  longer.insert(longer.end(), {0, 0});
  EXPECT_TRUE(FeedGame(100, 200, longer));  // 4 + 2 x length + 2: refused unseen
  EXPECT_TRUE(FeedGame(100, 200, system));
  // Each message appears first as a game event and then as whatever the kernel made of it. The
  // accepted system message delivers its text and closes the game after that, so its "close" is
  // not a refusal.
  EXPECT_EQ(sink.events,
            (std::vector<std::string>{"game 100/100 2", "game 100/101 118", "scene 100 118", "game 100/100 3", "close",
                                      "game 100/200 10", "close", "game 100/200 8", "system 512 2 h", "close"}));

  // Bad socket records: logged, then the game closes.
  sink.events.clear();
  // Five bytes are only the part in front of the cipher text, hence the encrypted length of 0 in
  // the log. Feed still returns true: the failure shows in the log and in the close, not in the
  // result given to the lobby.
  EXPECT_TRUE(Feed(1, 2, std::vector<BYTE>(5, 0)));
  EXPECT_TRUE(Feed(1, 3, std::vector<BYTE>(21, 0)));
  EXPECT_EQ(sink.events, (std::vector<std::string>{"close", "close"}));
  std::string log = LogText();
  EXPECT_NE(log.find("OnProcessMainSocket rejected invalid encrypted length=0"), std::string::npos);
  EXPECT_NE(log.find("OnProcessMainSocket FAIL: sub_cmdid=3 != IPC_SUB_KD_SOCKET_RECV"), std::string::npos);
  EXPECT_NE(log.find("main_cmdid=1 sub_cmdid=2 data_size = 5 return false"), std::string::npos);
}

// The other game's kernel: plain packets, a refused one closes the game, and only the
// refusal is logged.
TEST(ClientKernelPlain, RefusedPacketClosesTheGame) {
  std::remove("./dunmere-test.log");
  ClientKernelPolicy policy;
  policy.logFile = "./dunmere-test.log";
  policy.cipheredPackets = false;
  policy.refusalCloses = true;
  policy.logEveryPacket = false;
  ClientKernel kernel{policy};
  RecordingKernelSink sink;
  ASSERT_TRUE(kernel.InitClientKernel(u"Dunmere"));
  kernel.SetClientKernelSink(&sink);
  auto feed = [&](std::vector<BYTE> record) {
    return kernel.OnProcessMessage(IPC_MAIN_SOCKET, IPC_SUB_KD_SOCKET_RECV, record.data(),
                                   static_cast<WORD>(record.size()), nullptr);
  };
  // {200, 114} and 8 bytes: a 12-byte record.
  std::vector<BYTE> record = {200, 0, 114, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_TRUE(feed(record));
  EXPECT_EQ(sink.events, (std::vector<std::string>{"game 200/114 8"}));
  EXPECT_EQ(sink.lastData, (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8}));
  // An accepted packet leaves no line because logEveryPacket is off.
  EXPECT_TRUE(LogText().empty());

  sink.events.clear();
  sink.acceptGame = false;
  EXPECT_TRUE(feed(record));
  // Three bytes cannot hold the 4-byte main and sub, so the sink is not asked and the event list
  // gains only a "close". The refused packet before it gives both the game event and the close.
  EXPECT_TRUE(feed({200, 0, 114}));  // shorter than its head
  EXPECT_EQ(sink.events, (std::vector<std::string>{"game 200/114 8", "close", "close"}));
  // The log gives the size of the whole record, 12, where the sink was told 8. Comparing the full
  // text also proves that the accepted packet wrote nothing.
  EXPECT_EQ(LogText(), "main_cmdid=1 sub_cmdid=2 data_size = 12 return false\n"
                       "main_cmdid=1 sub_cmdid=2 data_size = 3 return false\n");
  // Frame messages are still the kernel's when the game leaves them.
  sink.events.clear();
  // Main 100, sub 100, then status 100 and the lookon flag. The sink still refuses, but because
  // the kernel handles the message there is no close.
  EXPECT_TRUE(feed({100, 0, 100, 0, 100, 1}));
  EXPECT_EQ(kernel.GetGameStatus(), 100);
  EXPECT_EQ(sink.events, (std::vector<std::string>{"game 100/100 2"}));
}

// Frame messages the kernel does not know: refused (closing the game) where the game's
// settings say so, else accepted.
TEST(ClientKernelPlain, UnknownFrameSubsFailByPolicy) {
  for (bool strict : {false, true}) {
    ClientKernelPolicy policy;
    policy.logFile = "./dunmere-test.log";
    policy.cipheredPackets = false;
    policy.refusalCloses = true;
    policy.logEveryPacket = false;
    // Without this the policy keeps its default, under which the kernel accepts subs it does not
    // know.
    if (strict) policy.takesFrameMessage = TakesListedFrameMessage;
    ClientKernel kernel{policy};
    RecordingKernelSink sink;
    // A sink that accepted the message would settle the matter before the kernel's own rule is
    // reached.
    sink.acceptGame = false;
    ASSERT_TRUE(kernel.InitClientKernel(u"Dunmere"));
    kernel.SetClientKernelSink(&sink);
    const struct {
      BYTE sub;
      bool known;
    } rows[] = {{2, true}, {10, true}, {11, true}, {102, true}, {201, true}, {103, false}, {12, false}};
    for (const auto& row : rows) {
      sink.events.clear();
      std::vector<BYTE> record = {100, 0, row.sub, 0};
      // The result is not looked at, because a refused packet still returns true. The "close"
      // event is what tells the two outcomes apart.
      kernel.OnProcessMessage(IPC_MAIN_SOCKET, IPC_SUB_KD_SOCKET_RECV, record.data(),
                              static_cast<WORD>(record.size()), nullptr);
      const bool closed = std::find(sink.events.begin(), sink.events.end(), "close") != sink.events.end();
      // Sub 103 closes the game only in the strict round, while 102 closes it in neither.
      EXPECT_EQ(closed, strict && !row.known) << int(row.sub) << " strict " << strict;
    }
  }
}

TEST_F(KernelTest, OwnUserComesAndGoes) {
  // Before the attribute the own user is not known.
  EXPECT_TRUE(Feed(4, 100, EnterRecord(7, 2, US_SIT)));
  EXPECT_TRUE(kernel.IsLookonMode());
  tagServerAttribute attribute{};
  // This id makes user 7 the own user. It is matched when a user enters, so user 7 has to be
  // entered again after the attribute.
  attribute.dwUserID = 7;
  attribute.wServerType = kServerTypeMatch;
  attribute.szServerName[0] = u'R';
  std::vector<BYTE> bytes(100);
  // 100 bytes is the one size that 3/102 accepts.
  std::memcpy(bytes.data(), &attribute, 100);
  EXPECT_TRUE(Feed(3, 102, bytes));
  EXPECT_TRUE(Feed(4, 100, EnterRecord(7, 2, US_SIT)));  // the same chair again: the first item leaves
  EXPECT_FALSE(kernel.IsLookonMode());
  EXPECT_EQ(kernel.GetMeChairID(), 2);
  EXPECT_EQ(kernel.GetServerAttribute().szServerName[0], u'R');
  EXPECT_TRUE(Feed(4, 100, EnterRecord(8, 3, US_LOOKON)));

  // A move takes the user's place along.
  tagIpcUserStatus status{7, 0, 4, US_PLAYING, {}};
  bytes.assign(reinterpret_cast<BYTE*>(&status), reinterpret_cast<BYTE*>(&status) + 12);
  EXPECT_TRUE(Feed(4, 102, bytes));
  EXPECT_EQ(kernel.GetTableUserItem(4), kernel.GetMeUserItem());
  EXPECT_EQ(kernel.GetTableUserItem(2), nullptr);

  // The own user leaves the table: everything own resets, the list empties.
  status = {7, 0, 4, US_FREE, {}};
  bytes.assign(reinterpret_cast<BYTE*>(&status), reinterpret_cast<BYTE*>(&status) + 12);
  EXPECT_TRUE(Feed(4, 102, bytes));
  EXPECT_EQ(kernel.GetMeChairID(), INVALID_CHAIR);
  EXPECT_EQ(kernel.SearchUserByUserID(8), nullptr);
  // The final reset reaches the sink as one "reserved" call. There is no "leave" for user 7 or
  // user 8, although user 8 can no longer be found.
  EXPECT_EQ(sink.events,
            (std::vector<std::string>{"enter 7", "leave 7", "enter 7", "enter 8 lookon", "status 7", "reserved"}));
}

// SetUp's command line names no lobby window, so the kernel runs standalone and the sends have
// nowhere to go. They report this by returning false.
TEST_F(KernelTest, StandaloneSendsNothing) {
  EXPECT_TRUE(kernel.IsStandalone());
  EXPECT_FALSE(kernel.SendGameOption());
  EXPECT_FALSE(kernel.SendClientStart());
  EXPECT_FALSE(kernel.SendSocketData(200, 3));
  EXPECT_FALSE(kernel.CloseLink());
  EXPECT_TRUE(kernel.SendFrameMessage3(1, true));  // looking on: nothing to send
}

TEST(ClientKernelLink, CommandLineAndSends) {
  // A bad lobby window: one notice, then standalone.
  std::vector<std::u16string> notices;
  ClientKernel lost{
      ClientKernelPolicy{"./ferrow-test.log", [&](const std::u16string& line) { notices.push_back(line); }}};
  // A window number that leads nowhere does not fail the start. The notice carries the full
  // command line, and the kernel goes on without a lobby; a null command line, however, is
  // refused.
  EXPECT_TRUE(lost.InitClientKernel(u"Ferrow /Transmittal:1234"));
  EXPECT_TRUE(lost.IsStandalone());
  EXPECT_EQ(notices, (std::vector<std::u16string>{u"Ferrow /Transmittal:1234"}));
  EXPECT_FALSE(lost.InitClientKernel(nullptr));

  RecordingSinks lobbySink;
  CMirreth lobby;
  ASSERT_TRUE(lobby.SetMirrethSink(lobbySink.Unknown()));
  ASSERT_TRUE(lobby.InitializeLink());
  ClientKernel kernel{ClientKernelPolicy{"./ferrow-test.log", {}}};
  RecordingKernelSink sink;
  // The lobby's window must exist by now, because its handle is passed as a decimal number in the
  // command line, as a real lobby start would do.
  ASSERT_TRUE(
      kernel.InitClientKernel((u"Ferrow /Transmittal:" + win32::HandleToDecimal(lobby.GetMirrethWnd())).c_str()));
  kernel.SetClientKernelSink(&sink);
  kernel.SetGameAttribute(8001, 6, 0x064D0000, u"Ferrow");
  EXPECT_FALSE(kernel.IsStandalone());
  EXPECT_TRUE(kernel.SendClientStart());
  EXPECT_TRUE(kernel.SendGameOption());
  std::vector<BYTE> big(10229, 1);
  // 10228 is the largest data size. With 4 bytes in front the record becomes 10232, as checked
  // below, and one byte more is refused before anything is sent.
  EXPECT_TRUE(kernel.SendSocketData(200, 3, big.data(), 10228));
  EXPECT_FALSE(kernel.SendSocketData(200, 3, big.data(), 10229));
  // The records arrive through the message loop, so they must be pumped for. The refused send adds
  // none, which leaves three, in sending order: start, option, socket data.
  ASSERT_TRUE(linktest::PumpUntil([&] { return lobbySink.records.size() == 3; }));
  EXPECT_EQ(lobbySink.records[0].main, IPC_MAIN_CONTROL);
  const std::string& option = lobbySink.records[1].data;
  // The frame version fills bytes 5 to 8 and the client version bytes 9 to 12, which ends the
  // 13-byte record. They are copied out because neither offset is aligned for a DWORD.
  ASSERT_EQ(option.size(), 4u + 9u);
  DWORD frame, client;
  std::memcpy(&frame, option.data() + 5, 4);
  std::memcpy(&client, option.data() + 9, 4);
  EXPECT_EQ(frame, kGameFrameVersion);
  EXPECT_EQ(client, 0x064D0000u);
  EXPECT_EQ(lobbySink.records[2].data.size(), 10232u);

  // Records from any other window are refused; the lobby's are taken.
  EXPECT_FALSE(kernel.OnProcessMessage(3, 104, nullptr, 0, reinterpret_cast<HWND>(0x40000999)));
  EXPECT_TRUE(lobby.SendCommand(kernel.GetLinkWindow(), 3, 104, nullptr, 0));
  EXPECT_TRUE(kernel.IsConfigComplete());
  // Command 2/100 makes the kernel close the game window and give up its link, so it counts as
  // standalone afterwards.
  EXPECT_TRUE(lobby.SendCommand(kernel.GetLinkWindow(), 2, 100, nullptr, 0));
  EXPECT_EQ(sink.events, (std::vector<std::string>{"close"}));
  EXPECT_TRUE(kernel.IsStandalone());
}

// The path is looked up from the environment on each call, so the rows can change the variable in
// between. A folder given with or without its trailing slash leads to the same path.
TEST(GameLog, LiesBesideTheProgramUnlessALogFolderIsSet) {
  struct Case {
    const char* folder;  // HALVIK_LOG_DIR; null: not set
    std::string path;
  };
  const Case cases[] = {
      {nullptr, win32::ProgramFolder() + "/ferrow.log"},
      {"", win32::ProgramFolder() + "/ferrow.log"},
      {"/var/log/halvik", "/var/log/halvik/ferrow.log"},
      {"/var/log/halvik/", "/var/log/halvik/ferrow.log"},
  };
  for (const Case& c : cases) {
    if (c.folder) ::setenv("HALVIK_LOG_DIR", c.folder, 1);
    else ::unsetenv("HALVIK_LOG_DIR");
    // Streaming a null char pointer is not allowed, so the unset case prints a placeholder.
    EXPECT_EQ(GameLogFile("ferrow.log"), c.path) << (c.folder ? c.folder : "(not set)");
  }
  ::unsetenv("HALVIK_LOG_DIR");
}

}  // namespace
