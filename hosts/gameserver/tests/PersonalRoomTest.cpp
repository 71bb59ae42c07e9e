// gameserver running a room with personal rooms: a logged-on user asks for a kind's
// personal-room parameters and his room scores and gets the rows of PostgreSQL; a request
// naming another user, or one from a connection without a user, is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameServerProcess.h"
#include "PersonalRoomProtocol.h"
#include "PlatformSchema.h"
#include "RoomClient.h"
#include "RoomFixture.h"
#include "SharedCluster.h"
#include "db/Connection.h"
#include "text.h"

namespace {

using roomtest::Bytes;
using roomtest::Record;
using roomtest::RoomClient;

class PersonalRoom : public roomtest::RoomFixture {
 protected:
  void SetUp() override {
    PrepareRoom("personal",
                "DELETE FROM personal_room_scores; DELETE FROM personal_room_parameters; DELETE FROM match_results; "
                "DELETE FROM match_signups; ",
                "INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES "
                "(21, 'alice', upper(md5('secret-a')), 1000), (22, 'bob', upper(md5('secret-b')), 1000);"
                "INSERT INTO personal_room_parameters VALUES (9001, 50, 8, 4);"
                "INSERT INTO personal_room_scores (user_id, room_id, score) VALUES (21, 3, 120), (21, 1, -40), (22, 2, 999);",
                // A wealth room that also serves personal rooms.
                "[Room]\nServerID=7401\nName=私人房\nTableCount=2\nServerType=0x11\n[Robots]\nCount=0\n");
  }

  std::unique_ptr<RoomClient> LogOn(WORD port, DWORD userId, const std::string& clear) {
    auto client = std::make_unique<RoomClient>(port);
    client->SendLogon(userId,
                      win32::Utf8ToUtf16(dbtest::SharedCluster().AdminValue("SELECT upper(md5('" + clear + "'))")));
    EXPECT_NE(client->WaitFor(MDM_GR_LOGON, SUB_GR_LOGON_FINISH), nullptr) << "user " << userId;
    client->seen.clear();
    return client;
  }

};

TEST_F(PersonalRoom, AUserGetsTheDatabasesAnswersAndCannotAskForAnother) {
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"}))
      << server.ErrorText();
  std::unique_ptr<RoomClient> alice = LogOn(server.port(), 21, "secret-a");

  // A kind's parameters, and a kind without any.
  struct Kind {
    DWORD kind;
    DWORD found;
    SCORE fee;
    DWORD rounds, tables;
  };
  for (Kind k : {Kind{9001, 1, 50, 8, 4}, Kind{4242, 0, 0, 0, 0}}) {
    SCOPED_TRACE(k.kind);
    alice->seen.clear();
    ASSERT_TRUE(alice->Send(MDM_GR_PERSONAL, SUB_GR_PERSONAL_PARAMETER, Bytes(CMD_MB_PersonalParameter{k.kind})));
    const RawPacket* answer = alice->WaitFor(MDM_GR_PERSONAL, SUB_GR_PERSONAL_PARAMETER_RESULT);
    ASSERT_NE(answer, nullptr) << server.ErrorText();
    ASSERT_EQ(answer->data.size(), sizeof(CMD_GR_PersonalParameter));
    auto p = Record<CMD_GR_PersonalParameter>(*answer);
    EXPECT_EQ(DWORD{p.dwKindID}, k.kind);
    EXPECT_EQ(DWORD{p.dwFound}, k.found);
    EXPECT_EQ(SCORE{p.lCreateFee}, k.fee);
    EXPECT_EQ(DWORD{p.dwMaxRounds}, k.rounds);
    EXPECT_EQ(DWORD{p.dwMaxTables}, k.tables);
  }

  // Her own room list is forwarded (the connection stays), then her scores in room order.
  alice->seen.clear();
  ASSERT_TRUE(alice->Send(MDM_GR_PERSONAL, SUB_GR_QUERY_PERSONAL_ROOMS, Bytes(CMD_MB_QueryPersonalRoomList{21, 1})));
  ASSERT_TRUE(alice->Send(MDM_GR_PERSONAL, SUB_GR_QUERY_USER_ROOM_SCORE, Bytes(CMD_MB_QueryUserRoomScore{21, 0})));
  const RawPacket* scores = alice->WaitFor(MDM_GR_PERSONAL, SUB_GR_USER_ROOM_SCORE_RESULT);
  ASSERT_NE(scores, nullptr) << server.ErrorText();
  ASSERT_EQ(scores->data.size(), 2u + 2 * sizeof(tagPersonalRoomScore));
  auto s = Record<CMD_GR_UserRoomScore>(*scores);
  EXPECT_EQ(WORD{s.wCount}, 2);
  // Packed fields are copied out before comparing.
  EXPECT_EQ(DWORD{s.Scores[0].dwRoomID}, 1u);
  EXPECT_EQ(SCORE{s.Scores[0].lScore}, -40);
  EXPECT_EQ(DWORD{s.Scores[1].dwRoomID}, 3u);
  EXPECT_EQ(SCORE{s.Scores[1].lScore}, 120);

  // Refused, and the connection closed: another user's room list or scores, a request
  // before any logon, a request of the wrong size.
  std::unique_ptr<RoomClient> bob = LogOn(server.port(), 22, "secret-b");
  RoomClient anonymous(server.port());
  std::unique_ptr<RoomClient> bob2;
  struct Refusal {
    const char* name;
    RoomClient* client;
    WORD sub;
    std::vector<BYTE> data;
  } refusals[] = {
      {"alice asks for bob's rooms", alice.get(), SUB_GR_QUERY_PERSONAL_ROOMS, Bytes(CMD_MB_QueryPersonalRoomList{22, 1})},
      {"bob asks for alice's scores", bob.get(), SUB_GR_QUERY_USER_ROOM_SCORE, Bytes(CMD_MB_QueryUserRoomScore{21, 0})},
      {"nobody logged on", &anonymous, SUB_GR_PERSONAL_PARAMETER, Bytes(CMD_MB_PersonalParameter{9001})},
  };
  for (Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    r.client->seen.clear();
    ASSERT_TRUE(r.client->Send(MDM_GR_PERSONAL, r.sub, r.data));
    EXPECT_TRUE(r.client->WaitClosed());
    EXPECT_EQ(r.client->Find(MDM_GR_PERSONAL, SUB_GR_USER_ROOM_SCORE_RESULT), nullptr);
    EXPECT_EQ(r.client->Find(MDM_GR_PERSONAL, SUB_GR_PERSONAL_PARAMETER_RESULT), nullptr);
  }
  bob2 = LogOn(server.port(), 22, "secret-b");
  ASSERT_TRUE(bob2->Send(MDM_GR_PERSONAL, SUB_GR_PERSONAL_PARAMETER, std::vector<BYTE>(5, 0)));
  EXPECT_TRUE(bob2->WaitClosed());
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
