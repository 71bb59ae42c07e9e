// The fish room on the wire: gameserver with the fish table and a guest who sits, opens
// the table, fires until a catch, and sees the room's score move by the catch less the shots.
#include <gtest/gtest.h>

#include <cstring>

#include "CVoskEncrypt.h"
#include "FishOneProtocol.h"
#include "GameServerProcess.h"
#include "RawPacketClient.h"
#include "RoomProtocol.h"
#include "module.h"
#include "text.h"

namespace {

// SetUp hands this to the server through the environment and the logon sends its digest, so both
// must use the same constant.
constexpr const char* kPassword = "fish-room-password";

// Copies the record's memory as it stands, padding included, so the struct's layout is the wire
// layout. Use it only with plain records that hold no pointers.
template <typename T>
std::vector<BYTE> Bytes(const T& record) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  return std::vector<BYTE>(p, p + sizeof record);
}

// A short packet leaves the remaining fields zero and a longer one is cut to the record, so a
// wrong size does not fail here. Assert the size separately where it matters.
template <typename T>
T Record(const RawPacket& packet) {
  T record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(&record, packet.data.data(), std::min(packet.data.size(), sizeof record));
  return record;
}

class FishRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("HALVIK_GUEST_PASSWORD", kPassword, 1);
    ASSERT_TRUE(server.Start({"--stepped-clock", "--room", win32::ProgramFolder() + "/rooms/fishone.ini"}))
        << server.ErrorText();
    ASSERT_TRUE(client.Connect(server.port()));
  }
  // The next packet of main/sub, taking the others as they come.
  bool Next(WORD main, WORD sub, RawPacket& found, int tries = 400) {
    for (int i = 0; i < tries; ++i) {
      if (!client.Receive(found, 10000)) return false;
      if (found.main == 3 && found.sub == 101) scores.push_back(found);
      if (found.main == main && found.sub == sub) return true;
      if (std::getenv("FISH_ROOM_DEBUG")) std::fprintf(stderr, "got %u/%u %zu\n", found.main, found.sub, found.data.size());
    }
    return false;
  }

  GameServerProcess server;
  RawPacketClient client{GameServerProcess::kTestKey};
  std::vector<RawPacket> scores;
};

