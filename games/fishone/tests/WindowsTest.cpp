// The engine-drawn windows: notice lanes, the image button and the lottery wheel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HeadlessEngine.h"
#include "RecordingFont.h"
#include "LotteryWnd.h"
#include "MatchWindow.h"
#include "NoticeBoxes.h"
#include "hgeResourceCache.h"

namespace {

class WindowsTest : public HeadlessEngineTest {};

// The plain system message goes to lane 0, and the other four share lanes 2 and 1. Lane 2 wins a
// tie: A goes to 2, B to the emptier 1, C to 2 at one each, and D to 1.
TEST_F(WindowsTest, NoticesPickTheirLanes) {
  std::vector<RecordingFont::Draw> draws;
  NoticeBoxes boxes(hge_, new RecordingFont(&draws));
  boxes.AddNotice(u"系统消息");
  boxes.AddNotice(u"玩家A-NVY捕获");
  boxes.AddNotice(u"玩家B被大侠捕获");
  boxes.AddNotice(u"C-NVY");
  boxes.AddNotice(u"D-NVY");
  EXPECT_EQ(boxes.Lane(0).size(), 1u);
  EXPECT_EQ(boxes.Lane(2).size(), 2u);  // first and fourth: lane 2 empty, then not fuller than lane 1
  EXPECT_EQ(boxes.Lane(1).size(), 2u);
  EXPECT_EQ(boxes.Lane(2).front().text, u"玩家A-NVY捕获");
  EXPECT_EQ(boxes.Lane(1).front().text, u"玩家B被大侠捕获");

  // A text that is too long is cut to the limit, not refused.
  std::u16string longText(2000, u'x');
  boxes.AddNotice(longText.c_str());
  EXPECT_EQ(boxes.Lane(0).back().text.size(), NoticeBoxes::kMaxText);
}

// Only the front notice of a lane is drawn; the next waits for it to leave. The frame that removes
// a notice still draws it, so the loop's last pass also sees "abc".
TEST_F(WindowsTest, NoticeLeavesScreenBeforeTheNextStarts) {
  std::vector<RecordingFont::Draw> draws;
  NoticeBoxes boxes(hge_, new RecordingFont(&draws));
  const float W = static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH));
  boxes.AddNotice(u"abc");  // 30 pixels wide
  boxes.AddNotice(u"defg");
  int frames = 0;
  // The frame limit ends the loop if the notice never leaves.
  while (boxes.Lane(0).size() == 2 && frames < 10000) {
    boxes.Update(1.0f);
    draws.clear();
    boxes.Render(1.0f, 1.0f);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].text, u"abc");
    ++frames;
  }
  // Gone once past its width plus the screen: 5 pixels a frame.
  EXPECT_EQ(frames, static_cast<int>((30 + W) / 5) + 1);
  EXPECT_EQ(boxes.Position(0), 0);
  boxes.Update(1.0f);
  draws.clear();
  boxes.Render(1.0f, 1.0f);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].text, u"defg");
  // The second notice starts from the right edge and has made one step of 5 pixels.
  EXPECT_FLOAT_EQ(draws[0].x, W - 5);
}

// With the hot spot at (100, 100) the upright rectangle spans 75 to 125 across and 90 to 110 down,
// so (120, 105) is inside and (105, 120) is not. A quarter turn either way swaps the two spans,
// and with them the answers.
TEST(HgeButton, HitRectangleTurnsForAQuarter) {
  const struct { float angle; float mx, my; bool inside; } cases[] = {
      {0, 120, 105, true},  {0, 105, 120, false},                          // 50 wide, 20 high, hot spot (25, 10)
      {static_cast<float>(M_PI), 120, 105, true},                          // a half turn keeps the rectangle
      {static_cast<float>(M_PI / 2), 105, 120, true}, {static_cast<float>(M_PI / 2), 120, 105, false},
      {static_cast<float>(-M_PI / 2), 105, 120, true},
      {0, 75, 105, false},                                                 // on the left edge: strict
  };
  for (const auto& c : cases)
    EXPECT_EQ(hgeButton::HitTest(100, 100, c.mx, c.my, 25, 10, 50, 20, c.angle), c.inside)
        << c.angle << " " << c.mx << "," << c.my;
}

TEST_F(WindowsTest, ButtonClicksOnReleaseOverIt) {
  // 200 x 20 holds four frames of 50 x 20 side by side. The texture belongs to the test, which
  // releases it at the end.
  HTEXTURE strip = hge_->Texture_Make(200, 20);
  hgeButton button(strip, 4, 1, 0, 0, 50, 20);
  button.SetHotSpot(25, 10);
  button.SetPlacement(100, 100, 0, 0, 0);
  // Update returns whether the mouse is over the button; the click is kept apart and read through
  // IsClicked. A click needs a press and then a release, both over the button.
  EXPECT_TRUE(button.Update(0, 100, 100, false));
  EXPECT_TRUE(button.Update(0, 100, 100, true));
  EXPECT_FALSE(button.IsClicked());
  EXPECT_TRUE(button.Update(0, 100, 100, false));
  EXPECT_TRUE(button.IsClicked());
  EXPECT_FALSE(button.IsClicked());  // read once

  // Press, slide off, release: no click.
  button.Update(0, 100, 100, true);
  // x = 300 is outside the button's 75 to 125. Sliding off drops the press, so coming back and
  // releasing there doesn't count.
  EXPECT_FALSE(button.Update(0, 300, 100, true));
  button.Update(0, 100, 100, false);
  EXPECT_FALSE(button.IsClicked());

  button.SetEnabled(false);
  EXPECT_FALSE(button.Update(0, 100, 100, false));  // a disabled button ignores the mouse
  EXPECT_FALSE(button.IsEnabled());
  hge_->Texture_Release(strip);
}

