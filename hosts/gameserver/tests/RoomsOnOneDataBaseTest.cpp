// Several rooms on one platform database: three gameserver processes on the test cluster,
// robots in each, guests moving from room to room and trying two rooms at once. What
// must hold is read from PostgreSQL alone.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../modules/dice/DiceProtocol.h"
#include "GameServerProcess.h"
#include "RoomClient.h"
#include "RoomFixture.h"
#include "RoomProtocol.h"
#include "SharedCluster.h"
#include "text.h"

namespace {

using roomtest::Bytes;
using roomtest::Record;
using roomtest::RoomClient;

constexpr int kRooms = 3, kGuests = 6, kRounds = 3;
constexpr DWORD kFirstGuest = 31;
constexpr SCORE kStartScore = 1000;
const std::u16string kElsewhere = u"您正在其他游戏房间中，请先退出该房间后再次尝试登录！";

class RoomsOnOneDataBase : public roomtest::RoomFixture {
 protected:
  void SetUp() override {
    std::string users = "INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES ";
    for (int g = 0; g < kGuests; ++g)
      users += std::string(g ? "," : "") + "(" + std::to_string(kFirstGuest + g) + ", 'guest" + std::to_string(g) +
               "', upper(md5('pw" + std::to_string(g) + "')), " + std::to_string(kStartScore) + ")";
    PrepareRoom("rooms", "", users, "");
    for (int r = 0; r < kRooms; ++r) {
      std::string file = folder_ + "/room-" + std::to_string(r) + ".ini";
      std::ofstream(file) << "[Room]\nServerID=" << 21 + r << "\nName=房间" << r
                          << "\nTableCount=6\nCellScore=10\nServerRule=0x400000\n"
                             "[Robots]\nCount=6\nScore=5000\nMinStay=600\nMaxStay=600\nSeatSeconds=1\n";
      rooms_[r] = std::make_unique<GameServerProcess>();
      ASSERT_TRUE(rooms_[r]->Start({"--port", "0", "--room", file, "--database", uri_, "--stepped-clock"}))
          << rooms_[r]->ErrorText();
    }
  }

  std::u16string Digest(int guest) {
    return win32::Utf8ToUtf16(Admin("SELECT upper(md5('pw" + std::to_string(guest) + "'))"));
  }
  std::string Score(DWORD user) { return Admin("SELECT score FROM game_users WHERE user_id = " + std::to_string(user)); }

  // Steps every room's clock a quarter second at a time, reading the clients, until `done`.
  bool StepUntil(const std::vector<RoomClient*>& clients, const std::function<bool()>& done, int seconds = 60) {
    for (int i = 0; i < seconds * 4; ++i) {
      for (RoomClient* c : clients) c->Drain(5);
      if (done()) return true;
      for (auto& room : rooms_)
        if (!room->Advance(250)) return false;
    }
    return false;
  }
  static bool Answered(const RoomClient& c) {
    return c.Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH) || c.Find(MDM_GR_LOGON, SUB_GR_LOGON_FAILURE);
  }
  static std::u16string Refusal(const RoomClient& c) {
    const RawPacket* p = c.Find(MDM_GR_LOGON, SUB_GR_LOGON_FAILURE);
    return p ? std::u16string(Record<CMD_GR_RequestFailure>(*p).szDescribe) : std::u16string();
  }

  std::array<std::unique_ptr<GameServerProcess>, kRooms> rooms_;
};

