// gameserver as a whole: its own database on the test cluster, users over the wire
// format, robots that fill a table on the server's stepped clock, scores in PostgreSQL.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "../../modules/dice/DiceProtocol.h"
#include "GameServerProcess.h"
#include "PlatformSchema.h"
#include "RawPacketClient.h"
#include "RoomClient.h"
#include "RoomProtocol.h"
#include "RoomFixture.h"
#include "SharedCluster.h"
#include "db/Connection.h"
#include "text.h"

namespace {

using roomtest::Bytes;
using roomtest::Record;
using roomtest::RoomClient;
using roomtest::StepUntil;

std::u16string Digest(const std::string& clear) {
  return win32::Utf8ToUtf16(dbtest::SharedCluster().AdminValue("SELECT upper(md5('" + clear + "'))"));
}

class GameServer : public roomtest::RoomFixture {
 protected:
  void SetUp() override {
    PrepareRoom("room", "", "INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES "
                "(11, 'alice', upper(md5('secret-a')), 1000), (12, 'bob', upper(md5('secret-b')), 1000),"
                "(13, 'carol', upper(md5('secret-c')), 1000);"
                // Stored items are loaded into the bag at logon; one of an unknown model stays out.
                "DELETE FROM game_item_models; INSERT INTO game_item_models (item_id, max_stack, item_name) VALUES "
                "(5, 10, 'ticket');"
                "INSERT INTO user_items (item_sn, user_id, item_id, item_count) VALUES ((11::bigint << 32) + 1, 11, 5, 3)",
                "[Room]\nServerID=5\nName=测试桌\nTableCount=2\nCellScore=10\nServerRule=0x400000\n"
                "[Robots]\nCount=3\nScore=5000\nMinStay=600\nMaxStay=600\nSeatSeconds=1\n");
  }
};

TEST_F(GameServer, UsersAndRobotsPlayAndTheScoresReachTheDatabase) {
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"}))
      << server.ErrorText();
  const DWORD ids[3] = {11, 12, 13};
  const char* clear[3] = {"secret-a", "secret-b", "secret-c"};
  std::vector<std::unique_ptr<RoomClient>> clients;
  std::vector<RoomClient*> all;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(std::make_unique<RoomClient>(server.port()));
    all.push_back(clients.back().get());
    // Either case of the digest is taken.
    std::u16string digest = Digest(clear[i]);
    if (i == 1)
      for (char16_t& ch : digest) ch = ToLowerW(ch);
    clients[i]->SendLogon(ids[i], digest);
  }
  ASSERT_TRUE(StepUntil(server, all, [&] {
    for (auto& c : clients)
      if (!c->Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH)) return false;
    return true;
  })) << server.ErrorText();
  for (auto& c : clients) EXPECT_NE(c->Find(MDM_GR_LOGON, SUB_GR_LOGON_SUCCESS), nullptr);
  EXPECT_NE(clients[0]->Find(MDM_GR_CONFIG, SUB_GR_CONFIG_SERVER), nullptr);

  // A wrong digest, an unknown user and a clear password are refused with a reason.
  RoomClient wrong(server.port()), unknown(server.port()), plain(server.port());
  wrong.SendLogon(12, Digest("not-it"));
  unknown.SendLogon(99, Digest("secret-a"));
  plain.SendLogon(11, u"secret-a");
  std::vector<RoomClient*> refused{&wrong, &unknown, &plain};
  ASSERT_TRUE(StepUntil(server, refused, [&] {
    for (RoomClient* c : refused)
      if (!c->Find(MDM_GR_LOGON, SUB_GR_LOGON_FAILURE)) return false;
    return true;
  }));
  for (RoomClient* c : refused) {
    CMD_GR_RequestFailure failure = Record<CMD_GR_RequestFailure>(*c->Find(MDM_GR_LOGON, SUB_GR_LOGON_FAILURE));
    EXPECT_NE(failure.szDescribe[0], 0);
    EXPECT_EQ(c->Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH), nullptr);
  }

  // The three sit at table 0 and open their game.
  for (auto& c : clients) {
    CMD_GR_UserSitDown sit{0, INVALID_CHAIR};
    c->Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, Bytes(sit));
    CMD_GF_GameOption option{0, VERSION_FRAME, 0};
    c->Send(MDM_GF_FRAME, SUB_GF_GAME_OPTION, Bytes(option));
  }
  std::map<DWORD, WORD> chairOf;
  auto seatedAt0 = [&](DWORD user) -> const RawPacket* {
    return clients[0]->Find(MDM_GR_USER, SUB_GR_USER_STATUS, [&](const RawPacket& p) {
      CMD_GR_UserStatus s = Record<CMD_GR_UserStatus>(p);
      return s.dwUserID == user && s.wTableID == 0 && s.cbUserStatus == US_SIT;
    });
  };
  ASSERT_TRUE(StepUntil(server, all, [&] {
    for (int i = 0; i < 3; ++i)
      if (!seatedAt0(ids[i]) || !clients[i]->Find(MDM_GF_FRAME, SUB_GF_GAME_SCENE)) return false;
    return true;
  }));
  for (DWORD id : ids) chairOf[id] = Record<CMD_GR_UserStatus>(*seatedAt0(id)).wChairID;

  // Robots enter on the robot manager's pulse and one is seated at the table with people.
  DWORD robot = 0;
  ASSERT_TRUE(StepUntil(server, all, [&] {
    const RawPacket* p = clients[0]->Find(MDM_GR_USER, SUB_GR_USER_STATUS, [&](const RawPacket& p) {
      CMD_GR_UserStatus s = Record<CMD_GR_UserStatus>(p);
      return s.dwUserID >= 1000000 && s.wTableID == 0 && s.cbUserStatus >= US_SIT;
    });
    if (p) robot = Record<CMD_GR_UserStatus>(*p).dwUserID, chairOf[robot] = Record<CMD_GR_UserStatus>(*p).wChairID;
    return p != nullptr;
  })) << server.ErrorText();
  EXPECT_NE(clients[0]->Find(MDM_GR_USER, SUB_GR_USER_ENTER,
                             [&](const RawPacket& p) { return Record<tagUserEnter>(p).dwUserID == robot; }),
            nullptr);

  // Everyone says ready; the robot too, on its own timer. The game starts, all roll.
  for (auto& c : clients) c->Send(MDM_GF_FRAME, SUB_GF_USER_READY);
  ASSERT_TRUE(StepUntil(server, all, [&] { return clients[0]->Find(MDM_GF_GAME, SUB_S_GAME_START) != nullptr; }))
      << server.ErrorText();
  CMD_S_GameStart start = Record<CMD_S_GameStart>(*clients[0]->Find(MDM_GF_GAME, SUB_S_GAME_START));
  for (auto& [user, chair] : chairOf) EXPECT_EQ(start.cbPlaying[chair], 1) << user;
  for (auto& c : clients) c->Send(MDM_GF_GAME, SUB_C_ROLL);
  ASSERT_TRUE(StepUntil(server, all, [&] { return clients[0]->Find(MDM_GF_GAME, SUB_S_GAME_END) != nullptr; }))
      << server.ErrorText();
  CMD_S_GameEnd end = Record<CMD_S_GameEnd>(*clients[0]->Find(MDM_GF_GAME, SUB_S_GAME_END));
  EXPECT_EQ(end.cbReason, 0);
  SCORE sum = 0;
  for (WORD chair = 0; chair < DICE_CHAIRS; ++chair) sum += end.lScore[chair];
  EXPECT_EQ(sum, 0);

  // Each person's score, counts and record reach PostgreSQL.
  for (DWORD id : ids) {
    SCORE expected = 1000 + end.lScore[chairOf[id]];
    EXPECT_TRUE(WaitForValue("SELECT score FROM game_users WHERE user_id = " + std::to_string(id),
                             std::to_string(expected)))
        << id << ": " << Admin("SELECT score FROM game_users WHERE user_id = " + std::to_string(id));
    EXPECT_EQ(Admin("SELECT win_count + lost_count + draw_count FROM game_users WHERE user_id = " + std::to_string(id)),
              "1");
    EXPECT_EQ(Admin("SELECT count(*) FROM game_score_records WHERE user_id = " + std::to_string(id)), "1");
  }
  EXPECT_EQ(Admin("SELECT count(*) FROM android_accounts WHERE server_id = 5"), "3");

  // Leaving closes the visit.
  clients[2]->Close();
  EXPECT_TRUE(WaitForValue("SELECT count(*) FROM user_inout WHERE user_id = 13 AND leave_time IS NOT NULL", "1"));

  EXPECT_EQ(server.Stop(), 0);
  std::string log = server.ErrorText();
  for (const char* text : clear) EXPECT_EQ(log.find(text), std::string::npos);
  for (const char* text : clear) EXPECT_EQ(log.find(win32::Utf16ToUtf8(Digest(text))), std::string::npos);
}

