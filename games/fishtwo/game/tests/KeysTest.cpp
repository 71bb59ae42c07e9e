// The own seat's keys at chair 7 over one lockable fish: S, Q, Ctrl and the right button
// lock and unlock, F4 and F8 show and hide the windows, Tab turns the view.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "TableOpening.h"

namespace {

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Initialize(u"Dunmere"));
    ASSERT_TRUE(fishtwotest::SeatOwnUser(game, 7));
    ASSERT_TRUE(fishtwotest::OpenTable(game, {}));
    FishTwoTrace trace{{1500, 450, 100, 450, 0, 0}, 2, 16, 31, 0, 0, 0};
    ASSERT_TRUE(game.OnEventGameMessage(200, 101, &trace, sizeof trace));
    fish = game.Fish().Find(31);
    ASSERT_NE(fish, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fish->HasHandoff() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(fish->HasHandoff());
    Step({});
    Step({});
  }
  void Step(FrameInput input) {
    game.OnFrame(now, 1.0f / 30, input);
    now += 33;
  }
  GameManager game;
  TableFish* fish = nullptr;
  DWORD now = 1000;
};

TEST_F(Keys, LockKeysWindowsAndTheTurnedView) {
  FrameInput s;
  s.sPressed = true;
  Step(s);
  EXPECT_EQ(game.OwnLock(), 31u);
  EXPECT_FALSE(game.LockByMouse());
  FrameInput q;
  q.qPressed = true;
  Step(q);
  EXPECT_EQ(game.OwnLock(), 0u);

  // Ctrl over the fish locks it; the right button away from any fish lets it go.
  PathPoint at;
  ASSERT_TRUE(fish->GetHitPoint(at, 1, 1));
  FrameInput ctrl;
  ctrl.ctrlHeld = true;
  ctrl.mouseX = at.x;
  ctrl.mouseY = at.y;
  Step(ctrl);
  EXPECT_EQ(game.OwnLock(), 31u);
  EXPECT_TRUE(game.LockByMouse());
  FrameInput ctrlAway = ctrl;
  ctrlAway.mouseY = 50;
  Step(ctrlAway);  // held away without a click keeps the lock
  EXPECT_EQ(game.OwnLock(), 31u);
  FrameInput right;
  right.rightButtonPressed = true;
  right.mouseX = 800;
  right.mouseY = 50;
  Step(right);
  EXPECT_EQ(game.OwnLock(), 0u);

  // Only the first key that applies: F4 before S.
  FrameInput f4s;
  f4s.f4Pressed = true;
  f4s.sPressed = true;
  Step(f4s);
  EXPECT_TRUE(game.SoundSettingShown());
  EXPECT_EQ(game.OwnLock(), 0u);
  FrameInput f4;
  f4.f4Pressed = true;
  Step(f4);
  EXPECT_FALSE(game.SoundSettingShown());

  // F8 shows the help; it hides itself after 30 s.
  FrameInput f8;
  f8.f8Pressed = true;
  Step(f8);
  EXPECT_TRUE(game.HelpShown());
  now += 29000;
  Step({});
  EXPECT_TRUE(game.HelpShown());
  now += 1000;
  Step({});
  EXPECT_FALSE(game.HelpShown());

  EXPECT_FALSE(game.Flipped());
  FrameInput tab;
  tab.tabPressed = true;
  Step(tab);
  EXPECT_TRUE(game.Flipped());
  Step(tab);
  EXPECT_FALSE(game.Flipped());
}

}  // namespace
