// Several rooms on one platform database: three gameserver processes on the test cluster,
// robots in each, guests moving from room to room and trying two rooms at once. What
// must hold is read from PostgreSQL alone.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "RoomClient.h"
#include "RoomFixture.h"
#include "RoomSet.h"
#include "text.h"

namespace {

using roomtest::Record;
using roomtest::RoomClient;
using roomtest::RoomSet;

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
    ASSERT_TRUE(rooms_.Start(folder_, uri_, 21, kRooms));
  }

  std::u16string Digest(int guest) {
    return win32::Utf8ToUtf16(Admin("SELECT upper(md5('pw" + std::to_string(guest) + "'))"));
  }
  std::string Score(DWORD user) { return Admin("SELECT score FROM game_users WHERE user_id = " + std::to_string(user)); }

  RoomSet rooms_;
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
        tries[g][k] = std::make_unique<RoomClient>(rooms_.Room((g + round + k) % kRooms).port());
        all.push_back(tries[g][k].get());
      }
    for (int g = 0; g < kGuests; ++g)
      for (auto& c : tries[g]) c->SendLogon(kFirstGuest + g, Digest(g));
    ASSERT_TRUE(rooms_.StepUntil(all, [&] {
      for (RoomClient* c : all)
        if (!RoomSet::Answered(*c)) return false;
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
          EXPECT_EQ(RoomSet::Refusal(*tries[g][k]), kElsewhere);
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

    // Each sits at a table of his own, the robots join him, and they play a game; while
    // he plays, a third room refuses him too.
    std::vector<std::unique_ptr<RoomClient>> third;
    std::vector<RoomClient*> thirds;
    for (int g = 0; g < kGuests; ++g) {
      third.push_back(std::make_unique<RoomClient>(rooms_.Room((roomOf[g] + 2) % kRooms).port()));
      thirds.push_back(third.back().get());
    }
    ASSERT_TRUE(rooms_.PlayOneGame(
        in, [&] {
          for (int g = 0; g < kGuests; ++g) thirds[g]->SendLogon(kFirstGuest + g, Digest(g));
        },
        thirds));
    for (RoomClient* c : thirds) EXPECT_EQ(RoomSet::Refusal(*c), kElsewhere);
    // The game's result reaches the database before he leaves.
    for (int g = 0; g < kGuests; ++g) {
      SCORE mine = RoomSet::ScoreOfLastGame(*in[g], kFirstGuest + g, static_cast<WORD>(g));
      EXPECT_TRUE(WaitForValue("SELECT score FROM game_users WHERE user_id = " + std::to_string(kFirstGuest + g),
                               std::to_string(before[g] + mine)))
          << Score(kFirstGuest + g) << " after " << before[g] << " and " << mine;
    }
    for (auto& t : tries)
      for (auto& c : t) c->Close();
    for (auto& c : third) c->Close();
  }

  // The guests have left; then the rooms stop.
  EXPECT_TRUE(WaitForValue("SELECT count(*) FROM user_inout WHERE user_id < 1000 AND leave_time IS NULL", "0"));
  EXPECT_TRUE(rooms_.Stop());

  // From PostgreSQL alone: every score is its start and its recorded changes; each guest
  // played every round, in more than one room; no visit is open, a robot's neither, as the
  // rooms closed theirs as they stopped; no two visits of one user overlap.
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
  EXPECT_EQ(Admin("SELECT count(*) FROM user_inout WHERE leave_time IS NULL"), "0");
  EXPECT_EQ(Admin("SELECT count(*) FROM user_inout a JOIN user_inout b ON a.user_id = b.user_id AND "
                  "a.inout_index < b.inout_index AND b.enter_time < a.leave_time AND a.enter_time < b.leave_time"),
            "0");
  EXPECT_EQ(Admin("SELECT count(*) FROM user_inout WHERE user_id < 1000"), std::to_string(kGuests * kRounds));
}

}  // namespace
