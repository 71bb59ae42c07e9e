// The caption strip driven through a scripted desktop.
#include <gtest/gtest.h>

#include <vector>

#include "TitleBar.h"
#include "window.h"

namespace {

struct FakeDesktop : TitleBarDesktop {
  bool foreground = true, minimised = false, held = false;
  POINT cursor{0, 0};       // client
  POINT corner{100, 50};    // window on screen
  std::vector<std::pair<UINT, WPARAM>> posted;
  bool IsForeground() override { return foreground; }
  POINT CursorScreen() override { return {cursor.x + corner.x, cursor.y + corner.y}; }
  POINT CursorClient() override { return cursor; }
  POINT WindowCorner() override { return corner; }
  void MoveWindow(int x, int y) override { corner = {x, y}; }
  bool IsMinimised() override { return minimised; }
  bool LeftHeld() override { return held; }
  void Post(UINT message, WPARAM w) override { posted.emplace_back(message, w); }
};

class TitleBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = std::make_unique<FakeDesktop>();
    desk = d.get();
    bar = std::make_unique<TitleBar>(nullptr, std::move(d));
    bar->SetButtonSize(40, 30);
  }
  // Moves the cursor (client pixels), sets the button and runs one frame.
  void Step(int x, int y, bool held) {
    desk->cursor = {x, y};
    desk->held = held;
    bar->Update(1, 1);
  }
  FakeDesktop* desk;
  std::unique_ptr<TitleBar> bar;
};

// Buttons at x = 1601 - 200, -150, -103, -56; y = 6; 40 x 30.
constexpr int kCloseX = 1601 - 56 + 10, kHelpX = 1601 - 150 + 10, kY = 15;

TEST_F(TitleBarTest, CloseOnReleaseOverIt) {
  Step(kCloseX, kY, false);
  EXPECT_EQ(bar->State(TitleBar::kClose), 1);
  Step(kCloseX, kY, true);
  EXPECT_EQ(bar->State(TitleBar::kClose), 2);
  Step(kCloseX, kY, false);
  ASSERT_EQ(desk->posted.size(), 1u);
  EXPECT_EQ(desk->posted[0].first, WM_CLOSE);

  // Released elsewhere: nothing.
  Step(kCloseX, kY, true);
  Step(kCloseX, 300, true);
  Step(kCloseX, 300, false);
  Step(kCloseX, kY, false);
  EXPECT_EQ(desk->posted.size(), 1u);
}

TEST_F(TitleBarTest, HelpAndSettingReportedOnce) {
  Step(kHelpX, kY, true);
  Step(kHelpX, kY, false);
  EXPECT_TRUE(bar->IsHelpClicked());
  EXPECT_FALSE(bar->IsHelpClicked());
  EXPECT_FALSE(bar->IsSettingClicked());
  EXPECT_TRUE(desk->posted.empty());
}

TEST_F(TitleBarTest, SlidingOffAButtonDragsTheWindow) {
  Step(kCloseX, kY, true);
  Step(800, kY, true);  // off the button, still in the strip: the drag begins
  const POINT start = desk->corner;
  Step(810, kY + 5, true);
  // The cursor moved with the window: the window follows the screen cursor's step.
  EXPECT_NE(desk->corner.x, start.x);
  // Leaving the strip with the button held keeps dragging.
  const POINT before = desk->corner;
  Step(800, 400, true);
  Step(800, 400, true);
  EXPECT_NE(desk->corner.y, before.y);
  Step(800, 400, false);
  const POINT after = desk->corner;
  Step(900, 400, false);
  EXPECT_EQ(desk->corner.x, after.x);
  EXPECT_TRUE(desk->posted.empty());
}

TEST_F(TitleBarTest, NothingWhileInBackground) {
  desk->foreground = false;
  Step(kCloseX, kY, true);
  Step(kCloseX, kY, false);
  EXPECT_TRUE(desk->posted.empty());
  EXPECT_FALSE(bar->IsMouseOverBar());
  desk->foreground = true;
  Step(kCloseX, kY, false);
  EXPECT_TRUE(bar->IsMouseOverBar());
}

}  // namespace
