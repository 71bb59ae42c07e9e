/*
 * Drives the frame's service, kernel and engine over the lobby link and compares what comes out
 * with exact lists of text. A scripted lobby sends records, the engine's callbacks append one line
 * each to its events, and the test reads that list after pumping the message loop. Records arrive
 * only while the loop is pumped, so a check made before Settle would see the old state. The clock
 * tests use an engine without a service and move a manual clock by hand. The sound test writes its
 * own wave file and restores the global switches it changes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CD3DSound.h"
#include "CDrovenEngine.h"
#include "CDrovenService.h"
#include "CDrovenView.h"
#include "CGameResource.h"
#include "CGlobalUnits.h"
#include "ScriptedLobby.h"
#include "bass23.h"
#include "clock.h"
#include "text.h"

namespace {

// A missing user gives "-", so a null pointer shows up as a failed comparison and not as a crash.
std::string Nick(IClientUserItem* user) { return user ? win32::Utf16ToUtf8(user->GetUserNickname()) : "-"; }

// An engine that writes down every callback.
class RecordingEngine : public CDrovenEngine {
 public:
  std::vector<std::string> events;
  bool OnEngineInit() override {
    events.push_back("init");
    // Later tests rest on these values: kind 124 is read back from the kernel, 300 chairs make 299
    // the last valid one, and 0x06070001 returns in the bytes of the game option.
    return m_pIClientKernel->SetGameAttribute(124, 300, 0x06070001, nullptr, u"Skellan");
  }
  bool OnEngineReset() override { return Add("reset"); }
  bool OnClockStopped() override { return Add("stopped"); }
  bool OnClockTick(WORD chair, UINT left, WORD id) override {
    return Add("tick " + std::to_string(chair) + " " + std::to_string(left) + " " + std::to_string(id));
  }
  bool OnLookonChange() override { return true; }
  bool OnGameMessage(WORD sub, const void* data, WORD size) override {
    // The payload is taken by its size, because a message's end is given by its length and not by
    // a terminator.
    return Add("game " + std::to_string(sub) + " " + std::string(static_cast<const char*>(data), size));
  }
  bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) override {
    return Add("scene " + std::to_string(status) + (lookon ? " lookon " : " ") +
               std::string(static_cast<const char*>(data), size));
  }
  bool OnEventUserEnter(IClientUserItem* user, bool lookon) override { return User("enter", user, lookon); }
  bool OnEventUserLeave(IClientUserItem* user, bool lookon) override { return User("leave", user, lookon); }
  bool OnEventUserStatus(IClientUserItem* user, bool lookon) override {
    return User("status " + std::to_string(user->GetUserState()), user, lookon);
  }
  bool OnEventUserScore(IClientUserItem* user, bool lookon) override {
    return User("score " + std::to_string(user->GetUserScoreValue()), user, lookon);
  }

 private:
  bool Add(const std::string& e) {
    events.push_back(e);
    return true;
  }
  bool User(const std::string& what, IClientUserItem* user, bool lookon) {
    // Name and chair are read while the callback runs. The expected line "leave Eve@4 lookon"
    // therefore also checks that a leaving user still has its chair at that moment.
    return Add(what + " " + Nick(user) + "@" + std::to_string(user->GetChairID()) + (lookon ? " lookon" : ""));
  }
};

// The condition is true from the start and the time-out is zero, so this handles what is pending
// and waits for nothing further.
void Pump() { linktest::PumpUntil([] { return true; }, 0); }

// The engine is never handed to the service. It has to exist before CreateDrovenService runs,
// which the member initialiser ensures, and it is given back with Release and not with delete.
struct FrameOnLink : ::testing::Test {
  ScriptedLobby lobby;
  RecordingEngine* engine = new RecordingEngine;
  CDrovenService service;
  bool closed = false;

  void SetUp() override {
    // Set before the service starts, so that a close during the start is recorded too.
    service.SetCloseHandler([this] { closed = true; });
    ASSERT_TRUE(service.CreateDrovenService(lobby.CommandLine()));
    // The lobby can address its records only once the service has made the kernel and its link
    // window.
    lobby.SetGame(service.GetClientKernel()->GetLinkWnd());
  }
  void TearDown() override {
    // The service goes first, while the engine it calls back still exists.
    service.DestroyDrovenService();
    engine->Release();
  }
  // Everything sent so far has arrived.
  void Settle() { Pump(); }
};

TEST_F(FrameOnLink, StartsFromTheCommandLineAndTellsTheLobby) {
  Settle();
  EXPECT_EQ(engine->events, std::vector<std::string>{"init"});
  ASSERT_FALSE(lobby.Records().empty());
  EXPECT_EQ(lobby.Records()[0].main, IPC_MAIN_CONTROL);
  EXPECT_EQ(lobby.Records()[0].sub, IPC_SUB_CLIENT_START);
  EXPECT_EQ(service.GetClientKernel()->GetKindID(), 124);
}

TEST_F(FrameOnLink, TableUsersAndTheirCallbacks) {
  // Makes user 7 the own user, at chair 299. With 300 chairs that is the highest index, so the
  // table is tested at its last place and, with chair 300 below, just past it.
  lobby.ServerAttribute(7, 299);
  lobby.UserEnter(5, u"Ann", 0, US_SIT, 100);
  lobby.UserEnter(7, u"Me", 299, US_SIT, 50);
  lobby.UserEnter(8, u"Far", 300, US_SIT);  // no such chair: dropped
  lobby.UserEnter(9, u"Eve", 4, US_LOOKON);
  lobby.UserScore(5, 120);
  lobby.UserStatus(5, 0, US_OFFLINE);
  lobby.UserStatus(9, 4, US_FREE);  // the looker-on leaves
  lobby.UserStatus(12345, 4, US_FREE);  // unknown: nothing
  Settle();
  // The score line carries the new 120 and not the 100 of the entry. Neither the user at chair 300
  // nor the unknown id 12345 leaves a line.
  EXPECT_EQ(engine->events, (std::vector<std::string>{"init", "enter Ann@0", "enter Me@299", "enter Eve@4 lookon",
                                                      "score 120 Ann@0", "status 6 Ann@0", "leave Eve@4 lookon"}));
  EXPECT_EQ(engine->GetMeChairID(), 299);
  EXPECT_EQ(Nick(engine->GetMeUserItem()), "Me");
  EXPECT_FALSE(engine->IsLookonMode());
  EXPECT_EQ(Nick(engine->GetTableUserItem(0)), "Ann");
  EXPECT_EQ(engine->GetTableUserItem(1), nullptr);
  EXPECT_EQ(engine->GetTableUserItem(300), nullptr);

  // The own user leaving starts the game over and empties the table.
  engine->events.clear();
  lobby.UserStatus(7, 299, US_FREE);
  Settle();
  // One reset stands for the whole table: neither the own user nor Ann gets a leave line, although
  // Ann's place is empty afterwards. An engine has to drop its per-user state in the reset.
  EXPECT_EQ(engine->events, std::vector<std::string>{"reset"});
  EXPECT_EQ(engine->GetTableUserItem(0), nullptr);
  EXPECT_EQ(engine->GetMeChairID(), INVALID_CHAIR);
  EXPECT_TRUE(engine->IsLookonMode());
}

TEST_F(FrameOnLink, SocketSendsReachTheLobbyAsLinkRecords) {
  lobby.ServerAttribute(7, 3);
  lobby.UserEnter(7, u"Me", 3, US_SIT);
  lobby.ConfigFinish();  // the frame asks for the scene with its game option
  Settle();
  EXPECT_TRUE(engine->SendSocketData(11, "bet!", 4));
  EXPECT_TRUE(engine->SendSocketData(13));
  EXPECT_TRUE(engine->SendUserReady());
  Settle();
  std::vector<std::string> sends = lobby.SocketSends();
  // Three sends were made here, and the fourth record is the scene request that ConfigFinish
  // caused. It comes first because it was handled in the earlier Settle.
  ASSERT_EQ(sends.size(), 4u);
  // The length is given because the zero bytes would end a plain literal. The last four bytes are
  // the version 0x06070001 from OnEngineInit, lowest byte first.
  std::string option("\0\x03\0\x0B\x06\x01\0\x07\x06", 9);
  EXPECT_EQ(sends[0], "100/1:" + option);
  EXPECT_EQ(sends[1], "200/11:bet!");
  EXPECT_EQ(sends[2], "200/13:");
  EXPECT_EQ(sends[3], "100/2:");
  // The refusal is the return value of the call itself, so no pumping is needed to see it.
  EXPECT_FALSE(engine->SendSocketData(1, std::string(10229, 'x').data(), 10229));  // past the record's room
}

TEST_F(FrameOnLink, ServerMessagesReachTheEngine) {
  lobby.ServerMessage(MDM_GF_FRAME, SUB_GF_GAME_STATUS, std::string("\x02\x01", 2));
  lobby.ServerMessage(MDM_GF_FRAME, SUB_GF_GAME_SCENE, "snap");
  lobby.ServerMessage(MDM_GF_GAME, 101, "placed");
  lobby.ServerMessage(MDM_GF_FRAME, 999, "ignored");
  Settle();
  // The status message makes no line of its own. Its first byte, 2, is kept and handed over with
  // the scene that follows. The view is a looker-on's because no own user has entered, and the
  // unknown sub-command 999 is dropped without closing the game.
  EXPECT_EQ(engine->events, (std::vector<std::string>{"init", "scene 2 lookon snap", "game 101 placed"}));
  EXPECT_EQ(engine->GetGameStatus(), 2);
  EXPECT_FALSE(closed);

  // The accepted status above had two bytes and this one has three.
  lobby.ServerMessage(MDM_GF_FRAME, SUB_GF_GAME_STATUS, "bad");  // wrong size: the game closes
  Settle();
  EXPECT_TRUE(closed);
}

TEST_F(FrameOnLink, RecordsOfAnyOtherWindowAreNotHeard) {
  ScriptedLobby stranger;
  // The second lobby knows the right link window, so its records do arrive there. It differs only
  // in not being the lobby named on the command line, which is what the frame has to tell apart.
  stranger.SetGame(service.GetClientKernel()->GetLinkWnd());
  stranger.ServerAttribute(7, 3);
  stranger.UserEnter(7, u"Me", 3, US_SIT);
  stranger.ServerMessage(MDM_GF_FRAME, SUB_GF_GAME_SCENE, "snap");
  stranger.Send(IPC_MAIN_CONTROL, IPC_SUB_LOBBY_CLOSED);
  Settle();
  EXPECT_EQ(engine->events, std::vector<std::string>{"init"});
  EXPECT_FALSE(closed);
  // The lobby that started the game is still heard.
  lobby.ServerMessage(MDM_GF_FRAME, SUB_GF_GAME_SCENE, "snap");
  Settle();
  // Status 0 is the starting value, as no status message was sent in this test. One scene line
  // also shows that the stranger's scene was not kept for later.
  EXPECT_EQ(engine->events, (std::vector<std::string>{"init", "scene 0 lookon snap"}));
}

TEST_F(FrameOnLink, SystemMessageWithCloseBitAndLobbyCloseEndTheGame) {
  lobby.SystemMessage(u"hello", 0);
  Settle();
  EXPECT_FALSE(closed);
  // The same kind of message with 0 was only shown; bit 0x200 makes it end the game. The frame
  // then reports the close to the lobby as its last record and goes on as standalone.
  lobby.SystemMessage(u"bye", 0x200);
  Settle();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(service.GetClientKernel()->IsStandalone());
  EXPECT_EQ(lobby.Records().back().sub, IPC_SUB_CLIENT_CLOSE);
}

// A message pane that writes down its lines.
struct RecordingPane : IStringMessage {
  std::vector<std::string> lines;
  // The pane lives on the test's stack, so releasing it must not delete it.
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD) override {
    // Both ids give the same IStringMessage pointer. The cast matters because the result travels
    // as void* and the caller casts it straight back to the interface.
    return guid == IID_IStringMessage || guid == IID_IUnknownEx ? static_cast<IStringMessage*>(this) : nullptr;
  }
  bool Add(const std::string& line) {
    lines.push_back(line);
    return true;
  }
  static std::string U8(const WCHAR* t) { return win32::Utf16ToUtf8(t); }
  bool InsertUserEnter(const WCHAR* n) override { return Add("enter " + U8(n)); }
  bool InsertUserLeave(const WCHAR* n) override { return Add("leave " + U8(n)); }
  bool InsertUserOffLine(const WCHAR* n) override { return Add("offline " + U8(n)); }
  bool InsertNormalString(const WCHAR* t) override { return Add("normal " + U8(t)); }
  bool InsertSystemString(const WCHAR* t) override { return Add("system " + U8(t)); }
  bool InsertPromptString(const WCHAR*) override { return true; }
  bool InsertAfficheString(const WCHAR*) override { return true; }
  bool InsertCustomString(const WCHAR*, COLORREF, COLORREF) override { return true; }
  bool InsertString(const WCHAR*, COLORREF) override { return true; }
  bool InsertUserTrumpet(const WCHAR*, const WCHAR*, COLORREF) override { return true; }
  bool InsertUserTyphon(const WCHAR*, const WCHAR*, COLORREF) override { return true; }
  bool InsertExpression(const WCHAR*, const WCHAR*) override { return true; }
  bool InsertWhisper(const WCHAR*, const WCHAR*, const WCHAR*, COLORREF) override { return true; }
  bool InsertUserChat(const WCHAR*, const WCHAR*, COLORREF) override { return true; }
  bool InsertUserChatTo(const WCHAR*, const WCHAR*, const WCHAR*, COLORREF) override { return true; }
  bool InsertGift(const WCHAR*, const WCHAR*, UINT) override { return true; }
  bool InsertBroadcast(const WCHAR*, COLORREF, UINT) override { return true; }
};

TEST_F(FrameOnLink, PaneLinesAndChatThroughModuleOne) {
  RecordingPane pane;
  // Asks for the service by module number, as another module would. The void* result may be cast
  // only to the interface that was asked for.
  auto* module = static_cast<IDrovenFrameModule*>(
      CGlobalUnits::GetInstance()->QueryGlobalModule(MODULE_FRAME_SERVICE, IID_IDrovenFrameModule, VER_DROVEN));
  ASSERT_EQ(module, &service);
  EXPECT_TRUE(module->SetStringMessage(&pane));
  EXPECT_EQ(engine->GetStringMessage(), &pane);
  EXPECT_FALSE(module->SendChatMessage(u"hi"));  // no own user yet
  lobby.ServerAttribute(7, 3);
  lobby.UserEnter(7, u"Me", 3, US_SIT);
  lobby.UserEnter(8, u"Ann", 4, US_SIT);
  lobby.UserStatus(8, 4, US_OFFLINE);
  lobby.UserStatus(8, 4, US_FREE);
  lobby.SystemMessage(u"notice", 0);
  Settle();
  // The own user's entry makes no line, while the other user's entry, loss of connection and
  // leaving make one each.
  EXPECT_EQ(pane.lines, (std::vector<std::string>{"enter Ann", "offline Ann", "leave Ann", "system notice"}));

  EXPECT_TRUE(module->SendChatMessage(u"hi"));
  Settle();
  // The 7 is the own user's id. The text "hi" with its closing zero is three two-byte characters,
  // six bytes, which agrees with the leading 6.
  std::string chat("\x06\0\0\0\0\0\x07\0\0\0h\0i\0\0\0", 16);
  EXPECT_EQ(lobby.SocketSends().back(), "100/10:" + chat);
  // The pane dies at the end of this body, before TearDown shuts the service down, so the service
  // must let go of it here.
  module->SetStringMessage(nullptr);
}

TEST(FrameService, RefusesALobbyThatIsNoWindow) {
  auto* engine = new RecordingEngine;
  CDrovenService service;
  // The token names no existing window. The start fails before the engine's OnEngineInit, as the
  // empty event list shows, and the same service can be started again below.
  EXPECT_FALSE(service.CreateDrovenService(u"Game /Transmittal:1234567"));
  EXPECT_TRUE(engine->events.empty());
  // Without the token the game runs alone and its sends fail.
  EXPECT_TRUE(service.CreateDrovenService(u"Game"));
  EXPECT_FALSE(engine->SendSocketData(1));
  service.DestroyDrovenService();
  engine->Release();
}

struct SteppedClock : ::testing::Test {
  win32::ManualClock clock;
  win32::ClockSource* previous = nullptr;
  RecordingEngine* engine = new RecordingEngine;
  void SetUp() override {
    // The manual clock is in place before the engine makes its window, and TearDown puts the old
    // source back only after the engine is released. No timer of the engine then runs on real
    // time.
    previous = win32::SetClockSource(&clock);
    ASSERT_TRUE(engine->CreateEngineWindow());
  }
  void TearDown() override {
    engine->Release();
    win32::SetClockSource(previous);
  }
  void Step(std::uint64_t ms) {
    // Moving the clock fires nothing by itself; the due timers are handled in the pump that
    // follows.
    clock.Advance(ms);
    Pump();
  }
};

TEST_F(SteppedClock, TicksOnceASecondAndEndsAtZero) {
  // The arguments are chair, clock id and seconds, while a tick line reads chair, seconds left and
  // id. Chair 3 with clock 100 and 3 seconds thus gives "tick 3 2 100" after the first full
  // second.
  engine->SetGameClock(3, 100, 3);
  EXPECT_EQ(engine->GetUserClock(3), 3u);
  EXPECT_EQ(engine->GetUserClock(2), 0u);
  Step(999);
  EXPECT_EQ(engine->events, std::vector<std::string>{});
  Step(1);
  EXPECT_EQ(engine->events, std::vector<std::string>{"tick 3 2 100"});
  EXPECT_EQ(engine->GetUserClock(3), 2u);
  Step(1000);
  Step(1000);
  Step(5000);
  // The last step of five seconds is there to show that nothing follows the end: no tick below
  // zero and no second "stopped".
  EXPECT_EQ(engine->events, (std::vector<std::string>{"tick 3 2 100", "tick 3 1 100", "tick 3 0 100", "stopped"}));
  EXPECT_EQ(engine->GetUserClock(3), 0u);
}

// A view that writes down what the frame tells of the clocks.
class ClockView : public CDrovenView {
 public:
  std::vector<std::string> clocks;
  void SetUserClock(WORD chair, UINT seconds) override {
    clocks.push_back(std::to_string(chair) + ":" + std::to_string(seconds));
  }

 protected:
  void ResetViewState() override {}
  void LayoutViewControls(INT, INT) override {}
  void PaintGameView(CDC*, INT, INT) override {}
};

TEST_F(SteppedClock, TheViewHearsTheClockFirst) {
  // No call ties the view to the engine; that it exists is enough for it to be told.
  ClockView view;
  engine->SetGameClock(1, 10, 2);
  Step(1000);
  engine->SetGameClock(0, 11, 9);  // another chair: the first one's clock goes
  Step(1000);
  // Id 0 ends whatever clock is running, here number 11. The view hears 0:0 and the engine
  // "stopped".
  engine->KillGameClock(0);
  // The entry 1:0 comes from starting the clock of chair 0. The view is told to clear the old
  // chair, but the engine gets no "stopped" for a clock that is merely replaced.
  EXPECT_EQ(view.clocks, (std::vector<std::string>{"1:2", "1:1", "1:0", "0:9", "0:8", "0:0"}));
  EXPECT_EQ(engine->events, (std::vector<std::string>{"tick 1 1 10", "tick 0 8 11", "stopped"}));
}

TEST_F(SteppedClock, ANewClockReplacesAndKillEndsEarly) {
  engine->SetGameClock(1, 10, 30);
  Step(1000);
  engine->SetGameClock(2, 11, 5);
  Step(1000);
  // A wrong id leaves the running clock alone, so a late request for clock 10 cannot end clock 11.
  EXPECT_FALSE(engine->KillGameClock(10));  // not the running one
  EXPECT_TRUE(engine->KillGameClock(11));
  Step(3000);
  EXPECT_EQ(engine->events, (std::vector<std::string>{"tick 1 29 10", "tick 2 4 11", "stopped"}));
}

// A mono 16-bit WAVE of a few samples.
void WriteWave(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  const DWORD samples = 64, bytes = samples * 2;
  // Writes the bytes as they lie in memory, which suits the format on a machine that stores the
  // lowest byte first.
  auto put32 = [&](DWORD v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto put16 = [&](WORD v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The size counts everything after the first eight bytes: 36 of headers and 128 of samples make
  // 164, in a file of 172 bytes.
  put32(36 + bytes);
  out.write("WAVEfmt ", 8);
  put32(16);
  put16(1);
  put16(1);
  put32(22050);
  // Bytes per second: 22050 samples of two bytes each. It has to agree with the rate above and the
  // block size below.
  put32(44100);
  put16(2);
  put16(16);
  out.write("data", 4);
  put32(bytes);
  // A rising ramp whose last value is 63 * 300 = 18900, still inside the signed 16-bit range.
  for (DWORD i = 0; i < samples; ++i) put16(static_cast<WORD>(i * 300));
}

TEST(FrameSound, WavesByNameObeyTheSwitches) {
  std::string folder = linktest::PrivateRuntimeDir::Path() + "/data";
  std::filesystem::create_directories(folder + "/Sound");
  WriteWave(folder + "/Sound/Add_Gold.WAV");
  CGameResource::SetDataFolder(folder);
  BASS_SetConfig(BASS_CONFIG_PULL, 1);
  CD3DSound* sound = CD3DSound::GetInstance();
  ASSERT_TRUE(sound->CreateD3DSound(nullptr));
  auto* engine = new RecordingEngine;
  CGlobalUnits* units = CGlobalUnits::GetInstance();
  // The sound object is shared by the whole program, so the test compares with the count found
  // here and not with zero.
  DWORD before = sound->GetPlayedCount();

  EXPECT_TRUE(engine->PlayGameSound(nullptr, u"add_gold"));  // found without regard to case
  EXPECT_FALSE(engine->PlayGameSound(nullptr, u"missing"));
  // Read from the data folder, this path leads back to the existing wave, so the refusal is due to
  // the form of the name and not to a missing file.
  EXPECT_FALSE(engine->PlayGameSound(nullptr, u"../data/Sound/Add_Gold"));
  units->SetAllowGameSound(false);
  EXPECT_FALSE(engine->PlayGameSound(nullptr, u"add_gold"));
  units->SetAllowGameSound(true);
  // Of the four calls only the first is counted; failed and switched-off sounds leave the count as
  // it was.
  EXPECT_EQ(sound->GetPlayedCount(), before + 1);

  EXPECT_TRUE(engine->PlayBackGroundSound(nullptr, u"ADD_GOLD"));
  EXPECT_TRUE(sound->IsBackGroundPlaying());
  // This stops music that is already playing. The switch in the global units, set below, decides
  // whether new music may start.
  engine->OnBackGroundSoundSwitch(false);
  EXPECT_FALSE(sound->IsBackGroundPlaying());
  units->SetAllowBackGroundSound(false);
  EXPECT_FALSE(engine->PlayBackGroundSound(nullptr, u"ADD_GOLD"));
  // The switches belong to a global object, so they are set back for whatever test runs next.
  units->SetAllowBackGroundSound(true);
  engine->Release();
  sound->DestroyD3DSound();
}

}  // namespace
