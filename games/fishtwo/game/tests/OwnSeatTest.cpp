// The own seat at chair 7 over a scripted table: the player holds fire at a fish, the
// shot goes out with the token, its bullet flies and the hit is reported; the idle rule.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "TableOpening.h"

namespace {

struct Sent {
  WORD sub;
  std::vector<BYTE> data;
};

class OwnSeat : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Initialize(u"Dunmere"));
    game.Commands().SetSender(
        [this](WORD sub, const void* data, WORD size) {
          sent.push_back({sub, std::vector<BYTE>(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size)});
          return true;
        },
        [this] { return game.Kernel().IsLookonMode(); });
    ASSERT_TRUE(fishtwotest::SeatOwnUser(game, 7));
    ASSERT_EQ(game.OwnChair(), 7);
    ASSERT_TRUE(fishtwotest::OpenTable(game, {.seatScore = 1000,
                                              .bulletLimit = 30,
                                              .token = 777,
                                              .minMultiple = 1,
                                              .maxMultiple = 100,
                                              .bulletSpeed = 15}));
  }
  // A fish along the middle of the screen with its path: one the own seat may fire at.
  void SwimmingFish() {
    FishTwoTrace trace{{1500, 450, 100, 450, 0, 0}, 2, 3, 31, 0, 0, 0};
    ASSERT_TRUE(game.OnEventGameMessage(200, 101, &trace, sizeof trace));
    TableFish* fish = game.Fish().Find(31);
    ASSERT_NE(fish, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fish->HasHandoff() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(fish->HasHandoff());
  }
  // The shots sent in a dozen steps of the input.
  std::size_t ShotsWhile(const FrameInput& input) {
    const std::size_t before = Count(SUB_C_FIRE);
    for (int step = 0; step < 12; ++step, now_ += 33) game.OnFrame(now_, 1.0f / 30, input);
    return Count(SUB_C_FIRE) - before;
  }
  // The server's score update for a chair.
  bool Update(WORD chair, LONGLONG amount) {
    CMD_S_ScoreUpdate update{chair, amount, {}};
    return game.OnEventGameMessage(200, SUB_S_SCORE_UPDATE, &update, sizeof update);
  }
  // The modes of the score syncs sent, in order.
  std::vector<int> SyncModes() const {
    std::vector<int> modes;
    for (const Sent& s : sent)
      if (s.sub == SUB_C_SCORE_SYNC && s.data.size() == 2) modes.push_back(s.data[1]);
    return modes;
  }
  DWORD now_ = 1000;
  std::size_t Count(WORD sub) const {
    std::size_t n = 0;
    for (const Sent& s : sent) n += s.sub == sub;
    return n;
  }
  GameManager game;
  std::vector<Sent> sent;
};

TEST_F(OwnSeat, HoldingFireShootsAndTheBulletReportsItsHit) {
  ASSERT_NO_FATAL_FAILURE(SwimmingFish());

  FrameInput hold;
  hold.fireHeld = true;
  hold.mouseX = 800;
  hold.mouseY = 450;
  DWORD now = 1000;
  for (int step = 0; step < 120 && Count(SUB_C_HIT_FISH) == 0; ++step, now += 33) game.OnFrame(now, 1.0f / 30, hold);
  ASSERT_GE(Count(SUB_C_FIRE), 1u);
  const Sent& fire = sent[0].sub == SUB_C_FIRE ? sent[0] : sent[1];
  DWORD token, counter;
  std::memcpy(&token, fire.data.data(), 4);
  std::memcpy(&counter, fire.data.data() + 20, 4);
  EXPECT_EQ(token, FireTokenFromSeed(777));
  EXPECT_EQ(counter, 1u);
  ASSERT_EQ(Count(SUB_C_HIT_FISH), 1u);
  for (const Sent& s : sent)
    if (s.sub == SUB_C_HIT_FISH) {
      WORD chair;
      DWORD bullet, id;
      std::memcpy(&chair, s.data.data(), 2);
      std::memcpy(&bullet, s.data.data() + 6, 4);
      std::memcpy(&id, s.data.data() + 18, 4);
      EXPECT_EQ(chair, 7);
      EXPECT_EQ(bullet, 1u);
      EXPECT_EQ(id, 31u);
    }
  // Six shots in 35 steps while held.
  const std::size_t before = Count(SUB_C_FIRE);
  for (int step = 0; step < 35; ++step, now += 33) game.OnFrame(now, 1.0f / 30, hold);
  EXPECT_EQ(Count(SUB_C_FIRE) - before, 6u);
}

