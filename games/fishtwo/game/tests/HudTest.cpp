// The table's own HUD: which chair the bottom line shows, the chair tip's swing, the
// cursor's pulse and the system cursor, the top and stock lines as written, the
// off-season's end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "GameLinkRecords.h"
#include "GameManager.h"
#include "HeadlessEngine.h"
#include "HudRules.h"
#include "RecordingFont.h"
#include "TableHud.h"
#include "hgeResourceCache.h"

namespace {

// The reach is 50 design units around a seat, measured in scaled pixels with the height factor. At
// sx 2 and sy 0.5 it shrinks to 25 pixels, so an offset of 60 misses chair 2 and one of 20 finds
// it. In a turned view the mouse over seat 6 maps back to chair 2, which is occupied. An own chair
// of 8 means no seat, and the current value comes back unchanged.
TEST(HudRules, HoveredChairIsTheOwnUnlessTheMouseIsOnAnOccupiedSeat) {
  std::array<bool, 8> occupied{};
  occupied[2] = occupied[5] = true;
  const SeatPoint two = SeatLayout()[2].seat, six = SeatLayout()[6].seat;
  struct Case {
    WORD current, own;
    float x, y;
    bool flipped;
    float sx, sy;
    WORD hovered;
  } cases[] = {
      {kNoHoveredChair, 5, 800, 450, false, 1, 1, 5},                       // open water
      {kNoHoveredChair, 5, two.x + 30, two.y + 30, false, 1, 1, 2},         // within 50 of chair 2
      {kNoHoveredChair, 5, two.x + 40, two.y + 40, false, 1, 1, 5},         // 56.6 away
      {kNoHoveredChair, 5, six.x, six.y, false, 1, 1, 5},                   // chair 6 is empty
      {kNoHoveredChair, 5, six.x, six.y, true, 1, 1, 2},                    // turned: chair 2 sits at seat 6
      {kNoHoveredChair, 5, two.x * 2 + 60, two.y * 0.5f, false, 2, 0.5f, 5},  // the reach scales with the height
      {kNoHoveredChair, 5, two.x * 2 + 20, two.y * 0.5f, false, 2, 0.5f, 2},
      {3, 8, two.x, two.y, false, 1, 1, 3},                                 // no own seat: unchanged
  };
  for (const Case& c : cases)
    EXPECT_EQ(HoveredChair(c.current, c.own, c.x, c.y, occupied, c.flipped, c.sx, c.sy), c.hovered)
        << c.x << "," << c.y << (c.flipped ? " turned" : "");
}

// The tip rests at a base distance from the seat and swings 30 units either way. For the chairs
// above and below, the base is 130: 130 at 0 ms, 160 at 140, 130 again at 280 and 100 at 420. For
// the side chairs 3 and 7 the base is 80, so chair 3 stands 110 away at 140 ms. Chairs 1, 3, 5 and
// 7 each have another sign or axis, which fixes the direction and the rotation together.
TEST(HudRules, ChairTipSwingsOutFromTheOwnSeat) {
  struct Case {
    WORD chair;
    std::uint32_t ms;
    bool flipped;
    float dx, dy, rotation;  // from the own seat point, design units
  } cases[] = {
      {1, 0, false, 0, 130, kPi},      {1, 140, false, 0, 160, kPi},  {3, 140, false, -110, 0, -kPi / 2},
      {5, 280, false, 0, -130, 0},     {7, 0, false, 80, 0, kPi / 2}, {6, 420, false, 0, -100, 0},
  };
  for (const Case& c : cases) {
    const SeatPoint seat = SeatLayout()[c.chair].seat;
    const ChairTipPlace at = PlaceChairTip(c.chair, c.ms, c.flipped, 1, 1);
    EXPECT_NEAR(at.x, seat.x + c.dx, 1e-3) << c.chair << " at " << c.ms;
    EXPECT_NEAR(at.y, seat.y + c.dy, 1e-3) << c.chair << " at " << c.ms;
    EXPECT_FLOAT_EQ(at.rotation, c.rotation);
  }
  // Turned, chair 1 shows where chair 5 would, with chair 5's rotation; scaled after.
  const SeatPoint one = SeatLayout()[1].seat;
  // Turning maps the seat point to (1601 - x, 900 - y), and the tip then lies 130 above it as it
  // would for chair 5. The scale of 2 by 0.5 multiplies the finished point, offset included.
  const ChairTipPlace turned = PlaceChairTip(1, 0, true, 2, 0.5f);
  EXPECT_NEAR(turned.x, (1601 - one.x) * 2, 1e-2);
  EXPECT_NEAR(turned.y, (900 - one.y - 130) * 0.5f, 1e-2);
  EXPECT_FLOAT_EQ(turned.rotation, 0);
}

TEST(HudRules, CursorPulseAndTheSystemCursor) {
  float pulse = 1.0f;
  std::vector<float> seen;
  for (int i = 0; i < 6; ++i) seen.push_back(pulse = NextCursorPulse(pulse));
  // This works out at 1000 / 192.5 / 30, about 0.173 for each call. The pulse runs 0.827, 0.654,
  // 0.481 and then jumps to 1.4. The limit is tested on the value passed in: 0.654 is still above
  // 0.61 and drops once more, while 0.481 is below it and restarts.
  const float drop = 1000.0f / (35.0f * 33.0f / 6.0f) / 30.0f;
  EXPECT_NEAR(seen[0], 1.0f - drop, 1e-5);
  EXPECT_NEAR(seen[2], 1.0f - 3 * drop, 1e-5);  // 0.48: below 0.61
  EXPECT_FLOAT_EQ(seen[3], 1.4f);
  EXPECT_NEAR(seen[4], 1.4f - drop, 1e-5);

  // The system cursor is hidden when none of the three flags is set; each single flag is enough to
  // bring it back.
  struct Case {
    bool title, help, settings, hides;
  } cases[] = {{false, false, false, true}, {true, false, false, false}, {false, true, false, false},
               {false, false, true, false}};
  for (const Case& c : cases) EXPECT_EQ(HidesSystemCursor(c.title, c.help, c.settings), c.hides);
}

// The room's name is cut to the part in brackets, whether they are full-width or ASCII. The table
// number is counted from 0 and written from 1, so table 4 reads 5.
TEST(HudRules, TopLineAndStockLine) {
  const WCHAR room[32] = u"深海\uFF08欢乐场\uFF09";
  EXPECT_EQ(TopLine(room, 32, 4, 12), u"Dunmere 欢乐场 - 5桌 12ms");
  EXPECT_EQ(TopLine(u"Sea(Gold)", 9, 0, 1), u"Dunmere Gold - 1桌 1ms");
  // A name filling its field without a terminator is read to the field's end.
  WCHAR full[32];
  // With no bracket to cut at, the whole 32 characters are kept, so the expected line also shows
  // that a plain name passes unshortened.
  for (WCHAR& c : full) c = u'x';
  EXPECT_EQ(TopLine(full, 32, 0, 0), u"Dunmere " + std::u16string(32, u'x') + u" - 1桌 0ms");

  // The right is tested as one bit: further bits beside it do no harm, and having every other bit
  // does not replace it. An empty text is not shown even with the right.
  struct Case {
    DWORD rights;
    std::u16string text;
    bool shown;
  } cases[] = {{kUserRightStock, u"当前库存:5", true}, {kUserRightStock | 1, u"x", true},
               {~kUserRightStock, u"当前库存:5", false}, {kUserRightStock, u"", false}};
  for (const Case& c : cases) EXPECT_EQ(StockLineShown(c.rights, c.text), c.shown) << c.rights;
}

// The own user "Ahab" at chair 7 of table 4 in a named room, with or without the stock
// right, on a display-less engine; the HUD writes with recording fonts.
class TableHudTest : public HeadlessEngineTest {
 protected:
  // Builds a fresh game and HUD, so a test may seat the user again in a loop. The order matters:
  // the attribute names user 55 as the own user before that user enters, and the time is set
  // before the configuration, since the off-season's end is counted from it. The recorded draws
  // are cleared too, but the clock runs on from one call to the next.
  void Seat(DWORD rights, DWORD offSeasonMs = 0) {
    game = std::make_unique<GameManager>();
    hud = TableHud{};
    middle.clear();
    large.clear();
    ASSERT_TRUE(game->Initialize(u"Dunmere"));
    tagServerAttribute attribute{};
    attribute.dwUserID = 55;
    attribute.wChairID = 7;
    attribute.wTableID = 4;
    attribute.dwUserRight = rights;
    // Seven characters without a terminator; the zeroed attribute supplies the end of the name.
    std::memcpy(attribute.szServerName, u"深海\uFF08欢乐场\uFF09", 7 * sizeof(WCHAR));
    ASSERT_TRUE(game->Kernel().OnProcessMessage(IPC_MAIN_CONFIG, IPC_SUB_SERVER_ATTRIBUTE, &attribute, sizeof attribute,
                                               nullptr));
    tagUserInfo user{};
    user.dwUserID = 55;
    user.wChairID = 7;
    user.cbUserStatus = US_SIT;
    user.lScore = 4321;
    std::memcpy(user.szNickName, u"Ahab", 5 * sizeof(WCHAR));
    std::vector<BYTE> enter(256);
    // The buffer is cut to the length the writer returns, so the message carries the record's real
    // size and not the 256 bytes of room.
    enter.resize(WriteUserEnter(user, enter.data(), 256));
    ASSERT_TRUE(game->Kernel().OnProcessMessage(IPC_MAIN_USER, IPC_SUB_USER_COME, enter.data(),
                                               static_cast<WORD>(enter.size()), nullptr));
    ASSERT_EQ(game->OwnChair(), 7);
    game->OnLoaded();
    game->SetNow(now);
    FishTwoConfig config{};
    config.minMultiple = 1;
    config.maxMultiple = 100;
    config.offSeasonMs = offSeasonMs;
    ASSERT_TRUE(game->OnEventGameMessage(200, 100, &config, sizeof config));
    hud.Load(cache, new RecordingFont(&middle), new RecordingFont(&large));
  }
  // Runs one frame, the game first and the HUD after it, so a key pressed in this frame already
  // shows in the HUD's state. The clock moves on afterwards: once this returns, the frame just run
  // lies at now - 33.
  void Step(FrameInput input = {}, bool overTitle = false) {
    game->OnFrame(now, 1.0f / 30, input);
    hud.Update(*game, hge_, 1.0f / 30, overTitle);
    now += 33;
  }
  bool Stock(BYTE kind, LONGLONG value) {
    CMD_S_StockInfo stock{kind, value};
    return game->OnEventGameMessage(200, 110, &stock, sizeof stock);
  }
  float Height() const { return static_cast<float>(hge_->State_GetValue(HGE_SCREENHEIGHT)); }

