// What a catch shows beyond the fish, through the game: the shake, the whole-screen
// display, the ice frame, the named emitters and sounds by kind; the hit flash of each
// class; the emitters the dish fish and the kings carry; the shaken, turned view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "GameManager.h"
#include "LookFakes.h"
#include "TableEffects.h"
#include "TableFishLooks.h"

namespace {

constexpr float kPi = 3.14159265f;

// Runs catches through the real game: sounds and bursts are recorded as text in call order, while
// the shake and the ice are read back from the game afterwards.
TEST(TableCatchShows, ShakeWholeScreenIceAndSoundsByKind) {
  struct Row {
    int kind;
    int shake;  // 0: none
    bool ice;
    std::vector<std::string> calls;
  } rows[] = {
      {5, 0, false, {"effect 2", "fish 5"}},
      {25, 0, false, {"effect 2", "fish 25", "effect 4"}},
      {33, 0, false, {"effect 2", "fish 33"}},
      {18, 25, false, {"effect 2", "fish 18", "emitter 一网打尽爆炸", "effect 4"}},
      {21, 25, true, {"effect 2", "fish 21", "emitter 定海", "effect 4"}},
      {23, 50, false, {"effect 2", "fish 23", "screen 6", "emitter 海啸来袭爆炸", "effect 4"}},
      {41, 25, false, {"effect 2", "fish 41", "emitter 鱼雷爆炸", "effect 4"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    // A new game for each row, so that a shake or ice frame from one kind cannot carry over to the
    // next.
    GameManager game;
    std::vector<std::string> calls;
    CatchServices s;
    s.playEffect = [&](int i) { calls.push_back("effect " + std::to_string(i)); };
    s.playFishSound = [&](int k) { calls.push_back("fish " + std::to_string(k)); };
    s.burst = [&](const char* name, float, float) {
      calls.push_back(std::string("emitter ") + name);
      return true;
    };
    FakePictures pictures;
    LookSource source = pictures.Source();
    // Adds the game's own services to the three recorders set above. The rows expect the
    // recorders' lines, so this call has to leave them in place.
    BindGameEffects(s, game, source.sprite);
    // The bound function is kept in a copy and called from the wrapper. Calling s.wholeScreen in
    // there instead would call the wrapper itself without end.
    auto screen = s.wholeScreen;
    s.wholeScreen = [&, screen](int chair) {
      calls.push_back("screen " + std::to_string(chair));
      screen(chair);
    };
    FishRoster roster;
    Swim(roster, 9, r.kind, 400, 300);
    TableFishLooks looks;
    looks.Bind(nullptr, s);
    looks.SetSource(source);
    // The look is made from the roster here; the catch below needs it, as it is what turns into
    // the dying fish.
    looks.Update(roster, 0.02f);
    looks.OnCatch(roster.Find(9), 9, 6, 250, false);
    EXPECT_EQ(calls, r.calls);
    EXPECT_EQ(game.Shake().Active(), r.shake != 0);
    // The length reads 25 even for kinds that do not shake, so it is Active that tells whether a
    // shake was started.
    EXPECT_EQ(game.Shake().Length(), r.shake == 50 ? 50 : 25);
    EXPECT_EQ(game.CatchEffects().SpriteCount(), r.ice ? 1u : 0u);
    if (r.ice) {
      // Either of the two ice pictures will do; the test does not depend on which one is chosen.
      const bool framed = pictures.Asked("spr_ice_frame0") || pictures.Asked("spr_ice_frame1");
      EXPECT_TRUE(framed);
    }
  }
}

// A shake of 25 shows an offset on 24 frames. Forty frames are run so that its end is seen as
// well.
TEST(TableCatchShows, TheShakeStepsWithTheFrameAndStops) {
  GameManager game;
  ASSERT_TRUE(game.Initialize(u"Dunmere"));
  game.OnLoaded();
  game.StartScreenShake(25);
  DWORD now = 1000;
  int shaken = 0;
  for (int step = 0; step < 40; ++step, now += 33) {
    game.OnFrame(now, 1.0f / 30);
    const float x = game.Shake().X(), y = game.Shake().Y();
    // Still frames are skipped. On a shaken one both axes must be off by 10 to 15 units, in either
    // direction.
    if (x == 0 && y == 0) continue;
    ++shaken;
    EXPECT_GE(std::fabs(x), 10);
    EXPECT_LE(std::fabs(x), 15);
    EXPECT_GE(std::fabs(y), 10);
    EXPECT_LE(std::fabs(y), 15);
  }
  EXPECT_EQ(shaken, 24);
  EXPECT_FALSE(game.Shake().Active());
}

// The order of the two steps shows in the numbers: shaking first gives 1601 - (400 + 12) = 1189
// and 900 - (300 - 11) = 611. Turning first and then adding the shake would give 1213 and 589, so
// the picture would shake the opposite way.
TEST(TableView, TheShakeMovesTheFishBeforeTheViewTurns) {
  const PathPoint p{400, 300, 0.5f};
  const PathPoint plain = ShownPoint(p, 12, -11, false, 1601, 900);
  EXPECT_FLOAT_EQ(plain.x, 412);
  EXPECT_FLOAT_EQ(plain.y, 289);
  EXPECT_FLOAT_EQ(plain.direction, 0.5f);
  const PathPoint turned = ShownPoint(p, 12, -11, true, 1601, 900);
  EXPECT_FLOAT_EQ(turned.x, 1601 - 412);
  EXPECT_FLOAT_EQ(turned.y, 900 - 289);
  EXPECT_FLOAT_EQ(turned.direction, 0.5f - kPi);
}

// The flash is still red 0.05 s after its start and gone by 0.11 s. UpdateHitFlash writes the
// colour, so it is called after each Update that moves the time on.
TEST(FishFlash, EachClassTintsItsOwnPicture) {
  const std::uint32_t red = HitFlash::kRed, white = HitFlash::kWhite;
  FakePictures pictures;
  LookSource source = pictures.Source();
  // The plain fish's body, the king's dish (not its body), the dish fish's dishes.
  struct Row {
    // For kind 20 flashes is false, and the row checks just that its live animation stays white.
    int kind;
    bool flashes;
    bool bodyStaysWhite;  // the live animation is not the tinted picture
  } rows[] = {{3, true, false}, {31, true, true}, {25, true, false}, {20, false, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    auto look = FishLook::Make(r.kind, 1, 0, 0, source);
    ASSERT_NE(look, nullptr);
    // Each look draws on its own copy of the picture.
    hgeAnimation* tinted = r.kind == 31 ? dynamic_cast<KingLook*>(look.get())->Under() : look->Live();
    // For the king, tinted is the dish under the fish, reached through KingLook; for the other
    // kinds it is the live animation itself.
    look->StartHitFlash();
    look->Update(0.05f);
    look->UpdateHitFlash();
    ASSERT_NE(tinted, nullptr);
    if (r.flashes) {
      EXPECT_EQ(tinted->GetColor(), red);
    }
    if (r.bodyStaysWhite) {
      EXPECT_EQ(look->Live()->GetColor(), white);
    }
    look->Update(0.06f);
    look->UpdateHitFlash();
    if (r.flashes) {
      EXPECT_EQ(tinted->GetColor(), white);
      EXPECT_FALSE(look->HitFlashOn());
    }
  }
  // The sprite-list fish tints the cache's frame it shows at each drawing.
  auto cs = FishLook::Make(41, 1, 0, 0, source);
  // This sprite belongs to the cache and is shared by all fish showing the frame, so a tint left
  // on it would colour them too. That is why each fish must set the colour anew before it draws.
  hgeSprite* frame = pictures.sprites["fish_cs_1"].get();
  ASSERT_NE(frame, nullptr);
  cs->StartHitFlash();
  cs->Update(0.02f);
  cs->UpdateHitFlash();
  EXPECT_EQ(frame->GetColor(), red);
  // The first update started the clock, so 0.02 s have passed since, less than the 1/35 s a frame
  // lasts.
  cs->Update(0.02f);  // still frame 0
  auto other = FishLook::Make(41, 1, 0, 0, source);
  other->Update(0.02f);
  other->UpdateHitFlash();  // another fish on the same frame is drawn white
  EXPECT_EQ(frame->GetColor(), white);
}

// Both fish are of the same kind, so the flash has to be found by id and not through anything the
// kind shares.
TEST(FishFlash, AnOwnBulletsHitFlashesTheFishItTouches) {
  FakePictures pictures;
  FishRoster roster;
  Swim(roster, 9, 3, 400, 300);
  Swim(roster, 10, 3, 800, 300);
  TableFishLooks looks;
  looks.SetSource(pictures.Source());
  looks.Update(roster, 0.02f);
  looks.StartHitFlash(9);
  looks.StartHitFlash(77);  // gone: nothing
  EXPECT_TRUE(looks.Find(9)->HitFlashOn());
  EXPECT_FALSE(looks.Find(10)->HitFlashOn());
}

// One Update both attaches a new fish's emitters and places them. The whirlpool offsets of 105 and
// 58 are 120 x cos and 120 x sin of a heading of about 0.5 radians, with the middle one on the
// fish itself.
TEST(FishEmitters, TheDishFishAndTheKingsCarryTheirs) {
  struct Row {
    int kind;
    std::vector<std::string> calls;
  } rows[] = {
      // Three whirlpools along the row of dishes, 120 apart along the heading.
      {25,
       {"attach Whirlpool 0.70", "attach Whirlpool 0.70", "attach Whirlpool 0.70", "place 1 505 358 0.550 keep",
        "place 2 400 300 0.550 keep", "place 3 295 242 0.550 keep"}},
      {28, {}},  // the diamond carries none
      {33, {"attach Explosion2 0.60", "place 1 400 300 0.549 keep"}},
      {5, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    std::vector<std::string> calls;
    // Handles are numbered from 1 in the order of attaching, so the place lines show which emitter
    // got which point.
    int next = 0;
    CatchServices services;
    services.attachEmitter = [&](const char* name, float scale) {
      char line[64];
      std::snprintf(line, sizeof line, "attach %s %.2f", name, scale);
      calls.push_back(line);
      return ++next;
    };
    // An angle that is not a number means the emitter keeps its own direction; it is recorded as
    // keep. Rounding the numbers in the text spares the comparison tiny float differences.
    services.placeEmitter = [&](int handle, float x, float y, float z, float degrees, bool) {
      char line[96];
      std::snprintf(line, sizeof line, "place %d %.0f %.0f %.3f %s", handle, x, y, z, std::isnan(degrees) ? "keep" : "turn");
      calls.push_back(line);
    };
    FakePictures pictures;
    FishRoster roster;
    Swim(roster, 9, r.kind, 400, 300);
    TableFishLooks looks;
    looks.Bind(nullptr, services);
    looks.SetSource(pictures.Source());
    // Scale 1 and no turn, so the recorded places are plain table units.
    looks.SetView(1, 1, false);
    looks.Update(roster, 0.02f);
    EXPECT_EQ(calls, r.calls);
  }
}

}  // namespace
