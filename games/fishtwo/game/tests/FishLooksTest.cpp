// Fish game two's fish as seen: classes and pictures by kind, the popup of eight chairs,
// the frame clock of the sprite-list fish, the drawing order and what a catch plays.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BossDeathEffects.h"
#include "FishFrameClock.h"
#include "FishLooks.h"
#include "FishRoster.h"
#include "FishTwoLook.h"
#include "LookFakes.h"
#include "SeatScorePopup.h"
#include "TableFishLooks.h"
#include "hgeAnimation.h"
#include "hgeSprite.h"

namespace {

constexpr float kPi = 3.14159265f;

// Checks the lookups by kind, before any picture is loaded. In these rows a picture number is the
// kind plus one, and 0 marks the classes whose pictures are named in another way.
TEST(FishKinds, ClassPictureAndDepthByKind) {
  struct Row {
    int kind;
    FishClass cls;
    int picture;
    // A larger depth lies farther back and is drawn earlier. Kind 22 swims at 0.55 but dies at
    // 0.401, in front of the swimming fish.
    float live, death, scale;
  } rows[] = {
      {0, FishClass::Plain, 1, 0.55f, 0.55f, 1},     {12, FishClass::Plain, 13, 0.55f, 0.55f, 1},
      {18, FishClass::Plain, 19, 0.549f, 0.549f, 1}, {20, FishClass::Zephrin, 21, 0.55f, 0.55f, 1},
      {22, FishClass::Plain, 23, 0.55f, 0.401f, 1},  {23, FishClass::Fish24, 24, 0.55f, 0.55f, 1},
      {24, FishClass::San, 0, 0.55f, 0.55f, 1},      {29, FishClass::Si, 0, 0.55f, 0.55f, 1},
      {30, FishClass::King, 0, 0.55f, 0.55f, 1},     {39, FishClass::King, 0, 0.55f, 0.55f, 1},
      {40, FishClass::Plain, 41, 0.55f, 0.55f, 1.2f}, {41, FishClass::CS, 0, 0.55f, 0.55f, 1},
      {42, FishClass::CS, 0, 0.55f, 0.55f, 1},       {43, FishClass::Plain, 44, 0.55f, 0.55f, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    EXPECT_EQ(FishClassOfKind(r.kind), r.cls);
    EXPECT_EQ(FishPictureOfKind(r.kind), r.picture);
    EXPECT_FLOAT_EQ(FishDepthsOfKind(r.kind, false).live, r.live);
    EXPECT_FLOAT_EQ(FishDepthsOfKind(r.kind, false).death, r.death);
    EXPECT_FLOAT_EQ(FishDrawScaleOfKind(r.kind), r.scale);
  }
  // With the second argument true, kind 12 moves from 0.55 to 0.548, which puts it in front of the
  // emitter it carries at 0.549.
  EXPECT_FLOAT_EQ(FishDepthsOfKind(12, true).live, 0.548f);
  EXPECT_STREQ(FishFramesOfKind(41).pattern, "fish_cs_%d");
  // The frames are numbered from 1, so 35 of them run from fish_cs_1 to fish_cs_35.
  EXPECT_EQ(FishFramesOfKind(41).count, 35);
  EXPECT_EQ(FishFramesOfKind(42).count, 40);
  // Kinds that are not drawn from a list of sprites have a count of 0.
  EXPECT_EQ(FishFramesOfKind(40).count, 0);
  EXPECT_STREQ(BossAnimationOfKind(23), "bomb_die_golden76");
  EXPECT_STREQ(BossAnimationOfKind(42), "shouxing_die_blue58");
  // Kind 41 has no boss animation although it shares its class with 42: the kind decides this, not
  // the class.
  EXPECT_EQ(BossAnimationOfKind(41), nullptr);
}

// Makes a look of each class and checks which pictures it asked for, and the depth it ends up with
// once the pictures are there.
TEST(FishKinds, FactoryCopiesThePicturesOfTheClass) {
  struct Row {
    int kind;
    // For kind 35, style 1 picks dish1 and the other styles tried, 0 and 7, fall back to halo.
    // Kind 27 has its own dish whatever the style.
    std::uint32_t dish;
    std::vector<std::string> names;
    float depth;
  } rows[] = {
      {0, 0, {"fish1", "fish1_die"}, 0.55f},
      {18, 0, {"fish19", "fish19_die"}, 0.549f},
      {40, 0, {"fish41", "fish41_die"}, 0.55f},
      {43, 0, {"fish44", "fish44_die"}, 0.55f},
      {20, 0, {"fish21", "fish21_die", "score_num"}, 0.55f},
      {35, 1, {"fish6", "fish6_die", "dish1", "dish1_die"}, 0.548f},
      {35, 0, {"fish6", "fish6_die", "halo", "halo_die"}, 0.548f},
      {35, 7, {"fish6", "fish6_die", "halo", "halo_die"}, 0.548f},
      {27, 0, {"dish", "dish_die", "fish6", "fish6_die"}, 0.548f},
      {41, 0, {"fish_cs_1", "fish_cs_35", "score_num"}, 0.547f},
      {42, 0, {"fish_sx_1", "fish_sx_40", "score_num"}, 0.547f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    // The fake remembers each name it was asked for, so a fresh one per row keeps earlier rows out
    // of the check.
    FakePictures pictures;
    auto look = FishLook::Make(r.kind, 10, r.dish, 40, pictures.Source());
    ASSERT_NE(look, nullptr);
    for (const std::string& name : r.names) EXPECT_TRUE(pictures.Asked(name)) << name;
    EXPECT_FALSE(pictures.Asked("dish2"));
    EXPECT_FLOAT_EQ(look->GetDepth(), r.depth);
  }
  FakePictures pictures;
  // 43 is the last kind; beyond it the factory returns null, which callers have to expect.
  EXPECT_EQ(FishLook::Make(44, 1, 0, 0, pictures.Source()), nullptr);
  // Without pictures a look is still made, but it keeps the 0.55 of its kind instead of moving up
  // to the 0.547 it has with its frames.
  EXPECT_FLOAT_EQ(FishLook::Make(41, 1, 0, 0, LookSource{})->GetDepth(), 0.55f);  // no frames
  EXPECT_FLOAT_EQ(FishLook::Make(22, 1, 0, 0, pictures.Source())->Death()->GetDepth(), 0.401f);
}

// The picture under the king follows from the style and the state: the base name is dish1 or halo,
// and StartDying switches to the same name with _die added.
TEST(FishKinds, KingShowsItsDishWhileSwimmingAndItsHaloWhileDying) {
  for (std::uint32_t style : {0u, 1u}) {
    FakePictures pictures;
    auto look = FishLook::Make(31, 1, style, 0, pictures.Source());
    auto* king = dynamic_cast<KingLook*>(look.get());
    ASSERT_NE(king, nullptr);
    const std::string dish = style == 1 ? "dish1" : "halo";
    EXPECT_EQ(king->UnderName(), dish);
    EXPECT_NE(king->Under(), nullptr);
    king->StartDying();
    EXPECT_EQ(king->UnderName(), dish + "_die");
    EXPECT_NE(king->Under(), nullptr);
  }
}

// A frame lasts 1/35 s, about 0.0286 s. The time of the first update is dropped, however long, so
// a new fish begins at frame 0.
TEST(FishFrames, FirstUpdateShowsFrameZeroThenOnePer35thSecond) {
  FishFrameClock clock(35);
  clock.Update(0.5f);  // the start
  EXPECT_EQ(clock.Frame(), 0u);
  clock.Update(0.02f);
  EXPECT_EQ(clock.Frame(), 0u);
  clock.Update(0.01f);  // 0.03 s: one step, the rest kept
  EXPECT_EQ(clock.Frame(), 1u);
  // The 0.0014 s left over from the last step counts: 0.0014 + 0.0275 is just over one frame. If
  // the rest were thrown away, the clock would still be at frame 1 here.
  clock.Update(0.0275f);
  EXPECT_EQ(clock.Frame(), 2u);
  // From frame 2, 34 whole steps lead to 36, which wraps at 35 to frame 1; the half step is kept
  // as the rest.
  clock.Update(34.5f * FishFrameClock::kStep);  // wraps
  EXPECT_EQ(clock.Frame(), 1u);
  // A clock without frames must stay at 0 and not divide by its count.
  FishFrameClock none(0);
  none.Update(1);
  EXPECT_EQ(none.Frame(), 0u);
}

// The freeze stops the roster's movement along the path, but the frames are driven by the looks'
// own Update, which still gets the full time.
TEST(FishFrames, AFrozenFrameFishKeepsItsPointButItsFramesGoOn) {
  FakePictures pictures;
  FishRoster roster;
  Swim(roster, 7, 41, 300, 200);
  TableFishLooks looks;
  looks.SetSource(pictures.Source());
  PathPoint before, after;
  roster.Find(7)->GetPathPosition(before);
  for (int i = 0; i < 4; ++i) {
    roster.Update(1 / 30.f, true);
    looks.Update(roster, 1 / 30.f);
  }
  roster.Find(7)->GetPathPosition(after);
  EXPECT_EQ(after.x, before.x);
  auto* cs = dynamic_cast<FramesLook*>(looks.Find(7));
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(cs->FrameCount(), 35u);
  // The first of the four updates starts the clock and the other three add 0.1 s, which is 3.5
  // frames.
  EXPECT_EQ(cs->Frame(), 3u);  // 0.1 s after the start
  cs->StartDying();
  // Dying does not restart the clock: the half frame kept from before plus a little over two more
  // makes 5.5 frames, so frame 5 shows.
  cs->Update(2 * FishFrameClock::kStep + 0.001f);
  EXPECT_EQ(cs->Frame(), 5u);
}

// Each chair's digits face its own side of the table: the row's direction, the bounce and the
// rotation all depend on the chair, and a turned view turns all three by half a turn.
TEST(ScorePopup, EightChairsPlaceTheirDigitsTowardsTheirSide) {
  const float x = 800, y = 400, W = 1601, H = 900;
  // Ten frames of 20 x 30, one for each digit. The popup takes ownership of the animation.
  SeatScorePopup popup(std::make_unique<hgeAnimation>(0, 10, 10.0f, 0.0f, 0.0f, 20.0f, 30.0f));
  // One update: scale 0.8 x 0.47 (x 1.3), bounce step 1 (-50).
  const float hs = 0.8f * 0.47f * 1.3f, e = 20 * hs, b = -50 * hs;
  struct Row {
    int chair;
    bool flipped;
    // fx and fy place the first digit, the least significant one, and sx and sy lead on to the
    // next. In flipped rows the point is mirrored and the step and rotation are reversed, so chair
    // 0 then reads upright.
    float fx, fy, sx, sy, rotation;
  } rows[] = {
      {0, false, x - e, y + b, e, 0, kPi},       {1, false, x - e, y + b, e, 0, kPi},
      {2, false, x - e, y + b, e, 0, kPi},       {3, false, x - b, y - e, 0, e, -kPi / 2},
      {4, false, x + e, y - b, -e, 0, 0},        {5, false, x + e, y - b, -e, 0, 0},
      {6, false, x + e, y - b, -e, 0, 0},        {7, false, x + b, y + e, 0, -e, kPi / 2},
      {3, true, W - (x - b), H - (y - e), 0, -e, kPi / 2},
      {0, true, W - (x - e), H - (y + b), -e, 0, 0},
      {4, true, W - (x + e), H - (y - b), e, 0, kPi},
      {7, true, W - (x + b), H - (y + e), 0, e, -kPi / 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "chair " << r.chair << (r.flipped ? " flipped" : ""));
    popup.Start(r.chair, 123, x, y);
    // Start sets the chair, score and point, and Reset rewinds the animation, so each row is
    // measured after exactly one update. Without it the popup's scale and bounce would carry on
    // from the row before.
    popup.Reset();
    popup.Update(0.01f);
    auto places = popup.Places(0, 0, 1, 1, r.flipped, W, H);
    ASSERT_EQ(places.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(places[i].x, r.fx + i * r.sx, 1e-3);
      EXPECT_NEAR(places[i].y, r.fy + i * r.sy, 1e-3);
      EXPECT_FLOAT_EQ(places[i].rotation, r.rotation);
      EXPECT_EQ(places[i].digit, 3 - i);  // least significant first
    }
  }
  popup.Start(9, 5, x, y);  // a chair out of range is drawn as chair 0's
  popup.Reset();
  EXPECT_FLOAT_EQ(popup.Places(0, 0, 1, 1, false, W, H).at(0).rotation, kPi);
  popup.Start(2, 0, x, y);
  EXPECT_TRUE(popup.Places(0, 0, 1, 1, false, W, H).empty());  // no score, nothing shown
}

// Fish are drawn from the largest depth to the smallest, and those at the same depth keep the
// order in which they joined the roster, so overlapping fish do not flicker between frames.
TEST(FishDrawing, EqualDepthsKeepTheirOrderFarToNear) {
  FakePictures pictures;
  FishRoster roster;
  const int kinds[] = {41, 5, 18, 30, 6, 18, 7};
  for (std::uint32_t i = 0; i < 7; ++i) Swim(roster, 100 + i, kinds[i], 100.0f * i, 300);
  TableFishLooks drawn;
  drawn.SetSource(pictures.Source());
  drawn.Update(roster, 0.02f);
  // Ids 101, 104 and 106 lie at 0.55, 102 and 105 at 0.549, 103 at 0.548 and 100 at 0.547,
  // although 100 joined first.
  const std::vector<std::uint32_t> expected = {101, 104, 106, 102, 105, 103, 100};
  EXPECT_EQ(drawn.DrawOrder(), expected);
  // Repeated updates must not reorder fish of equal depth.
  for (int i = 0; i < 5; ++i) drawn.Update(roster, 0.02f);
  EXPECT_EQ(drawn.DrawOrder(), expected);
  roster.Remove(104);
  Swim(roster, 200, 1, 0, 0);
  drawn.Update(roster, 0.02f);
  // The new fish 200 has depth 0.55 and goes behind the last of that group, after 106 and before
  // 102; the others keep their places.
  EXPECT_EQ(drawn.DrawOrder(), (std::vector<std::uint32_t>{101, 106, 200, 102, 105, 103, 100}));
}

// What the catch services were asked, in order.
struct CatchRecorder {
  std::vector<std::string> calls;
  // The lambdas hold a pointer to this recorder, so it must outlive the looks they are bound to.
  // The emitter services for swimming fish stay unset.
  CatchServices Services() {
    CatchServices s;
    s.playEffect = [this](int i) { calls.push_back("effect " + std::to_string(i)); };
    s.playFishSound = [this](int k) { calls.push_back("fish " + std::to_string(k)); };
    s.burst = [this](const char* name, float, float) {
      calls.push_back(std::string("emitter ") + name);
      return true;
    };
    s.screenShake = [this](int n) { calls.push_back("shake " + std::to_string(n)); };
    s.wholeScreen = [this](int chair) { calls.push_back("screen " + std::to_string(chair)); };
    s.iceFrame = [this](float, float) { calls.push_back("ice"); };
    s.log = [this](const std::string& line) { calls.push_back(line); };
    return s;
  }
};

// Here the shake and the ice are recorded as well, so the rows fix their order among the sounds
// and bursts, which the test through the game cannot show.
TEST(FishCatch, EmittersShakeAndSoundsByKind) {
  struct Row {
    int kind;
    // A big catch opens with effect 8 in place of effect 2.
    bool big;
    // The whole list is compared, so an extra, missing or swapped call fails the row. Kind 23
    // begins with a log line because its boss animation cannot be played here, and the rest of the
    // catch goes on regardless.
    std::vector<std::string> calls;
  } rows[] = {
      {5, false, {"effect 2", "fish 5"}},
      {43, true, {"effect 8", "fish 43"}},
      {25, false, {"effect 2", "fish 25", "effect 4"}},
      {18, false, {"effect 2", "fish 18", "emitter 一网打尽爆炸", "shake 25", "effect 4"}},
      {19, false, {"effect 2", "fish 19", "emitter Star4", "emitter 一网打尽爆炸", "shake 25", "effect 4"}},
      {21, false, {"effect 2", "fish 21", "emitter 定海", "ice", "shake 25", "effect 4"}},
      {22, false, {"effect 2", "fish 22", "shake 25", "effect 4"}},
      {23, false, {"Boss death effect unavailable, fish=9 kind=23", "effect 2", "fish 23", "screen 6",
                   "emitter 海啸来袭爆炸", "shake 50", "effect 4"}},
      {33, false, {"effect 2", "fish 33"}},
      {41, false, {"effect 2", "fish 41", "emitter 鱼雷爆炸", "shake 25", "effect 4"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    FakePictures pictures;
    CatchRecorder recorder;
    FishRoster roster;
    Swim(roster, 9, r.kind, 400, 300);
    TableFishLooks looks;
    looks.Bind(nullptr, recorder.Services());
    looks.SetSource(pictures.Source());
    looks.Update(roster, 0.02f);
    // The arguments after the fish are its id, the chair, the score and whether the catch is big;
    // the chair comes back in the line screen 6.
    looks.OnCatch(roster.Find(9), 9, 6, 250, r.big);
    EXPECT_EQ(recorder.calls, r.calls);
    EXPECT_EQ(looks.Find(9), nullptr);  // it dies apart from the swimming fish
    EXPECT_EQ(looks.DyingCount(), 1u);
    EXPECT_TRUE(pictures.Asked("score_num"));
  }
}

// A caught fish lives on in the looks after it has left the roster, until its score popup has run
// out.
TEST(FishCatch, TheDyingFishLastsAsLongAsItsPopup) {
  FakePictures pictures;
  FishRoster roster;
  Swim(roster, 9, 3, 400, 300, 2);
  TableFishLooks looks;
  looks.SetSource(pictures.Source());
  looks.Update(roster, 0.02f);
  looks.OnCatch(roster.Find(9), 9, 1, 50, false);
  EXPECT_TRUE(pictures.Asked("score_num_small"));  // a multiple of 5 or less
  roster.Remove(9);
  int steps = 0;
  // The limit of 200 steps makes a fish that does not finish dying fail the test instead of
  // hanging it.
  while (looks.DyingCount() > 0 && steps < 200) {
    looks.Update(roster, 1 / 30.f);
    ++steps;
  }
  EXPECT_GT(steps, 10);
  EXPECT_LT(steps, 200);
  // A fish off its path shows nothing.
  auto waiting = roster.Add(10, 3, 1);
  looks.OnCatch(waiting.get(), 10, 1, 50, false);
  EXPECT_EQ(looks.DyingCount(), 0u);
}

// An entry is kept by fish id and removed 30 s after the effect starts, whether or not the
// animation could be played.
TEST(BossEffects, EntriesFollowTheirFishAndExpireThirtySecondsAfter) {
  std::vector<std::string> log;
  BossDeathEffects bosses([&](const std::string& line) { log.push_back(line); });
  bosses.Register(5, 41, 10, 10);
  EXPECT_FALSE(bosses.Has(5));  // no boss kind
  bosses.Register(5, 42, 10, 10);
  bosses.Register(5, 42, 20, 30);
  EXPECT_TRUE(bosses.Has(5));
  // Without a source of pictures there is nothing to play, and fish 6 was not registered at all;
  // both return false and neither writes to the log, as the size check below shows.
  EXPECT_FALSE(bosses.Play(5, nullptr));
  EXPECT_FALSE(bosses.Play(6, nullptr));
  bosses.Start(5, 42, 25, 30, nullptr);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "Boss death effect unavailable, fish=5 kind=42");
  bosses.Update(0);  // no time, nothing
  // After 29 s the entry is still there; the next 1.5 s bring it to 30.5 s, past the limit.
  for (int i = 0; i < 29; ++i) bosses.Update(1.0f);
  EXPECT_TRUE(bosses.Has(5));
  bosses.Update(1.5f);
  EXPECT_FALSE(bosses.Has(5));
}

// The emitter is attached once, placed again at each update, and at the catch first stopped at its
// last place and then released, so its handle is not used after the release.
TEST(FishEmitters, TheSchoolFollowsItsFishAndStopsAtTheCatch) {
  FakePictures pictures;
  std::vector<std::string> calls;
  CatchServices services;
  services.attachEmitter = [&](const char* name, float scale) {
    calls.push_back(std::string("attach ") + name + " " + std::to_string(scale));
    return 9;
  };
  services.placeEmitter = [&](int handle, float x, float y, float z, float degrees, bool run) {
    char line[96];
    std::snprintf(line, sizeof line, "place %d %.0f %.0f %.3f %.0f %s", handle, x, y, z, degrees, run ? "run" : "stop");
    calls.push_back(line);
  };
  services.releaseEmitter = [&](int handle) { calls.push_back("release " + std::to_string(handle)); };
  FishRoster roster;
  auto fish = roster.Add(12, 12, 1);
  // The fish stands at 400 and heads right, towards 410, and its emitter trails 40 units behind
  // it, at 360. The roster is not updated, so the fish stays on this first point.
  fish->GetPath() = {{400, 300, 0}, {410, 300, 0}};
  fish->SetHittable(true);
  Swim(roster, 13, 5, 100, 100);  // no emitter
  TableFishLooks looks;
  looks.Bind(nullptr, services);
  looks.SetSource(pictures.Source());
  looks.SetView(1, 1, false);
  looks.Update(roster, 0.02f);
  EXPECT_FLOAT_EQ(looks.Find(12)->GetDepth(), 0.548f);
  // Turning the view moves the existing emitter instead of attaching a second one: 1601 - 360 =
  // 1241, 900 - 300 = 600, and 90 degrees becomes -90.
  looks.SetView(1, 1, true);
  looks.Update(roster, 0.02f);
  looks.OnCatch(roster.Find(12), 12, 0, 10, false);
  const std::vector<std::string> expected = {
      "attach Small Fishes 0.500000", "place 9 360 300 0.549 90 run",
      "place 9 1241 600 0.549 -90 run",  // flipped: mirrored and turned by half a turn
      "place 9 1241 600 0.549 -90 stop", "release 9"};
  EXPECT_EQ(calls, expected);
}

}  // namespace