// A chat is its 10-byte head and as many characters as its length says, terminator
// included: 10 + 2n bytes with n from 1 to 128. Any other record closes the connection.
TEST_F(GameServer, AChatMustHoldWhatItsLengthSays) {
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"}))
      << server.ErrorText();
  auto chat = [](WORD length, std::size_t bytes) {
    std::vector<BYTE> record(bytes, 0x41);
    if (bytes >= sizeof length) std::memcpy(record.data(), &length, sizeof length);
    return record;
  };
  struct Case {
    const char* what;
    std::vector<BYTE> record;
    bool taken;
  } cases[] = {
      {"127 characters and the terminator", chat(128, 266), true},
      {"the terminator alone", chat(1, 12), true},
      {"265 bytes", chat(128, 265), false},
      {"length 65535 in 12 bytes", chat(65535, 12), false},
      {"128 characters", chat(129, 268), false},
      {"length 0", chat(0, 10), false},
      {"shorter than the head", chat(1, 6), false},
  };
  // Those taken stay in the room with users 12 and 13; user 11 comes again after each refusal.
  DWORD stays = 12;
  std::vector<std::unique_ptr<RoomClient>> staying;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DWORD user = c.taken ? stays++ : 11;
    auto client = std::make_unique<RoomClient>(server.port());
    client->SendLogon(user, Digest(user == 11 ? "secret-a" : user == 12 ? "secret-b" : "secret-c"));
    ASSERT_NE(client->WaitFor(MDM_GR_LOGON, SUB_GR_LOGON_FINISH, 20000), nullptr) << server.ErrorText();
    ASSERT_TRUE(client->Send(MDM_GF_FRAME, SUB_GF_USER_CHAT, c.record));
    if (!c.taken) {
      EXPECT_TRUE(client->WaitClosed(20000));
      continue;
    }
    // Still there: a seat asked after the chat is given.
    CMD_GR_UserSitDown sit{0, INVALID_CHAIR};
    ASSERT_TRUE(client->Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, Bytes(sit)));
    bool seated = false;
    for (int i = 0; i < 500 && !seated; ++i) {
      client->Drain(20);
      seated = client->Find(MDM_GR_USER, SUB_GR_USER_STATUS, [&](const RawPacket& p) {
        CMD_GR_UserStatus s = Record<CMD_GR_UserStatus>(p);
        return s.dwUserID == user && s.cbUserStatus == US_SIT;
      }) != nullptr;
    }
    EXPECT_TRUE(seated);
    staying.push_back(std::move(client));
  }
  EXPECT_EQ(server.Stop(), 0);
}

