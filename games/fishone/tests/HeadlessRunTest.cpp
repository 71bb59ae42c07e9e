// Ferrow started as the lobby starts it, without a display: this test plays the lobby and
// the fish server over the process link, through the game's real records.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "CMirreth.h"
#include "FishOneData.h"
#include "FishOneTestKit.h"
#include "GameCipher.h"
#include "LinkTestSupport.h"
#include "RecordingSinks.h"

namespace {

using namespace fishtest;
using Clock = std::chrono::steady_clock;

struct GameCommand {
  WORD main, sub;
  std::vector<BYTE> data;
  Clock::time_point at;
};

class ScriptedLobby {
 public:
  ScriptedLobby() {
    EXPECT_TRUE(lobby.SetMirrethSink(sinks.Unknown()));
    EXPECT_TRUE(lobby.InitializeLink());
    sinks.hook = [this](const LinkRecord& r) {
      if (r.main == IPC_MAIN_SOCKET && r.sub == IPC_SUB_KD_SOCKET_SEND && r.data.size() >= 4) {
        GameCommand c{};
        std::memcpy(&c.main, r.data.data(), 2);
        std::memcpy(&c.sub, r.data.data() + 2, 2);
        c.data.assign(r.data.begin() + 4, r.data.end());
        c.at = Clock::now();
        commands.push_back(std::move(c));
      }
      if (r.main == IPC_MAIN_CONTROL) control.push_back(r.sub);
      game = r.sender;
    };
  }
  bool Send(WORD main, WORD sub, const std::vector<BYTE>& data) {
    return lobby.SendData(game, main, sub, const_cast<BYTE*>(data.data()), static_cast<WORD>(data.size()));
  }
  // A server packet, under the game-layer cipher.
  bool Server(WORD main, WORD sub, const std::vector<BYTE>& plain) {
    return Send(IPC_MAIN_SOCKET, IPC_SUB_KD_SOCKET_RECV,
                EncipherGamePacket(main, sub, plain.data(), static_cast<WORD>(plain.size())));
  }
  std::size_t Count(WORD main, WORD sub) const {
    std::size_t n = 0;
    for (const GameCommand& c : commands) n += c.main == main && c.sub == sub;
    return n;
  }

  RecordingSinks sinks;
  CMirreth lobby;
  HWND game = nullptr;
  std::vector<GameCommand> commands;
  std::vector<WORD> control;
};

TEST(FerrowHeadless, PlaysThroughTheLinkAndClosesCleanly) {
  ASSERT_TRUE(GameCipherReady());
  DataFolder data(win32::ProgramFolder());
  ASSERT_TRUE(GenerateFishOne(data, FishOneVariant::Complete)) << data.Error();

  ScriptedLobby peer;
  // The program keeps every sanitizer check but the leak check at exit: the GL driver's
  // own leftovers lie in a module unloaded by then, where no suppression can name them.
  std::string options = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  setenv("ASAN_OPTIONS", (options + ":detect_leaks=0").c_str(), 1);
  pid_t child = linktest::Spawn("Ferrow", {"/Transmittal:" + linktest::Decimal(peer.lobby.GetMirrethWnd())});
  setenv("ASAN_OPTIONS", options.c_str(), 1);
  ASSERT_GT(child, 0);
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  } reaper{child};
  ASSERT_TRUE(linktest::PumpUntil([&] { return !peer.control.empty(); }));
  EXPECT_EQ(peer.control[0], IPC_SUB_CLIENT_START);

  // The lobby's configuration and the table: the own user at chair 3, another at 1.
  ASSERT_TRUE(peer.Send(IPC_MAIN_CONFIG, IPC_SUB_SERVER_ATTRIBUTE, ServerAttribute(7)));
  ASSERT_TRUE(peer.Send(IPC_MAIN_CONFIG, IPC_SUB_CONFIG_FINISH, {}));
  ASSERT_TRUE(peer.Send(IPC_MAIN_USER, IPC_SUB_USER_COME, UserEnter(7, 3, US_PLAYING, 100000)));
  ASSERT_TRUE(peer.Send(IPC_MAIN_USER, IPC_SUB_USER_COME, UserEnter(8, 1, US_PLAYING, 5000)));