  std::unique_ptr<GameManager> game;
  hgeResourceCache cache;
  TableHud hud;
  std::vector<RecordingFont::Draw> middle, large;
  // Starts above 0 because a chair tip's start of 0 is read below as not yet started.
  DWORD now = 1000;
};

TEST_F(TableHudTest, TheBottomAndTopLinesShowTheOwnUserAndTheRoom) {
  Seat(0);
  Step();
  EXPECT_EQ(hud.Hovered(), 7);
  hud.RenderTexts(*game, hge_, 1, 1);
  // The order of the draws is part of the check: the user's name at the bottom comes first, the
  // room's line second. Both use the middle font, and with no stock message the large one stays
  // unused.
  ASSERT_EQ(middle.size(), 2u);
  EXPECT_EQ(middle[0].text, u"Ahab");
  EXPECT_FLOAT_EQ(middle[0].x, 70);
  EXPECT_FLOAT_EQ(middle[0].y, Height() - 32);
  EXPECT_EQ(middle[1].text, u"Dunmere 欢乐场 - 5桌 0ms");
  EXPECT_FLOAT_EQ(middle[1].x, 90);
  EXPECT_FLOAT_EQ(middle[1].y, 10);
  EXPECT_TRUE(large.empty());
}

// The kind picks the wording around the same number: 0 gives the stock, 3 the other counter and 1
// a success message with the stock in brackets. Without the right the message is still accepted,
// but it leaves the text empty.
TEST_F(TableHudTest, TheStockLineNeedsTheStockRight) {
  struct Case {
    DWORD rights;
    BYTE kind;
    std::u16string text;
  } cases[] = {{kUserRightStock, 0, u"当前库存:12345"},
               {kUserRightStock, 3, u"当前抽水:12345"},
               {kUserRightStock, 1, u"操作成功(当前库存:12345)"},
               {0, 0, u""}};
  for (const Case& c : cases) {
    Seat(c.rights);
    ASSERT_TRUE(Stock(c.kind, 12345));
    EXPECT_EQ(game->StockText(), c.text);
    // No frame is run before this, so the line must come straight from the game's text and not
    // from something the HUD update prepared.
    hud.RenderTexts(*game, hge_, 1, 1);
    if (c.text.empty()) {
      EXPECT_TRUE(large.empty());
      continue;
    }
    ASSERT_EQ(large.size(), 1u);
    EXPECT_EQ(large[0].text, c.text);
    EXPECT_FLOAT_EQ(large[0].x, 0);
    EXPECT_FLOAT_EQ(large[0].y, Height() - 20);  // its bottom on the window's bottom edge
  }
}

TEST_F(TableHudTest, TheOffSeasonLastsItsLength) {
  Seat(0, 60000);
  EXPECT_TRUE(game->OffSeason());
  EXPECT_EQ(game->OffSeasonEnd(), 61000u);
  // The end is exclusive: the length of 60000 counted from 1000 gives 61000, the last millisecond
  // inside is 60999, and at 61000 the season is open.
  game->SetNow(60999);
  EXPECT_TRUE(game->OffSeason());
  game->SetNow(61000);
  EXPECT_FALSE(game->OffSeason());
}

TEST_F(TableHudTest, TheSystemCursorShowsOnlyOverTheTitleBarAndTheWindows) {
  Seat(0);
  Step();
  EXPECT_TRUE(hge_->State_GetFlag(HGE_HIDEMOUSE));
  Step({}, true);
  EXPECT_FALSE(hge_->State_GetFlag(HGE_HIDEMOUSE));
  FrameInput f8;
  f8.f8Pressed = true;
  // F8 and F4 act as toggles, so the second F8 closes the help and the cursor is hidden again. The
  // later F4 step therefore starts with no window open, and the sound settings alone must bring
  // the cursor back.
  Step(f8);
  ASSERT_TRUE(game->HelpShown());
  EXPECT_FALSE(hge_->State_GetFlag(HGE_HIDEMOUSE));
  Step(f8);
  EXPECT_TRUE(hge_->State_GetFlag(HGE_HIDEMOUSE));
  FrameInput f4;
  f4.f4Pressed = true;
  Step(f4);
  ASSERT_TRUE(game->SoundSettingShown());
  EXPECT_FALSE(hge_->State_GetFlag(HGE_HIDEMOUSE));
}

TEST_F(TableHudTest, TheChairTipShowsThreeSecondsOnceTheHelpIsClosed) {
  Seat(0);
  FrameInput f8;
  f8.f8Pressed = true;
  Step(f8);
  ASSERT_TRUE(game->HelpShown());
  EXPECT_EQ(game->ChairTip().start, 0u);  // waits behind the help
  Step(f8);
  const DWORD shown = game->ChairTip().start;
  // The step has already moved the clock on, so the frame that closed the help and started the tip
  // ran 33 ms earlier.
  EXPECT_EQ(shown, now - 33);
  while (now - shown <= 3000) Step();
  // The last frame in the loop ran 90 x 33 = 2970 ms after the start, within the three seconds.
  // The next one runs at 3003 ms and ends the tip.
  EXPECT_TRUE(game->ChairTip().pending);
  Step();
  EXPECT_FALSE(game->ChairTip().pending);
}

}  // namespace