// Peers that connect again and again and send packets of commands the room does not know,
// while honest users log on: every honest logon is answered, each bad connection is
// closed, and the refusals are traced a line per round, not a line per packet.
TEST_F(GameServer, AGarbageStormLeavesHonestLogonsAnsweredAndTracesCoalesced) {
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"}))
      << server.ErrorText();
  auto linesOf = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
  const auto before = linesOf(server.ErrorText());
  std::atomic<bool> storming{true};
  std::atomic<int> refused{0}, badPackets{0};
  std::vector<std::thread> peers;
  for (int t = 0; t < 8; ++t)
    peers.emplace_back([&, t] {
      for (int round = 0; round < 400 && storming; ++round) {
        RawPacketClient peer(GameServerProcess::kTestKey);
        if (!peer.Connect(server.port())) continue;
        std::vector<BYTE> burst;
        for (int i = 0; i < 8; ++i) {
          std::vector<BYTE> one = peer.Encode(WORD(500 + t), WORD(round + i), std::vector<BYTE>(12, BYTE(i)));
          burst.insert(burst.end(), one.begin(), one.end());
        }
        if (!peer.SendRaw(burst)) continue;
        badPackets += 8;
        if (peer.WaitClosed(20000)) ++refused;
      }
    });
  // Honest logons while the storm goes on; the room's clock moves, so rounds end.
  const char* clear[3] = {"secret-a", "secret-b", "secret-c"};
  for (int i = 0; i < 9; ++i) {
    RoomClient honest(server.port());
    honest.SendLogon(DWORD(11 + i % 3), Digest(clear[i % 3]));
    EXPECT_NE(honest.WaitFor(MDM_GR_LOGON, SUB_GR_LOGON_FINISH, 30000), nullptr) << "logon " << i;
    honest.Close();
    ASSERT_TRUE(server.Advance(500));
  }
  storming = false;
  for (auto& p : peers) p.join();
  ASSERT_TRUE(server.Advance(2000));  // the last round is told
  EXPECT_GT(badPackets.load(), 400);
  EXPECT_EQ(refused.load() * 8, badPackets.load());
  const auto lines = linesOf(server.ErrorText()) - before;
  EXPECT_LT(lines, 60) << "trace lines for " << badPackets.load() << " bad packets";
  EXPECT_NE(server.ErrorText().find("本轮另有"), std::string::npos);
  EXPECT_EQ(server.Stop(), 0);
}

