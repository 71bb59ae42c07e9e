// Fish game two's room on the wire with its database: a player brings his score onto the
// seat, fires until a catch, takes the seat's score off again and leaves. PostgreSQL then
// holds his score moved by the catch less the shots; the exchanges move nothing there.
#include <gtest/gtest.h>

#include <cstring>

#include "FishTwoProtocol.h"
#include "GameServerProcess.h"
#include "RawPacketClient.h"
#include "RoomClient.h"
#include "RoomFixture.h"
#include "RoomProtocol.h"
#include "text.h"

namespace {

using roomtest::Bytes;
using roomtest::Record;

constexpr DWORD kUser = 21;
constexpr SCORE kScore = 100000;

class FishTwoRoom : public roomtest::RoomFixture {
 protected:
  void SetUp() override {
    PrepareRoom("fishtwo-room", "",
                "INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES (" + std::to_string(kUser) +
                    ", 'dora', upper(md5('secret-d')), " + std::to_string(kScore) + ")",
                "[Room]\nServerID=7\nName=鱼\nModule=FishTwoServer\nKindID=2001\nTableCount=1\nCellScore=1\n"
                "ServerRule=0x400000\n");
    ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"}))
        << server.ErrorText();
    ASSERT_TRUE(client.Connect(server.port()));
  }
  // The next packet of main/sub, taking the others as they come.
  bool Next(WORD main, WORD sub, RawPacket& found, int tries = 400) {
    for (int i = 0; i < tries; ++i) {
      if (!client.Receive(found, 10000)) return false;
      if (found.main == main && found.sub == sub) return true;
    }
    return false;
  }
  // Sends a time sync and reads up to its answer: what the table sent before it is handled.
  template <typename Each>
  bool UpToTimeSync(Each&& each) {
    CMD_C_TimeSync sync{0, 0, 0};
    if (!client.Send(MDM_GF_FISH, SUB_C_TIME_SYNC, Bytes(sync))) return false;
    RawPacket p;
    while (client.Receive(p, 10000)) {
      if (p.main == MDM_GF_FISH && p.sub == SUB_S_TIME_SYNC) return true;
      each(p);
    }
    return false;
  }
  bool Exchange(BYTE mode, LONGLONG& moved) {
    moved = 0;
    CMD_C_ScoreSync asked{1, mode};
    if (!client.Send(MDM_GF_FISH, SUB_C_SCORE_SYNC, Bytes(asked))) return false;
    return UpToTimeSync([&](const RawPacket& p) {
      if (p.main == MDM_GF_FISH && p.sub == SUB_S_SCORE_UPDATE) moved += Record<CMD_S_ScoreUpdate>(p).amount;
    });
  }

  GameServerProcess server;
  RawPacketClient client{GameServerProcess::kTestKey};
};

TEST_F(FishTwoRoom, ExchangesBothWaysAndTheDatabaseHoldsTheCatchLessTheShots) {
  CMD_GR_LogonUserID logon;
  std::memset(&logon, 0, sizeof logon);
  logon.dwPlazaVersion = VERSION_PLAZA;
  logon.dwFrameVersion = VERSION_FRAME;
  logon.dwUserID = kUser;
  CopyText(logon.szPassword, win32::Utf8ToUtf16(Admin("SELECT upper(md5('secret-d'))")));
  ASSERT_TRUE(client.Send(MDM_GR_LOGON, SUB_GR_LOGON_USERID, Bytes(logon)));
  RawPacket p;
  ASSERT_TRUE(Next(MDM_GR_LOGON, SUB_GR_LOGON_FINISH, p)) << server.ErrorText();
  ASSERT_TRUE(client.Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, Bytes(CMD_GR_UserSitDown{0, INVALID_CHAIR})));
  CMD_GF_GameOption option{0, VERSION_FRAME, 0x060B0000};
  ASSERT_TRUE(client.Send(MDM_GF_FRAME, SUB_GF_GAME_OPTION, Bytes(option)));
  ASSERT_TRUE(Next(MDM_GF_FRAME, SUB_GF_GAME_SCENE, p));
  const FishTwoSceneRecord scene = Record<FishTwoSceneRecord>(p);
  ASSERT_TRUE(Next(MDM_GF_FISH, SUB_S_GAME_CONFIG, p));
  const DWORD token = FireTokenFromSeed(Record<FishTwoConfig>(p).tokenValue);
  WORD chair = INVALID_CHAIR;
  for (WORD c = 0; c < FISHTWO_CHAIRS; ++c)
    if (scene.seatScore[c] != 0 || scene.seatBase[c] != 0) chair = c;
  EXPECT_EQ(chair, INVALID_CHAIR) << "a seat starts empty";

