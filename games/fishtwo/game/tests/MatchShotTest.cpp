// The award panel and the rank panel on a real offscreen window over generated data: no
// panel before the notice, both once the notice and the match list came, only the rank
// panel after the sign-up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "FontSprite.h"
#include "GameLinkRecords.h"
#include "GameManager.h"
#include "MatchHud.h"
#include "TableShot.h"

namespace {

struct MatchGame : TableShotGame {
  MatchHud hud;
  bool hudLoaded = false, opened = false, signedUp = false;
  int steps = 0;

  void Seat() {
    MakeTable();
    tagServerAttribute attribute = OwnAttribute();
    attribute.wServerWord3 = kServerTypeMatch;
    SendAttribute(attribute);
    game->OnLoaded();
  }
  void Notice() {
    // The list first: the open panel keeps the one it has.
    std::vector<BYTE> list(2 + 74, 0);
    list[0] = 1;
    game->OnEventGameMessage(200, 411, list.data(), static_cast<WORD>(list.size()));
    std::vector<BYTE> notice(458, 0);
    const INT gold = 300;
    std::memcpy(&notice[256], &gold, 4);
    opened = game->OnEventGameMessage(100, 405, notice.data(), static_cast<WORD>(notice.size())) &&
             game->Match().IsOpen();
  }
  bool OnFrame(float) override {
    if (steps == 0) {
      Seat();
      game->Match().LoadResources(*cache, CreateSystemFont({"simhei.ttf", "simsun.ttc"}, 24));
      hudLoaded = hud.LoadResources(*cache, nullptr);
    }
    if (steps == 4) Notice();
    // Rest on the sign-up button, then press it.
    const bool held = steps == 10;
    if (steps >= 9) game->Match().Update(650 * context.sx, 700 * context.sy, held, context.sx, context.sy);
    if (steps == 10) signedUp = !game->Match().IsOpen();
    const char* names[] = {"before.bmp", "panel.bmp", "signed.bmp"};
    if (steps == 3 || steps == 8 || steps == 12)
      Shoot(names[steps == 3 ? 0 : steps == 8 ? 1 : 2]);
    return ++steps > 13;
  }
  void Render(float sx, float sy) override {
    if (!game) return;
    game->Match().Render(sx, sy);
    hud.Render(game->MatchHudView(), 1601 * sx, 900 * sy, sx, sy);
  }
};

using MatchShot = TableShot;

TEST_F(MatchShot, TheNoticeOpensThePanelAndTheSignUpTakesItAway) {
  MatchGame game;
  ASSERT_NO_FATAL_FAILURE(RunOver("match", game));
  ASSERT_TRUE(game.hudLoaded);
  ASSERT_TRUE(game.opened);
  ASSERT_TRUE(game.signedUp);
  const Bitmap before = Shot("before.bmp"), panel = Shot("panel.bmp"), signedUp = Shot("signed.bmp");
  ASSERT_NO_FATAL_FAILURE(ScaleBy(panel));
  // The award background and the sign-up button; the rank panel at the top right.
  const int awardX = static_cast<int>(800 * sx), awardY = static_cast<int>(190 * sy);
  const int signX = static_cast<int>(650 * sx), signY = static_cast<int>(700 * sy);
  const int rankX = static_cast<int>((1601 - 64 - 5) * sx), rankY = static_cast<int>(40 * sy);
  EXPECT_EQ(before.Lit(awardX, awardY, 6), 0);
  EXPECT_EQ(before.Lit(signX, signY, 6), 0);
  EXPECT_EQ(before.Lit(rankX, rankY, 6), 0);
  EXPECT_GT(panel.Lit(awardX, awardY, 6), 0);
  EXPECT_GT(panel.Lit(signX, signY, 6), 0);
  EXPECT_GT(panel.Lit(rankX, rankY, 6), 0);
  EXPECT_EQ(signedUp.Lit(awardX, awardY, 6), 0);
  EXPECT_EQ(signedUp.Lit(signX, signY, 6), 0);
  EXPECT_GT(signedUp.Lit(rankX, rankY, 6), 0);
}

}  // namespace