// Counts what the window reports, so the tests can tell a prize that is shown from one that is
// credited. The check on kind runs inside the callback, during the window's update.
struct RecordingHost : LotteryHost {
  int requests = 0;
  std::vector<std::int64_t> bingos, credits;
  void SendLotteryRequest() override { ++requests; }
  void ShowBingo(std::uint16_t, int kind, std::int64_t prize) override {
    EXPECT_EQ(kind, 25);
    bingos.push_back(prize);
  }
  void AddLotteryScore(std::uint8_t, std::int64_t prize) override { credits.push_back(prize); }
};

// Steps the window by 1/30 s until it stops spinning; the seconds it took.
float SpinToStop(LotteryWnd& wnd) {
  float elapsed = 0;
  // The limit of 10 seconds ends the loop if the wheel never stops.
  while (wnd.Spinning() && elapsed < 10) {
    wnd.Update(1.0f / 30.0f, true);
    elapsed += 1.0f / 30.0f;
  }
  return elapsed;
}

// Draws each part in a new window and checks where the wheel comes to rest. The angle falls by 90
// degrees a part: 90, 0, 270, and then 180.
TEST_F(WindowsTest, LotteryStopsOnTheNamedPart) {
  hgeResourceCache cache;
  RecordingHost host;
  const struct { BYTE part; float angle; } cases[] = {{0, 90}, {1, 0}, {2, 270}, {3, 180}};
  for (const auto& c : cases) {
    LotteryWnd wnd(hge_, cache, host);
    wnd.Open(3, 15, true);
    wnd.SetVisible(true);
    wnd.StartDraw(c.part, 100);
    // -1 marks that there is no earlier reading, so the first pass compares nothing.
    int lastSpin = -1;
    bool slowing = true;
    float lastStep = 1e9f;
    // 60 steps of 1/30 s cover the first 2 seconds of the spin; SpinToStop runs the rest.
    for (int i = 0; i < 60 && wnd.Spinning(); ++i) {
      wnd.Update(1.0f / 30.0f, true);
      if (!wnd.Spinning()) break;
      EXPECT_FLOAT_EQ(wnd.TimeLeft(), 15.0f);  // the time does not run while spinning
      const float step = static_cast<float>(wnd.SpinAngle() - lastSpin);
      // Each step may exceed the one before by at most 1, which leaves room for angles kept as
      // whole numbers.
      if (lastSpin >= 0 && step > lastStep + 1) slowing = false;
      if (lastSpin >= 0) lastStep = step;
      lastSpin = wnd.SpinAngle();
    }
    EXPECT_TRUE(slowing);
    EXPECT_GT(lastSpin, 1000);
    const float took = SpinToStop(wnd);
    EXPECT_FALSE(wnd.Spinning());
    EXPECT_LE(took, 4.0f);
    EXPECT_FLOAT_EQ(wnd.Angle(), c.angle) << int(c.part);
    EXPECT_TRUE(wnd.Flashing());
    // Stopping replaces the 15 seconds left with the 8 seconds of flashing.
    EXPECT_FLOAT_EQ(wnd.TimeLeft(), 8.0f);
  }
  // One bingo and one credit for each of the four draws, so no prize is reported twice.
  EXPECT_EQ(host.credits.size(), 4u);
  EXPECT_EQ(host.bingos.size(), 4u);
}

TEST_F(WindowsTest, LotteryTimingOnSteppedFrames) {
  hgeResourceCache cache;
  RecordingHost host;
  LotteryWnd wnd(hge_, cache, host);
  wnd.Open(3, 15, true);
  wnd.SetVisible(true);
  wnd.StartDraw(2, 0);  // a prize of 0: no bingo, no credit
  // 119 steps make 3.97 s, just short of the 4-second spin. The next step adds 0.001 s so that
  // float rounding can't leave the sum below 4.
  for (int i = 0; i < 119; ++i) wnd.Update(1.0f / 30.0f, true);
  EXPECT_TRUE(wnd.Spinning());
  wnd.Update(1.0f / 30.0f + 0.001f, true);
  EXPECT_FALSE(wnd.Spinning());
  // Flashes up by 5 a step for 8 seconds, then closes.
  wnd.Update(0.5f, true);
  wnd.Update(0.5f, true);
  EXPECT_EQ(wnd.Alpha(), 10);
  // With the two steps above, 15 half-second steps make 7.5 s of the 8, so the window is still
  // open. The two steps after the loop carry it past the end.
  for (int i = 0; i < 13 && wnd.IsVisible(); ++i) wnd.Update(0.5f, true);
  EXPECT_TRUE(wnd.IsVisible());
  wnd.Update(0.5f, true);
  wnd.Update(0.5f, true);
  EXPECT_FALSE(wnd.IsVisible());
  EXPECT_TRUE(host.bingos.empty());
  EXPECT_TRUE(host.credits.empty());
}

