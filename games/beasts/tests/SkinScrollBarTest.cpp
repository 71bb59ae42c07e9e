/*
 * Checks the scroll bar's arithmetic and its mouse behaviour without a real window. The first
 * tests call the pure functions for rounding, layout and hit testing with tables of numbers. The
 * others press, move and release on a CSkinScrollBarModel, which reads the scroll state from a
 * FakeHost and sends scroll codes back to it. The host notes each code with its time, and tests
 * move that time forward with Advance, so repeat delays are exact.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SkinScrollBar.h"

namespace {

TEST(SkinScrollBar, MulDivRoundsHalfAwayFromZero) {
  EXPECT_EQ(MulDiv(5, 3, 2), 8);    // 7.5
  EXPECT_EQ(MulDiv(-5, 3, 2), -8);  // -7.5
  EXPECT_EQ(MulDiv(7, 3, 5), 4);    // 4.2
  // A divisor of zero gives -1 and no division error, as the Windows function does.
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(SkinScrollBar, ThumbTable) {
  // A vertical bar from 100 to 300: arrows of 16, a track of 168 from 116.
  struct Case {
    const char* what;
    // The values are minimum, maximum, page and position, then a last one that is 0 here. For 0,
    // 99, 10 the range is 100 long, the thumb 17 of 168 pixels, the free run 151 and the last
    // position 99 - 10 + 1 = 90.
    tagScrollState state;
    int thumbStart, thumbEnd;
  } cases[] = {
      {"page 0: no thumb", {0, 99, 0, 0, 0}, 0, 0},
      {"minimum not below maximum", {5, 5, 10, 0, 0}, 0, 0},
      {"top", {0, 99, 10, 0, 0}, 116, 133},              // 10 x 168 / 100 = 16.8 -> 17
      {"middle", {0, 99, 10, 45, 0}, 116 + 76, 116 + 93},  // 45 x 151 / 90 = 75.5 -> 76
      {"bottom", {0, 99, 10, 90, 0}, 116 + 151, 284},
      {"past the end is held", {0, 99, 10, 500, 0}, 116 + 151, 284},
      {"before the start is held", {0, 99, 10, -20, 0}, 116, 133},
      {"short thumb is 10 long", {0, 9999, 1, 0, 0}, 116, 126},
      {"minimum not 0", {10, 109, 50, 35, 0}, 116 + 42, 116 + 42 + 84},  // 25 x 84 / 50 = 42
  };
  for (const Case& c : cases) {
    tagScrollMetrics m = ScrollMetrics(100, 300, c.state);
    // The arrows and the track keep their places even in the cases without a thumb.
    EXPECT_EQ(m.trackStart, 116) << c.what;
    EXPECT_EQ(m.arrow2Start, 284) << c.what;
    EXPECT_EQ(m.thumbStart, c.thumbStart) << c.what;
    EXPECT_EQ(m.thumbEnd, c.thumbEnd) << c.what;
  }
}

TEST(SkinScrollBar, HitTestTable) {
  tagScrollMetrics m = ScrollMetrics(100, 300, {0, 99, 10, 45, 0});  // thumb 192..209
  struct Case {
    int p;
    int part;
    // With both arrows disabled only the thumb still answers; arrows and track report nothing.
    int disabled;  // with arrow-disable bits
  } cases[] = {
      {99, SBP_NONE, SBP_NONE},     {100, SBP_ARROW1, SBP_NONE}, {115, SBP_ARROW1, SBP_NONE},
      {116, SBP_NONE, SBP_NONE},    {117, SBP_TRACK1, SBP_NONE}, {191, SBP_TRACK1, SBP_NONE},
      {192, SBP_THUMB, SBP_THUMB},  {209, SBP_THUMB, SBP_THUMB}, {210, SBP_TRACK2, SBP_NONE},
      {283, SBP_TRACK2, SBP_NONE},  {284, SBP_ARROW2, SBP_NONE}, {299, SBP_ARROW2, SBP_NONE},
      {300, SBP_NONE, SBP_NONE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScrollHitTest(m, c.p, false), c.part) << c.p;
    EXPECT_EQ(ScrollHitTest(m, c.p, true), c.disabled) << c.p;
  }
  // Negative coordinates (a screen left of or above the primary) hit alike.
  tagScrollMetrics left = ScrollMetrics(-300, -100, {0, 99, 10, 0, 0});
  // The first arrow covers -300 to -285 and the second starts at -116.
  EXPECT_EQ(ScrollHitTest(left, -290, false), SBP_ARROW1);
  EXPECT_EQ(ScrollHitTest(left, -110, false), SBP_ARROW2);
}

// A window that records the codes, with timers on a stepped clock.
struct FakeHost : ISkinScrollHost {
  tagScrollState state{0, 99, 10, 45, 0};
  std::vector<std::string> sent;
  std::map<UINT_PTR, std::pair<UINT, unsigned>> timers;  // id -> period, next due
  unsigned now = 0;

  tagScrollState GetScrollState(int) override { return state; }
  void SendScroll(int, WORD code, int position) override {
    // Indexed by the scroll code, so a code above 8 must not be sent. The two blanks hold the
    // places of codes these tests do not expect.
    static const char* names[] = {"lineup", "linedown", "pageup", "pagedown", "thumbpos", "thumbtrack", "", "", "end"};
    std::string name = names[code];
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) name.append(" ").append(std::to_string(position));
    sent.push_back(std::to_string(now) + " " + name);
  }
  // Setting an id again replaces its period and restarts it, which lets a long first delay turn
  // into a short repeat.
  void SetTimer(UINT_PTR id, UINT ms) override { timers[id] = {ms, now + ms}; }
  void KillTimer(UINT_PTR id) override { timers.erase(id); }
  void Redraw(int) override {}

  // Plays all timers due within the span in order of time, setting the clock to each due moment so
  // that recorded codes carry the right time.
  void Advance(unsigned ms, CSkinScrollBarModel& model) {
    unsigned until = now + ms;
    for (;;) {
      auto next = timers.end();
      for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->second.second <= until && (next == timers.end() || it->second.second < next->second.second)) next = it;
      if (next == timers.end()) break;
      now = next->second.second;
      // The next due time is set before the call, because OnTimer may remove this timer or set it
      // anew, and the entry must not be touched afterwards.
      next->second.second += next->second.first;
      model.OnTimer(next->first);
    }
    now = until;
  }
};

struct Bar : ::testing::Test {
  FakeHost host;
  CSkinScrollBarModel model{&host};
  void SetUp() override { model.SetBarRange(SB_VERT, 100, 300); }
};

TEST_F(Bar, HoldingAnArrowRepeatsAfterTheDelayAndPausesOffIt) {
  ASSERT_TRUE(model.ButtonDown(SB_VERT, 290));
  host.Advance(449, model);
  EXPECT_EQ(host.sent, std::vector<std::string>{"0 linedown"});
  // The first repeat comes 450 ms after the press, the following ones every 50 ms.
  host.Advance(101, model);
  EXPECT_EQ(host.sent, (std::vector<std::string>{"0 linedown", "450 linedown", "500 linedown", "550 linedown"}));
  model.MouseMove(200);  // off the arrow: paused, the timer keeps running
  // The ticks from 600 to 750 pass without a code. Since the timer was never stopped, the return
  // is answered at 800 with no new delay.
  host.Advance(200, model);
  EXPECT_EQ(host.sent.size(), 4u);
  EXPECT_TRUE(host.timers.count(kSkinRepeatTimer));
  model.MouseMove(290);
  host.Advance(50, model);
  EXPECT_EQ(host.sent.back(), "800 linedown");
  model.ButtonUp(290);
  EXPECT_EQ(host.sent.back(), "800 end");
  EXPECT_TRUE(host.timers.empty());
}

TEST_F(Bar, PagingStopsOnceThePointerIsNoLongerBeyondTheThumb) {
  ASSERT_TRUE(model.ButtonDown(SB_VERT, 250));  // below the thumb (192..209)
  host.Advance(450, model);
  EXPECT_EQ(host.sent, (std::vector<std::string>{"0 pagedown", "450 pagedown"}));
  host.state.nPos = 90;  // the window scrolled: the thumb now ends at 284, past the pointer
  host.Advance(50, model);
  // With position 90 the thumb covers 267 to 284, so the pointer at 250 is no longer below it.
  // Unlike an arrow, paging ends for good and its timer is removed.
  EXPECT_EQ(host.sent.size(), 2u);
  EXPECT_FALSE(host.timers.count(kSkinRepeatTimer));
}

TEST_F(Bar, DraggingTheThumbTracksAndEndsWithThePosition) {
  ASSERT_TRUE(model.ButtonDown(SB_VERT, 195));  // 3 into the thumb
  EXPECT_TRUE(host.sent.empty());
  model.MouseMove(195);  // not moved: nothing
  model.MouseMove(116 + 3 + 151);  // the far end of the free run
  model.MouseMove(10);             // before the track: 0
  model.MouseMove(116 + 3 + 50);
  // The release reports the last tracked position, 30, although the pointer is at 0 by then.
  model.ButtonUp(0);
  // 151 free pixels for 90 positions: 50 -> 29.8 -> 30.
  EXPECT_EQ(host.sent, (std::vector<std::string>{"0 thumbtrack 90", "0 thumbtrack 0", "0 thumbtrack 30",
                                                 "0 thumbpos 30", "0 end"}));
  EXPECT_FALSE(model.IsPressing());
}

TEST_F(Bar, AThumbAsLongAsTheTrackHasNowhereToGo) {
  host.state = {0, 99, 100, 0, 0};  // thumb 116..284
  ASSERT_TRUE(model.ButtonDown(SB_VERT, 150));
  // The thumb fills all 168 pixels and leaves a free run of 0, so the drag sends no tracking code
  // and the release reports position 0.
  model.MouseMove(250);
  model.ButtonUp(250);
  EXPECT_EQ(host.sent, (std::vector<std::string>{"0 thumbpos 0", "0 end"}));
}

TEST_F(Bar, AnEmptyBarDoesNothing) {
  host.state = {0, 0, 0, 0, 0};
  // The point would hit the second arrow, but with a minimum not below the maximum there is
  // nothing to scroll and the press is not taken.
  EXPECT_FALSE(model.ButtonDown(SB_VERT, 290));
  model.MouseHover(SB_VERT, 290);
  EXPECT_EQ(model.GetHotPart(), SBP_NONE);
  EXPECT_TRUE(host.sent.empty());
  // Once the list has rows, the same bar works: its state is read live.
  host.state = {0, 99, 10, 0, 0};
  model.MouseHover(SB_VERT, 290);
  EXPECT_EQ(model.GetHotPart(), 0x10 | SBP_ARROW2);
  EXPECT_EQ(model.PartState(SB_VERT, SBP_ARROW2), SBS_HOT);
  EXPECT_TRUE(model.ButtonDown(SB_VERT, 290));
  EXPECT_EQ(model.PartState(SB_VERT, SBP_ARROW2), SBS_PRESSED);
}

}  // namespace