TEST_F(OwnSeat, EnteringAgainStartsTheTableAfreshAndAMemberSendsItsSeatOption) {
  EXPECT_EQ(game.Seat(7).score, 1000);
  EXPECT_EQ(Count(SUB_C_SEAT_OPTION), 0u);  // no member
  EXPECT_FALSE(game.SendSeatOption(true));
  FishTwoTrace trace{{1500, 450, 100, 450, 0, 0}, 2, 3, 31, 0, 0, 0};
  ASSERT_TRUE(game.OnEventGameMessage(200, 101, &trace, sizeof trace));
  // The own user leaves the table and comes back as a member.
  tagIpcUserStatus gone{55, 0, 7, 0, {}};
  ASSERT_TRUE(game.Kernel().OnProcessMessage(IPC_MAIN_USER, IPC_SUB_USER_STATUS, &gone, sizeof gone, nullptr));
  tagServerAttribute attribute{};
  attribute.dwUserID = 55;
  ASSERT_TRUE(game.Kernel().OnProcessMessage(IPC_MAIN_CONFIG, IPC_SUB_SERVER_ATTRIBUTE, &attribute, sizeof attribute,
                                             nullptr));
  tagUserInfo user{};
  user.dwUserID = 55;
  user.wChairID = 7;
  user.cbUserStatus = US_SIT;
  user.cbMemberOrder = 1;
  std::vector<BYTE> enter(256);
  enter.resize(WriteUserEnter(user, enter.data(), 256));
  ASSERT_TRUE(game.Kernel().OnProcessMessage(IPC_MAIN_USER, IPC_SUB_USER_COME, enter.data(),
                                             static_cast<WORD>(enter.size()), nullptr));
  EXPECT_EQ(game.Seat(7).score, 0);
  EXPECT_EQ(game.Fish().Count(), 0u);
  EXPECT_EQ(game.OwnCannonType(), 0);
  EXPECT_TRUE(game.SceneReady());
  EXPECT_EQ(Count(SUB_C_SEAT_OPTION), 1u);
  EXPECT_TRUE(game.Seat(7).memberLook);
}

TEST_F(OwnSeat, WithoutAShotTheGameLeavesAfterSeventySeconds) {
  DWORD now = 1000;
  int steps = 0;
  while (!game.OnFrame(now, 1.0f / 30) && steps < 3000) {
    ++steps;
    now += 33;
  }
  EXPECT_EQ(steps, 2121);
  // The time sync went out once a second meanwhile.
  EXPECT_NEAR(static_cast<double>(Count(SUB_C_TIME_SYNC)), 70.0, 1.0);
}

TEST_F(OwnSeat, TheMouseFiresWithinItsBandAndSpaceAnywhere) {
  ASSERT_NO_FATAL_FAILURE(SwimmingFish());
  struct Case {
    const char* name;
    bool space;
    float mouseY;
    bool fires;
  } cases[] = {
      {"the button, aim in the band", false, 450, true},
      {"the button, aim above the band", false, 30, false},
      {"the button, aim below the band", false, 880, false},
      {"Space, aim above the band", true, 30, true},
      {"Space, aim below the band", true, 880, true},
  };
  for (const Case& c : cases) {
    FrameInput hold;
    hold.fireHeld = true;  // the button or Space
    hold.spaceHeld = c.space;
    hold.leftButtonHeld = !c.space;
    hold.mouseX = 800;
    hold.mouseY = c.mouseY;
    EXPECT_EQ(ShotsWhile(hold) > 0, c.fires) << c.name;
  }
}

TEST_F(OwnSeat, ExchangesGoOutAndTheScoreUpdateMovesTheSeatAndTheScoreShownOffIt) {
  ASSERT_NO_FATAL_FAILURE(SwimmingFish());
  // Left takes the seat's score off, Right and F6 bring the user's on.
  for (auto key : {&FrameInput::leftPressed, &FrameInput::rightPressed, &FrameInput::f6Pressed}) {
    FrameInput press;
    press.*key = true;
    game.OnFrame(now_ += 33, 1.0f / 30, press);
    game.OnFrame(now_ += 33, 1.0f / 30, FrameInput{});
  }
  EXPECT_EQ(SyncModes(), (std::vector<int>{0, 1, 1}));

  // The table's answers (103): the change is the seat's; for the own seat an exchange off
  // it shows what moved as the score off the seat, one onto it shows none.
  struct Case {
    WORD chair;
    LONGLONG amount, seat, shown;
  } answers[] = {{7, -1000, 0, 1000}, {7, 400, 400, 0}, {7, -150, 250, 150}, {3, -50, 250, 150}, {7, 600, 850, 0}};
  for (const Case& a : answers) {
    ASSERT_TRUE(Update(a.chair, a.amount));
    EXPECT_EQ(game.Seat(7).score, a.seat) << a.amount;
    EXPECT_EQ(game.OwnDisplayedScore(), a.shown) << a.amount;
  }
  EXPECT_EQ(game.Seat(3).score, -50);
  EXPECT_FALSE(Update(8, 1)) << "no such chair";
}

TEST_F(OwnSeat, NoShotWhileTheSeatHasLessThanTheMultiple) {
  ASSERT_NO_FATAL_FAILURE(SwimmingFish());
  FrameInput hold;
  hold.fireHeld = hold.spaceHeld = true;
  hold.mouseX = 800;
  hold.mouseY = 450;
  ASSERT_EQ(game.OwnMultiple(), 1);
  struct Case {
    LONGLONG change, seat;
    bool fires;
  } steps[] = {{-999, 1, true}, {-1, 0, false}, {5, 5, true}};
  for (const Case& c : steps) {
    ASSERT_TRUE(Update(7, c.change));
    ASSERT_EQ(game.Seat(7).score, c.seat);
    EXPECT_EQ(ShotsWhile(hold) > 0, c.fires) << "seat " << c.seat;
  }
}

}  // namespace
