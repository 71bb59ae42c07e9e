// The HUD on a real offscreen window over generated data: the room's top line, the stock
// line at the bottom left, the closing banner across the middle and only the own cannon
// while the season is off, and the centre cursor tip with the mouse off the window.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "FontSprite.h"
#include "GameLinkRecords.h"
#include "GameManager.h"
#include "TableShot.h"
#include "TableHud.h"
#include "clock.h"

namespace {

// The own user at chair 7 with the stock right, another at chair 3, and a 60 s
// off-season: shot 1 in it, shot 2 once a new configuration has ended it.
struct HudGame : TableShotGame {
  TableHud hud;
  bool loaded = false, fonts = false;
  int steps = 0;

  void Seat() {
    MakeTable();
    tagServerAttribute attribute = OwnAttribute();
    attribute.dwUserRight = kUserRightStock;
    std::memcpy(attribute.szServerName, u"Sea(Gold)", 10 * sizeof(WCHAR));
    SendAttribute(attribute);
    tagUserInfo user{};
    user.dwUserID = 55;
    user.wChairID = 7;
    user.cbUserStatus = US_SIT;
    std::memcpy(user.szNickName, u"Ahab", 5 * sizeof(WCHAR));
    Enter(user);
    user.dwUserID = 56;
    user.wChairID = 3;
    Enter(user);
    loaded = game->LoadCannons(cache.get(), nullptr) && game->LoadBingo(cache.get());
    game->OnLoaded();
    game->SetNow(GetTickCount());
    Configure(60000);
    CMD_S_StockInfo stock{0, 1234567};
    game->OnEventGameMessage(200, 110, &stock, sizeof stock);
  }
  void Enter(const tagUserInfo& user) {
    std::vector<BYTE> enter(256);
    enter.resize(WriteUserEnter(user, enter.data(), 256));
    game->Kernel().OnProcessMessage(IPC_MAIN_USER, IPC_SUB_USER_COME, enter.data(), static_cast<WORD>(enter.size()),
                                    nullptr);
  }
  void Configure(DWORD offSeasonMs) {
    FishTwoConfig config{};
    config.minMultiple = 1;
    config.maxMultiple = 100;
    config.offSeasonMs = offSeasonMs;
    game->OnEventGameMessage(200, 100, &config, sizeof config);
  }
  bool OnFrame(float) override {
    if (steps == 0) {
      Seat();
      const std::string font = FindFontFile({"DejaVuSans.ttf"});
      fonts = !font.empty();
      loaded = hud.Load(*cache, CreateTypeFont(font.c_str(), 18), CreateTypeFont(font.c_str(), 50)) && loaded;
    }
    game->SetNow(GetTickCount());
    if (steps == 5) Configure(0);
    game->UpdateSeats(1.0f / 30);
    hud.Update(*game, context.hge, 1.0f / 30, false);
    if (steps == 4 || steps == 9)
      Shoot(steps == 4 ? "season.bmp" : "open.bmp");
    return ++steps > 10;
  }
  void Render(float sx, float sy) override {
    if (!game) return;
    game->Cannons().Render(sx, sy, game->Flipped());
    hud.RenderTexts(*game, context.hge, sx, sy);
    hud.RenderCursor(*game, context.hge, sx, sy);
  }
  void DropViews() override { hud = TableHud{}; }
};

using HudShot = TableShot;

TEST_F(HudShot, TopAndStockLinesBannerAndCursorTip) {
  HudGame game;
  ASSERT_NO_FATAL_FAILURE(RunOver("hud", game));
  ASSERT_TRUE(game.loaded);
  const Bitmap season = Shot("season.bmp"), open = Shot("open.bmp");
  ASSERT_NO_FATAL_FAILURE(ScaleBy(season));
  const int w = static_cast<int>(season.width), h = static_cast<int>(season.height);
  // The banner's first letter left of the middle, only while the season is off.
  EXPECT_GT(season.Lit(w / 2 - 360, h / 2, 8), 0);
  EXPECT_EQ(open.Lit(w / 2 - 360, h / 2, 8), 0);
  // Chair 3's cannon on the right only once the season is open; the own one on the left in both.
  const SeatPoint other = SeatLayout()[3].pivot, own = SeatLayout()[7].pivot;
  EXPECT_EQ(season.Lit(static_cast<int>(other.x * sx), static_cast<int>(other.y * sy), 6), 0);
  EXPECT_GT(open.Lit(static_cast<int>(other.x * sx), static_cast<int>(other.y * sy), 6), 0);
  EXPECT_GT(season.Lit(static_cast<int>(own.x * sx), static_cast<int>(own.y * sy), 6), 0);
  // The cursor tip in the middle with the mouse off the window.
  EXPECT_GT(open.Lit(static_cast<int>(800 * sx), static_cast<int>(450 * sy), 8), 0);
  if (!game.fonts) GTEST_SKIP() << "no font to write the lines with";
  // The top line right of (90, 10); the stock line's digits along the bottom edge.
  int top = 0, stock = 0;
  for (int x = static_cast<int>(100 * sx); x < static_cast<int>(300 * sx); x += 10)
    top += open.Lit(x, static_cast<int>(19 * sy), 5);
  for (int x = 150; x < 420; x += 10) stock += open.Lit(x, h - 25, 12);
  EXPECT_GT(top, 0);
  EXPECT_GT(stock, 0);
  EXPECT_EQ(open.Lit(w / 2, static_cast<int>(19 * sy), 5), 0);
}

}  // namespace