TEST_F(RoomsOnOneDataBase, GuestsMoveBetweenRoomsPlayOneScoreAndEveryScoreAddsUp) {
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Everyone has left the last room: no visit of a guest is open, the scores are written.
    ASSERT_TRUE(WaitForValue("SELECT count(*) FROM user_inout WHERE user_id < 1000 AND leave_time IS NULL", "0"));
    std::vector<SCORE> before;
    for (int g = 0; g < kGuests; ++g) before.push_back(std::stoll(Score(kFirstGuest + g)));

    // Each guest logs on to two rooms at the same moment: one takes him, the other refuses.
    std::vector<std::array<std::unique_ptr<RoomClient>, 2>> tries(kGuests);
    std::vector<RoomClient*> all;
    for (int g = 0; g < kGuests; ++g)
      for (int k = 0; k < 2; ++k) {
        tries[g][k] = std::make_unique<RoomClient>(rooms_[(g + round + k) % kRooms]->port());
        all.push_back(tries[g][k].get());
      }
    for (int g = 0; g < kGuests; ++g)
      for (auto& c : tries[g]) c->SendLogon(kFirstGuest + g, Digest(g));
    ASSERT_TRUE(StepUntil(all, [&] {
      for (RoomClient* c : all)
        if (!Answered(*c)) return false;
      return true;
    }));
    std::vector<RoomClient*> in(kGuests);
    std::vector<int> roomOf(kGuests);
    for (int g = 0; g < kGuests; ++g) {
      SCOPED_TRACE("guest " + std::to_string(g));
      int taken = 0;
      for (int k = 0; k < 2; ++k) {
        if (tries[g][k]->Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH)) {
          ++taken;
          in[g] = tries[g][k].get();
          roomOf[g] = (g + round + k) % kRooms;
        } else {
          EXPECT_EQ(Refusal(*tries[g][k]), kElsewhere);
        }
      }
      ASSERT_EQ(taken, 1);
      // He brings exactly what he has.
      const RawPacket* self = in[g]->Find(MDM_GR_USER, SUB_GR_USER_ENTER, [&](const RawPacket& p) {
        return Record<tagUserEnter>(p).dwUserID == kFirstGuest + g;
      });
      ASSERT_NE(self, nullptr);
      SCORE brought = Record<tagUserEnter>(*self).lScore;
      EXPECT_EQ(brought, before[g]);
    }

    // Each sits at a table of his own, the robots join him, and they play a game.
    for (int g = 0; g < kGuests; ++g) {
      CMD_GR_UserSitDown sit{static_cast<WORD>(g), INVALID_CHAIR};
      in[g]->Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, Bytes(sit));
      CMD_GF_GameOption option{0, VERSION_FRAME, 0};
      in[g]->Send(MDM_GF_FRAME, SUB_GF_GAME_OPTION, Bytes(option));
      in[g]->Send(MDM_GF_FRAME, SUB_GF_USER_READY);
    }
    ASSERT_TRUE(StepUntil(all, [&] {
      for (int g = 0; g < kGuests; ++g) {
        if (!in[g]->Find(MDM_GF_GAME, SUB_S_GAME_START)) return false;
      }
      return true;
    }));
    // While he plays, a third room refuses him too.
    std::vector<std::unique_ptr<RoomClient>> third;
    std::vector<RoomClient*> thirds;
    for (int g = 0; g < kGuests; ++g) {
      third.push_back(std::make_unique<RoomClient>(rooms_[(roomOf[g] + 2) % kRooms]->port()));
      thirds.push_back(third.back().get());
      third.back()->SendLogon(kFirstGuest + g, Digest(g));
      in[g]->Send(MDM_GF_GAME, SUB_C_ROLL);
    }
    std::vector<RoomClient*> watched = thirds;
    watched.insert(watched.end(), in.begin(), in.end());
    ASSERT_TRUE(StepUntil(watched, [&] {
      for (int g = 0; g < kGuests; ++g)
        if (!Answered(*thirds[g]) || !in[g]->Find(MDM_GF_GAME, SUB_S_GAME_END)) return false;
      return true;
    }));
    for (RoomClient* c : thirds) EXPECT_EQ(Refusal(*c), kElsewhere);
    // The game's result reaches the database before he leaves.
    for (int g = 0; g < kGuests; ++g) {
      CMD_S_GameEnd end = Record<CMD_S_GameEnd>(*in[g]->Find(MDM_GF_GAME, SUB_S_GAME_END));
      SCORE mine = 0;
      for (const RawPacket& p : in[g]->seen)
        if (p.main == MDM_GR_USER && p.sub == SUB_GR_USER_STATUS &&
            Record<CMD_GR_UserStatus>(p).dwUserID == kFirstGuest + g && Record<CMD_GR_UserStatus>(p).wTableID == g &&
            Record<CMD_GR_UserStatus>(p).wChairID < DICE_CHAIRS)
          mine = end.lScore[Record<CMD_GR_UserStatus>(p).wChairID];
      EXPECT_TRUE(WaitForValue("SELECT score FROM game_users WHERE user_id = " + std::to_string(kFirstGuest + g),
                               std::to_string(before[g] + mine)))
          << Score(kFirstGuest + g) << " after " << before[g] << " and " << mine;
    }
    for (auto& t : tries)
      for (auto& c : t) c->Close();
    for (auto& c : third) c->Close();
  }

  for (auto& room : rooms_) EXPECT_EQ(room->Stop(), 0) << room->ErrorText();

  // From PostgreSQL alone: every score is its start and its recorded changes; each guest
  // played every round, in more than one room; no guest's visit is open; no two visits of
  // one user overlap.
  EXPECT_EQ(Admin("SELECT count(*) FROM game_users u WHERE NOT is_android AND score <> " + std::to_string(kStartScore) +
                  " + coalesce((SELECT sum(r.score) FROM game_score_records r WHERE r.user_id = u.user_id), 0)"),
            "0");
  EXPECT_EQ(Admin("SELECT count(*) FROM game_users WHERE NOT is_android AND win_count + lost_count + draw_count + "
                  "flee_count <> " +
                  std::to_string(kRounds)),
            "0");
  EXPECT_EQ(Admin("SELECT count(*) FROM (SELECT user_id FROM user_inout WHERE user_id < 1000 GROUP BY user_id "
                  "HAVING count(DISTINCT server_id) < 2) moved_not"),
            "0");
  EXPECT_EQ(Admin("SELECT count(*) FROM user_inout WHERE user_id < 1000 AND leave_time IS NULL"), "0");
  EXPECT_EQ(Admin("SELECT count(*) FROM user_inout a JOIN user_inout b ON a.user_id = b.user_id AND "
                  "a.inout_index < b.inout_index AND b.enter_time < a.leave_time AND a.enter_time < b.leave_time"),
            "0");
  EXPECT_EQ(Admin("SELECT count(*) FROM user_inout WHERE user_id < 1000"), std::to_string(kGuests * kRounds));
}

}  // namespace