TEST_F(FishRoom, AGuestFiresCatchesAndTheRoomScoreMovesByTheSameAmount) {
  CMD_GR_LogonUserID logon;
  // Fields not set below, and any padding, go out as zeros.
  std::memset(&logon, 0, sizeof logon);
  logon.dwPlazaVersion = VERSION_PLAZA;
  logon.dwFrameVersion = VERSION_FRAME;
  logon.dwUserID = 1001;
  // An MD5 digest as 32 hex digits and the terminator.
  WCHAR digest[33];
  CVoskEncrypt::MD5Encrypt(win32::Utf8ToUtf16(kPassword).c_str(), digest);
  std::memcpy(logon.szPassword, digest, sizeof digest);
  ASSERT_TRUE(client.Send(MDM_GR_LOGON, SUB_GR_LOGON_USERID, Bytes(logon)));
  RawPacket p;
  ASSERT_TRUE(Next(MDM_GR_LOGON, SUB_GR_LOGON_FINISH, p));
  ASSERT_TRUE(client.Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, Bytes(CMD_GR_UserSitDown{0xFFFF, 0xFFFF})));
  CMD_GF_GameOption option{0, 0x060B0003, 0x06010100};
  ASSERT_TRUE(client.Send(MDM_GF_FRAME, SUB_GF_GAME_OPTION, Bytes(option)));
  ASSERT_TRUE(Next(MDM_GF_FRAME, SUB_GF_GAME_SCENE, p));
  ASSERT_EQ(p.data.size(), sizeof(CMD_S_GameScene));
  EXPECT_EQ(Record<CMD_S_GameScene>(p).seatScore[0], 100000);
  ASSERT_TRUE(Next(MDM_GF_GAME, SUB_S_GAME_CONFIG, p));
  ASSERT_EQ(p.data.size(), sizeof(CMD_S_GameConfig));

  // The beat brings fish; a small one is caught by one shot. A time sync answered
  // closes each beat's messages.
  DWORD fish = 0;
  // Id 0 stands for no fish found yet. The inner loop reads on to the time sync even after a find,
  // so no stale answer is left to end a later wait early.
  for (int beat = 0; beat < 30 && fish == 0; ++beat) {
    ASSERT_TRUE(server.Advance(1000));
    CMD_C_TimeSync sync{0, 0, 0};
    ASSERT_TRUE(client.Send(MDM_GF_GAME, SUB_C_TIME_SYNC, Bytes(sync)));
    for (;;) {
      ASSERT_TRUE(client.Receive(p, 10000));
      if (p.main == 3 && p.sub == 101) scores.push_back(p);
      if (p.main != MDM_GF_GAME) continue;
      if (p.sub == SUB_S_TIME_SYNC) break;
      const bool points = p.sub == SUB_S_FISH_TRACE, table = p.sub == SUB_S_FISH_TRACE_TIMED;
      const std::size_t width = points ? sizeof(CMD_S_FishTrace) : sizeof(CMD_S_FishTraceTimed);
      // Kind and id sit behind six floats and a count in a point trace (6 * 4 + 4 = 28, then 32),
      // but lead the timed trace at 0 and 4.
      for (std::size_t at = 0; (points || table) && fish == 0 && at + width <= p.data.size(); at += width) {
        INT kind;
        DWORD id;
        std::memcpy(&kind, p.data.data() + at + (points ? 28 : 0), 4);
        std::memcpy(&id, p.data.data() + at + (points ? 32 : 4), 4);
        if (kind < 20) fish = id;
      }
    }
  }
  ASSERT_NE(fish, 0u) << "no small fish in 30 beats";

  LONGLONG spent = 0, won = 0;
  // The clock stands still during the shots, so no beat writes part of the change before the final
  // one.
  for (int shot = 0; shot < 300 && won == 0; ++shot) {
    CMD_C_Fire fire{0, 0.0f, 10, kChooseTarget, DWORD(shot)};
    ASSERT_TRUE(client.Send(MDM_GF_GAME, SUB_C_FIRE, Bytes(fire)));
    ASSERT_TRUE(Next(MDM_GF_GAME, SUB_S_USER_FIRE, p));
    auto confirmed = Record<CMD_S_UserFire>(p);
    ASSERT_EQ(confirmed.confirm, 1);
    // The cost arrives negative: a shot at 10 carries -10 and raises spent by 10.
    spent -= confirmed.cost;
    CMD_C_HitFish hit{0, 0, confirmed.bulletID, 10, 1, {fish, 0}};
    ASSERT_TRUE(client.Send(MDM_GF_GAME, SUB_C_HIT_FISH, Bytes(hit)));
    // A time sync answered shows the hit was handled.
    CMD_C_TimeSync sync{DWORD(shot), 0, 0};
    ASSERT_TRUE(client.Send(MDM_GF_GAME, SUB_C_TIME_SYNC, Bytes(sync)));
    // A miss sends no catch, so waiting for the catch itself would stall. The sync ends the wait
    // either way.
    for (;;) {
      ASSERT_TRUE(client.Receive(p, 10000));
      if (p.main == MDM_GF_GAME && p.sub == SUB_S_CATCH_FISH) won = Record<CMD_S_CatchFish>(p).score;
      if (p.main == MDM_GF_GAME && p.sub == SUB_S_TIME_SYNC) break;
    }
  }
  ASSERT_GT(won, 0);
  // A kind 3 fish pays 10 * (3 + 2) = 50, so a catch on the fifth shot nets zero and the wait for
  // a score record below would fail.
  if (won == spent) {  // no change to write: one more shot makes one
    CMD_C_Fire fire{0, 0.0f, 10, kChooseTarget, 999};
    ASSERT_TRUE(client.Send(MDM_GF_GAME, SUB_C_FIRE, Bytes(fire)));
    ASSERT_TRUE(Next(MDM_GF_GAME, SUB_S_USER_FIRE, p));
    spent += 10;
  }

  // The next beat writes the seat's change to the room.
  ASSERT_TRUE(server.Advance(1000));
  ASSERT_TRUE(Next(MDM_GR_USER, SUB_GR_USER_SCORE, p));
  auto score = Record<CMD_GR_UserScore>(p);
  EXPECT_EQ(+score.dwUserID, 1001u);
  // For example, a kind 3 fish caught on the second shot gives 100000 + 50 - 20 = 100030.
  EXPECT_EQ(+score.UserScore.lScore, 100000 + won - spent);
}

}  // namespace