  // Loaded: the game asks for the scene with its option.
  ASSERT_TRUE(linktest::PumpUntil([&] { return peer.Count(MDM_GF_FRAME, SUB_GF_GAME_OPTION) == 1; }));
  const GameCommand& option = peer.commands.back();
  ASSERT_EQ(option.data.size(), 9u);
  ASSERT_TRUE(peer.Server(MDM_GF_FRAME, SUB_GF_GAME_STATUS, {0, 0}));
  ASSERT_TRUE(peer.Server(MDM_GF_FRAME, SUB_GF_GAME_SCENE, Bytes(Scene(100000, 3))));
  ASSERT_TRUE(peer.Server(MDM_GF_FISH, SUB_S_GAME_CONFIG, Bytes(Config())));
  ASSERT_TRUE(peer.Server(MDM_GF_FISH, SUB_S_FISH_TRACE_TIMED, TimedTraces(1, 20, 50000)));

  // Playing: the game keeps its clock with the server.
  ASSERT_TRUE(linktest::PumpUntil([&] { return peer.Count(MDM_GF_FISH, SUB_C_TIME_SYNC) >= 1; }));
  const GameCommand& sync = peer.commands.back();
  ASSERT_EQ(sync.data.size(), sizeof(CMD_C_TimeSync));
  CMD_C_TimeSync asked;
  std::memcpy(&asked, sync.data.data(), sizeof(asked));
  ASSERT_TRUE(peer.Server(MDM_GF_FISH, SUB_S_TIME_SYNC, Bytes(CMD_S_TimeSync{asked.tick, 60000, 0})));

  // Another seat fires and catches; the own seat's shot is confirmed.
  CMD_S_UserFire fire{};
  fire.bulletKind = 2;
  fire.bulletID = 1;
  fire.chair = 1;
  fire.reportingChair = 1;
  fire.multiple = 10;
  fire.lockFishID = kChooseTarget;
  fire.cost = -10;
  ASSERT_TRUE(peer.Server(MDM_GF_FISH, SUB_S_USER_FIRE, Bytes(fire)));
  CMD_S_CatchFish caught{1, 3, 10, 3, 0, 40};
  ASSERT_TRUE(peer.Server(MDM_GF_FISH, SUB_S_CATCH_FISH, Bytes(caught)));
  // A record the game refuses is only logged: the game plays on.
  ASSERT_TRUE(peer.Server(MDM_GF_FISH, SUB_S_SCORE_UPDATE, std::vector<BYTE>(17, 0)));

  // A scene switch: no own commands while the wave sweeps (about six seconds), then again.
  const std::size_t before = peer.commands.size();
  const auto switched = Clock::now();
  ASSERT_TRUE(peer.Server(MDM_GF_FISH, SUB_S_SCENE_SWITCH, SceneSwitchRecord(3, 64, 2)));
  ASSERT_TRUE(linktest::PumpUntil(
      [&] {
        for (std::size_t i = before; i < peer.commands.size(); ++i)
          if (peer.commands[i].sub == SUB_C_TIME_SYNC &&
              peer.commands[i].at - switched > std::chrono::milliseconds(1500))
            return true;
        return false;
      },
      60000));
  for (std::size_t i = before; i < peer.commands.size(); ++i) {
    auto after = peer.commands[i].at - switched;
    if (peer.commands[i].sub == SUB_C_TIME_SYNC && after > std::chrono::milliseconds(1500)) {
      EXPECT_GE(after, std::chrono::milliseconds(5500));
    }
  }

  // The server closes the game: shown, the link closed, the program ends well.
  std::vector<BYTE> bye = {0x00, 0x02, 3, 0, 'b', 0, 'y', 0, 'e', 0};
  ASSERT_TRUE(peer.Server(MDM_GF_FRAME, SUB_GF_SYSTEM_MESSAGE, bye));
  EXPECT_EQ(linktest::WaitChild(child, 30000), 0);
  reaper.pid = -1;
  ASSERT_GE(peer.control.size(), 2u);
  EXPECT_EQ(peer.control.back(), IPC_SUB_CLIENT_CLOSE);
  for (const GameCommand& c : peer.commands) EXPECT_TRUE(c.main == MDM_GF_FISH || c.main == MDM_GF_FRAME);
}

}  // namespace