  // The whole score onto the seat.
  LONGLONG moved = 0;
  ASSERT_TRUE(Exchange(1, moved));
  EXPECT_EQ(moved, kScore);

  // The beat brings fish; a small one is caught by one shot.
  DWORD fish = 0;
  for (int beat = 0; beat < 30 && fish == 0; ++beat) {
    ASSERT_TRUE(server.Advance(1000));
    ASSERT_TRUE(UpToTimeSync([&](const RawPacket& m) {
      if (m.main != MDM_GF_FISH || (m.sub != SUB_S_FISH_TRACE && m.sub != SUB_S_FISH_TRACE_TIMED)) return;
      const bool points = m.sub == SUB_S_FISH_TRACE;
      const std::size_t width = points ? sizeof(FishTwoTrace) : sizeof(CMD_S_FishTraceTimed);
      for (std::size_t at = 0; fish == 0 && at + width <= m.data.size(); at += width) {
        DWORD kind, id;
        std::memcpy(&kind, m.data.data() + at + (points ? 28 : 0), 4);
        std::memcpy(&id, m.data.data() + at + (points ? 32 : 4), 4);
        if (kind < 20) fish = id;
      }
    }));
  }
  ASSERT_NE(fish, 0u) << "no small fish in 30 beats";
  LONGLONG spent = 0, won = 0;
  for (DWORD shot = 1; shot <= 300 && won == 0; ++shot) {
    FishTwoFire fire{token, 0, 0.5f, 10, 0, shot};
    ASSERT_TRUE(client.Send(MDM_GF_FISH, SUB_C_FIRE, Bytes(fire)));
    ASSERT_TRUE(Next(MDM_GF_FISH, SUB_S_USER_FIRE, p));
    const CMD_S_UserFire confirmed = Record<CMD_S_UserFire>(p);
    ASSERT_EQ(confirmed.confirm, 1);
    spent -= confirmed.cost;
    CMD_C_HitFish hit{confirmed.chair, 0, confirmed.bulletID, 10, 1, {fish, 0}};
    ASSERT_TRUE(client.Send(MDM_GF_FISH, SUB_C_HIT_FISH, Bytes(hit)));
    ASSERT_TRUE(UpToTimeSync([&](const RawPacket& m) {
      if (m.main == MDM_GF_FISH && m.sub == SUB_S_CATCH_FISH) won = Record<CMD_S_CatchFish>(m).score;
    }));
  }
  ASSERT_GT(won, 0);

  // Half a beat later the seat's score off again, then the player leaves.
  ASSERT_TRUE(server.Advance(500));
  ASSERT_TRUE(Exchange(0, moved));
  EXPECT_EQ(moved, -(kScore + won - spent));
  ASSERT_TRUE(Exchange(0, moved));
  EXPECT_EQ(moved, 0) << "nothing left on the seat";
  client.Close();
  const std::string score = "SELECT score FROM game_users WHERE user_id = " + std::to_string(kUser);
  EXPECT_TRUE(WaitForValue(score, std::to_string(kScore + won - spent))) << Admin(score) << " won " << won << " spent "
                                                                         << spent;
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