TEST_F(GameServer, WithoutADatabaseItStartsAndStopsAPrivateCluster) {
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--stepped-clock"})) << server.ErrorText();
  std::string line;
  ASSERT_TRUE(server.ReadLine(line));
  ASSERT_EQ(line.rfind("database postgresql://127.0.0.1:", 0), 0u) << line;
  int databasePort = std::atoi(line.c_str() + std::strlen("database postgresql://127.0.0.1:"));
  // Its socket folder, the owner's only, lets the local administrator in without a password.
  const std::size_t host = line.find("/halvik?host=");
  ASSERT_NE(host, std::string::npos) << line;
  const std::string folder = line.substr(host + std::strlen("/halvik?host="));
  EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all) << folder;
  db::ConnectionSettings local;
  local.host = win32::Utf8ToUtf16(folder);
  local.port = static_cast<WORD>(databasePort);
  local.database = u"halvik";
  local.user = u"postgres";
  db::Connection administrator;
  EXPECT_NO_THROW(administrator.Open(local));
  EXPECT_TRUE(administrator.IsOpen());
  RoomClient client(server.port());
  client.SendLogon(11, Digest("secret-a"));
  ASSERT_TRUE(StepUntil(server, {&client}, [&] { return client.Find(MDM_GR_LOGON, SUB_GR_LOGON_FAILURE) != nullptr; }));
  EXPECT_EQ(server.Stop(), 0);

  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(databasePort));
  EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

TEST_F(GameServer, BadRoomFilesAreRefusedAtLoad) {
  struct Case {
    const char* text;
    const char* named;
  } cases[] = {
      {"[Robots]\nMinStay=900\nMaxStay=600\n", "MinStay"},
      {"[Robots]\nMinRounds=9\nMaxRounds=3\n", "MinRounds"},
      {"[Room]\nCellScore=-5\n", "CellScore"},
      {"[Room]\nModule=../../tmp/evil\n", "Module"},
      {"[Robots]\nCount=lots\n", "Count"},
  };
  for (const Case& c : cases) {
    WriteRoom(c.text);
    std::string error;
    EXPECT_EQ(GameServerProcess::RunToEnd({"--room", room_, "--database", uri_}, error), 2) << c.text;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(GameServerProcess::RunToEnd({"--database", "mysql://x"}, error), 2);
  EXPECT_EQ(GameServerProcess::RunToEnd({"--port", "70000"}, error), 2);
}

}  // namespace
