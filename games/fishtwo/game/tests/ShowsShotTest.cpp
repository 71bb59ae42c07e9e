// The table's shows on a real offscreen window over generated data, fed by the server's
// messages: a system message scrolls in along the top edge, chair 5's lock runs its
// dotted line to the fish it locked; a freeze catch starts the freeze stunts and the
// freeze end stops them; a king's group throws its lightning.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "GameManager.h"
#include "TableShot.h"

namespace {

template <typename T>
bool Feed(GameManager& game, WORD sub, const T& record) {
  T copy = record;
  return game.OnEventGameMessage(200, sub, &copy, sizeof copy);
}

struct ShowsGame : TableShotGame {
  bool fed = false;
  std::size_t freezeStarted = 99, freezeLeft = 99, lightning = 0;
  int steps = 0;

  void Feed() {
    MakeTable();
    game->OnLoaded();
    game->LoadShows(context.hge, cache.get(), context.dataPrefix);
    CMD_S_FishCircle circle{};
    circle.centreX = 800;
    circle.centreY = 450;
    circle.count = 4;
    const INT kinds[] = {1, 21, 33, 2};
    for (INT i = 0; i < 4; ++i) {
      circle.kinds[i] = kinds[i];
      circle.ids[i] = 90 + static_cast<DWORD>(i);
    }
    fed = ::Feed(*game, 113, circle);
    for (DWORD id : {90u, 91u, 92u, 93u}) {
      FishPath& path = game->Fish().Find(id)->GetPath();
      path.assign(400, path.front());
    }
    CMD_S_UserFire fire{};
    fire.chair = 5;
    fire.lockFishID = 90;
    fed = fed && ::Feed(*game, 102, fire);
    const std::u16string text = u"系统消息 tables close at midnight";
    game->OnSystemMessage(text.c_str(), static_cast<WORD>(text.size()), 0);
    CMD_S_CatchFish freeze{};
    freeze.chair = 2;
    freeze.fishID = 91;
    freeze.kind = 21;
    freeze.score = 100;
    fed = fed && ::Feed(*game, 111, freeze);
    freezeStarted = game->Shows().Stunts().FreezeEffects();
    // A king's group: its lightning to the fish it takes once its (zero) delay is over.
    std::vector<BYTE> group(34 + 8, 0);
    const WORD chair = 1;
    const DWORD king = 92, n = 1, taken = 93;
    std::memcpy(&group[0], &chair, 2);
    std::memcpy(&group[2], &king, 4);
    std::memcpy(&group[26], &n, 4);
    std::memcpy(&group[34], &taken, 4);
    fed = fed && game->OnEventGameMessage(200, 107, group.data(), static_cast<WORD>(group.size()));
  }
  bool OnFrame(float step) override {
    if (steps == 0) Feed();
    if (steps == 2) {
      fed = fed && game->OnEventGameMessage(200, 105, nullptr, 0);
      freezeLeft = game->Shows().Stunts().FreezeEffects();
      lightning = game->CatchEffects().LightningCount();
    }
    game->OnFrame(1000 + 33 * static_cast<DWORD>(steps), step);
    if (steps == 40) Shoot("shows.bmp");
    return ++steps > 41;
  }
  void Render(float sx, float sy) override {
    if (!game) return;
    game->Shows().RenderLocks(0, 0, sx, sy, false);
    game->Shows().RenderNotices(sx, sy);
  }
};

using ShowsShot = TableShot;

TEST_F(ShowsShot, TheNoticeBarScrollsInAndALockDrawsItsLine) {
  ShowsGame game;
  ASSERT_NO_FATAL_FAILURE(RunOver("shows", game));
  ASSERT_TRUE(game.fed);
  EXPECT_EQ(game.freezeStarted, 2u);
  EXPECT_EQ(game.freezeLeft, 0u);
  EXPECT_GE(game.lightning, 1u);
  const Bitmap shot = Shot("shows.bmp");
  ASSERT_NO_FATAL_FAILURE(ScaleBy(shot));
  auto lit = [&](float x, float y, int r) { return shot.Lit(static_cast<int>(x * sx), static_cast<int>(y * sy), r); };
  // The bar: 41 steps of 5 pixels in from the right edge, on the top line only.
  EXPECT_GT(lit(1601 - 41 * 5 + 60, 17, 14), 0);
  EXPECT_EQ(lit(700, 17, 14), 0);
  // Chair 5's line from its origin (780, 801) to the fish at (800, 450): the dots every
  // 64 window pixels, the badge near (720, 701); nothing beside the line.
  const float length = std::hypot(20.0f * sx, 351.0f * sy);
  ASSERT_GT(length, 3 * 64.0f);
  for (int k = 1; k <= 3; ++k) {
    const float f = 64.0f * static_cast<float>(k) / length;
    EXPECT_GT(lit(780 + 20 * f, 801 - 351 * f, 5), 0) << k;
    EXPECT_EQ(lit(780 + 20 * f + 60, 801 - 351 * f, 5), 0) << k;
  }
  EXPECT_GT(lit(800, 450, 5), 0);
  EXPECT_GT(lit(720, 701, 5), 0);
  EXPECT_EQ(lit(1200, 450, 10), 0);
  EXPECT_EQ(lit(300, 300, 10), 0);
}

}  // namespace
