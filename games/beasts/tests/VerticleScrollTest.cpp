/*
 * Checks a scroll bar model for a message box without a window or real time. Box plays both owner
 * and host of the model: it records each scroll command with its time, moves its position and
 * fires the model's timers from a clock that only Advance moves. The tests drive the model with
 * button and pointer calls, then compare the thumb, the recorded commands and the timers left
 * over.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CSkinVerticleScrollbar.h"

namespace {

// A message box of 100 lines with timers on a stepped clock.
struct Box : IVerticleScrollOwner, IVerticleScrollHost {
  int position = 0;
  int limit = 100;
  std::vector<std::string> sent;
  std::map<UINT_PTR, std::pair<UINT, unsigned>> timers;
  unsigned now = 0;
  CVerticleScrollModel model{this, this};

  int GetScrollPos() override { return position; }
  int GetScrollLimit() override { return limit; }
  void SendVScroll(WORD code) override {
    // Indexed by the code itself: SB_LINEUP, SB_LINEDOWN, SB_PAGEUP and SB_PAGEDOWN are 0 to 3, so
    // a higher code would read past the table.
    static const char* names[] = {"lineup", "linedown", "pageup", "pagedown"};
    sent.push_back(std::to_string(now) + " " + names[code]);
    if (code == SB_LINEDOWN) position = std::min(position + 1, limit);
    if (code == SB_LINEUP) position = std::max(position - 1, 0);
    if (code == SB_PAGEDOWN) position = std::min(position + 10, limit);
    if (code == SB_PAGEUP) position = std::max(position - 10, 0);
  }
  void SetTimer(UINT_PTR id, UINT ms) override { timers[id] = {ms, now + ms}; }
  void KillTimer(UINT_PTR id) override { timers.erase(id); }
  void Repaint() override {}
  void Advance(unsigned ms) {
    unsigned until = now + ms;
    for (;;) {
      auto next = timers.end();
      for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->second.second <= until && (next == timers.end() || it->second.second < next->second.second)) next = it;
      if (next == timers.end()) break;
      now = next->second.second;
      // The next due time is set before the call, because OnTimer may kill or replace this very
      // timer through the host. The iterator isn't used after the call; each round searches again.
      next->second.second += next->second.first;
      model.OnTimer(next->first);
    }
    now = until;
  }
};

TEST(MessageBoxBar, ThumbTable) {
  struct Case {
    const char* what;
    int height, position, limit;
    int top, drawnAt;
  } cases[] = {
      {"no scrolling: at the top", 148, 0, 0, 15, 16},
      {"top", 148, 0, 100, 15, 16},
      {"middle", 148, 50, 100, 65, 66},     // 100 / 100 x 50 + 15
      {"end", 148, 100, 100, 115, 116},     // 148 - 33 = 115 as well
      {"past the end held", 148, 200, 100, 115, 116},
      {"fraction cut", 148, 1, 3, 48, 49},  // 33.33 + 15
  };
  for (const Case& c : cases) {
    Box box;
    box.model.SetClientHeight(c.height);
    box.position = c.position;
    box.limit = c.limit;
    box.model.UpdateThumb();
    EXPECT_EQ(box.model.GetThumbTop(), c.top) << c.what;
    EXPECT_EQ(box.model.GetThumbDrawTop(), c.drawnAt) << c.what;
  }
}

struct HeldArrow : ::testing::Test {
  Box box;
  void SetUp() override {
    box.model.SetClientHeight(148);
    box.model.UpdateThumb();
  }
};

TEST_F(HeldArrow, RepeatsAfter300msAndOnceMoreOnRelease) {
  box.model.ButtonDown(140);  // the down arrow
  box.Advance(299);
  EXPECT_TRUE(box.sent.empty());
  box.Advance(101);
  // The first repeat comes 300 ms after the press and the others every 50 ms, so 299 + 101 = 400
  // takes in three. The release then adds a fourth, still at 400.
  EXPECT_EQ(box.sent, (std::vector<std::string>{"300 linedown", "350 linedown", "400 linedown"}));
  box.model.ButtonUp(140);
  EXPECT_EQ(box.sent.back(), "400 linedown");
  EXPECT_EQ(box.sent.size(), 4u);
  EXPECT_TRUE(box.timers.empty());
  EXPECT_EQ(box.position, 4);
}

TEST_F(HeldArrow, AShortClickIsOneLineOnRelease) {
  box.model.ButtonDown(5);  // the up arrow, at the top already
  box.position = 10;
  box.Advance(200);
  EXPECT_TRUE(box.sent.empty());
  box.model.ButtonUp(5);
  EXPECT_EQ(box.sent, std::vector<std::string>{"200 lineup"});
  EXPECT_TRUE(box.timers.empty());
}

TEST_F(HeldArrow, TrackClicksPageTowardsThePointer) {
  box.position = 50;
  box.model.UpdateThumb();  // thumb 65..81
  box.model.ButtonDown(110);
  box.model.ButtonUp(110);
  box.model.ButtonDown(30);
  box.model.ButtonUp(30);
  EXPECT_EQ(box.sent, (std::vector<std::string>{"0 pagedown", "0 pageup"}));
  // A drag moves the drawn thumb only; the release puts it back.
  box.model.ButtonDown(70);
  box.model.MouseMove(100);
  // The thumb is 16 high and centres on the pointer: 100 - 8 = 92. Keeping the grab point, 5 below
  // the thumb's top, would give 95.
  EXPECT_EQ(box.model.GetThumbTop(), 92);
  box.model.ButtonUp(70);
  EXPECT_EQ(box.model.GetThumbTop(), 65);
  EXPECT_EQ(box.sent.size(), 2u);
}

}  // namespace