// A part above 3 starts no spin, so the countdown of 2 seconds keeps running and closes the window
// at its second 1-second update. The same window is then opened again for another seat.
TEST_F(WindowsTest, LotteryIgnoresPartsAboveThreeAndOthersPrizes) {
  hgeResourceCache cache;
  RecordingHost host;
  LotteryWnd wnd(hge_, cache, host);
  wnd.Open(1, 2, true);
  wnd.SetVisible(true);
  wnd.StartDraw(7, 500);
  EXPECT_FALSE(wnd.Spinning());
  wnd.Update(1.0f, true);
  EXPECT_TRUE(wnd.IsVisible());
  wnd.Update(1.0f, true);
  EXPECT_FALSE(wnd.IsVisible());  // its time ran out

  // false marks the draw as another seat's: its prize is still shown but not credited.
  wnd.Open(4, 15, false);
  wnd.SetVisible(true);
  wnd.StartDraw(1, 300);
  SpinToStop(wnd);
  EXPECT_EQ(host.bingos.size(), 1u);
  EXPECT_TRUE(host.credits.empty()) << "another seat's prize is not ours";
}

}  // namespace

namespace {

// Zeroing the struct first leaves the copied text terminated. The extra award text is filled in
// for every case, so a case without that line shows the window leaving it out.
CMD_S_MatchInfo Award(INT beans, INT love, BYTE member, BYTE playTime) {
  CMD_S_MatchInfo info{};
  const std::u16string further = u"额外奖励";
  std::copy(further.begin(), further.end(), info.further);
  info.beans = beans;
  info.love = love;
  info.member = member;
  info.playTime = playTime;
  return info;
}

// In these cases beans show when they aren't zero, -3 included, while love shows only above 0 and
// brings the extra text with it. A play time of 3 adds no line without an award, but 4 gives its
// notice even then.
TEST(MatchWindow, AwardLinesByTheirConditions) {
  const struct {
    CMD_S_MatchInfo info;
    std::vector<std::u16string> lines;
  } cases[] = {
      {Award(0, 0, 0, 0), {}},
      {Award(0, -5, 0, 0), {}},
      {Award(0, 0, 0, 3), {}},
      {Award(120, 0, 0, 0), {u"120乐豆"}},
      {Award(-3, 7, 0, 0), {u"-3乐豆", u"7爱心值", u"额外奖励"}},
      {Award(5, 0, 1, 2), {u"5乐豆", u"(您累计在线时间超过3小时,游戏收益减半)", u"(VIP会员乐豆和爱心值奖励翻倍)"}},
      {Award(0, 0, 0, 4), {u"(您累计在线时间超过5小时,游戏收益为0)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchWindow::AwardLines(c.info), c.lines);
}

// This window clicks on the press, not on the release as hgeButton does, but the mouse must first
// have been seen over the button with its own button up.
TEST(MatchWindow, SignUpSendsOnceAndHides) {
  int signUps = 0, closes = 0;
  MatchWindow::Hooks hooks;
  hooks.signUp = [&] { ++signUps; };
  hooks.close = [&] { ++closes; };
  MatchWindow wnd(nullptr, nullptr, hooks);
  // The window has no engine or cache here, so the size for hit testing is given by hand.
  wnd.SetButtonSize(100, 40);
  wnd.Show(true);
  // Entering the sign-up button with the mouse button held does not click.
  wnd.UpdateWith(650, 700, true, 1, 1);
  wnd.UpdateWith(650, 700, true, 1, 1);
  EXPECT_EQ(signUps, 0);
  wnd.UpdateWith(650, 700, false, 1, 1);
  EXPECT_EQ(wnd.ButtonFrame(0), 1);
  // The frame before saw the mouse over the button and unpressed, so this press counts. It also
  // hides the window, and the press after it is ignored.
  wnd.UpdateWith(650, 700, true, 1, 1);
  EXPECT_EQ(signUps, 1);
  EXPECT_FALSE(wnd.IsVisible());
  wnd.UpdateWith(650, 700, true, 1, 1);
  EXPECT_EQ(signUps, 1);

  // Showing the window again makes it take clicks; the close button needs the same hover before
  // its press.
  wnd.Show(true);
  wnd.UpdateWith(950, 700, false, 1, 1);
  wnd.UpdateWith(950, 700, true, 1, 1);
  EXPECT_EQ(closes, 1);
}

}  // namespace
