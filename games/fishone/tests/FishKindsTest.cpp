/*
 * Checks single fish of the different kinds on a Bench, whose made-up pictures and recording
 * callbacks show what a fish asked for, played or started. A fish is created, given a path,
 * released with SetHittable(true) and driven by Update(), which returns true once the fish is
 * finished. Catch() leads into dying, while StartDeathEffects() leads into the standing state of a
 * group catch. What was recorded during creation and release stays in the lists, so some tests
 * clear them before the call they measure. ScorePopup is also stepped by itself.
 */
#include <gtest/gtest.h>

#include "CBullet.h"
#include "FishBench.h"
#include "FishKinds.h"

using fishtest::Bench;

// The picture number follows the kind only in part: kind 5 asks for fish6, but kind 40 asks for
// fish18, and kind 24 puts fish4 on a dish. The table pins these choices together with the class
// and depth of each kind.
TEST(FishFactory, ClassPicturesAndDepthOfEachKind) {
  struct Case {
    int kind;
    FishClass cls;
    std::vector<std::string> pictures;
    float depth;
  } cases[] = {
      {5, FishClass::Plain, {"fish6", "fish6_die"}, 0.55f},
      {18, FishClass::Plain, {"fish19", "fish19_die"}, 0.549f},
      {40, FishClass::Plain, {"fish18", "fish18_die"}, 0.55f},
      {42, FishClass::Plain, {"fish19", "fish19_die"}, 0.549f},
      {44, FishClass::Plain, {"fish45", "fish45_die"}, 0.55f},
      {12, FishClass::Plain, {"fish13"}, 0.548f},  // it carries "Small Fishes"
      {54, FishClass::Plain, {"fish55", "fish55_die"}, 0.548f},
      {23, FishClass::Wheel, {"fish24", "fish24_die", "fish24_"}, 0.548f},
      {24, FishClass::San, {"dish", "dish_die", "fish4", "fish4_die"}, 0.548f},
      {26, FishClass::San, {"fish7", "fish7_die"}, 0.548f},
      {27, FishClass::Si, {"dish2", "dish2_die", "fish6", "fish6_die"}, 0.548f},
      {29, FishClass::Si, {"fish10"}, 0.548f},
      {30, FishClass::King, {"fish1", "fish1_die", "dish1", "halo_die"}, 0.548f},
      {39, FishClass::King, {"fish10", "fish10_die"}, 0.548f},
      {50, FishClass::King, {"fish46", "fish46_die"}, 0.548f},
      {20, FishClass::Zephrin, {"score_num", "fish21_1", "fish21_25", "fish21_d_1", "fish21_d_16"}, 0.547f},
      {48, FishClass::Zephrin, {"fish49_25", "fish49_d_16"}, 0.547f},
      {52, FishClass::Wukong, {"fish53_1", "fish53_16", "fish53_d_15"}, 0.545f},
      {53, FishClass::MaskKing, {"fish55_1", "fish55_19"}, 0.545f},
  };
  for (const Case& c : cases) {
    // A new bench for each row, so that the list of asked names belongs to this kind alone.
    Bench b;
    b.particles.names = {"Small Fishes", "Plumelets"};
    auto f = b.manager.CreateFish(c.kind, 1, 3, 2, 40, 40, 0);
    ASSERT_NE(f, nullptr) << c.kind;
    EXPECT_EQ(ClassOfKind(c.kind), c.cls) << c.kind;
    EXPECT_EQ(f->GetKind(), c.kind);
    // Names in the row must have been asked for; further requests don't fail the test.
    for (const std::string& name : c.pictures) EXPECT_TRUE(b.Asked(name)) << c.kind << " " << name;
    EXPECT_FLOAT_EQ(f->GetDepth(), c.depth) << c.kind;
  }
  Bench b;
  auto bomb = b.manager.CreateFish(22, 1, 3, 2, 40, 40, 0);
  EXPECT_FLOAT_EQ(bomb->DeathAnimation()->GetDepth(), 0.401f);
  EXPECT_FALSE(b.Asked("fish21"));  // kinds 20 and 48 have no plain pictures
  // Forgets the bomb's requests, so the small digits below can only come from the next fish, whose
  // multiple is 3.
  b.asked.clear();
  b.manager.CreateFish(5, 2, 3, 2, 40, 40, 0);
  EXPECT_TRUE(b.Asked("score_num_small"));  // multiple 5 and below
  EXPECT_EQ(b.manager.CreateFish(55, 3, 1, 2, 40, 40, 0), nullptr);
  EXPECT_EQ(b.manager.CreateFish(-1, 3, 1, 2, 40, 40, 0), nullptr);
  // Kinds run from 0 to 54. The two refused ones must not leave an entry behind, so only the bomb
  // and fish 2 are counted.
  EXPECT_EQ(b.manager.Count(), 2u);
}

// Fish own copies of the named emitters. The copies stay stopped until the fish are placed, and
// are deleted together with their fish, while the originals remain for later fish.
TEST(FishFactory, AttachedEmittersAreStoppedCopies) {
  Bench b;
  b.particles.names = {"Whirlpool", "Explosion2", "Green Loose", "Circle of Flame"};
  Fish* san = b.manager.CreateFish(25, 1, 3, 2, 40, 40, 0).get();
  Fish* king = b.manager.CreateFish(33, 2, 3, 2, 40, 40, 0).get();
  Fish* mask = b.manager.CreateFish(53, 3, 3, 2, 40, 40, 0).get();
  Fish* flame = b.manager.CreateFish(47, 4, 3, 2, 40, 40, 0).get();
  EXPECT_EQ(san->GetEffectIds().size(), 3u);
  ASSERT_EQ(king->GetEffectIds().size(), 1u);
  ASSERT_EQ(mask->GetEffectIds().size(), 1u);
  EXPECT_EQ(b.particles.emitters[mask->GetEffectIds()[0]].loop, 2);
  ASSERT_EQ(flame->GetEffectIds().size(), 1u);
  EXPECT_FLOAT_EQ(b.particles.emitters[flame->GetEffectIds()[0]].scale, 2.2f);
  // Covers the originals too: creating a fish must not start an emitter, whoever owns it.
  for (auto& [id, e] : b.particles.emitters) EXPECT_EQ(e.state, 0) << e.name;
  // A king without its emitter keeps a hole for it; the copies go with their fish.
  Bench none;
  EXPECT_EQ(none.manager.CreateFish(33, 2, 3, 2, 40, 40, 0)->GetEffectIds(), std::vector<int>{});
  const std::size_t before = b.particles.emitters.size();
  b.manager.Clear();
  // Six copies go, 3 + 1 + 1 + 1, and the originals stay.
  EXPECT_EQ(b.particles.emitters.size(), before - 6);
}

// Goes through the ways a path can advance and end: by points, by a pause, by a single moving
// point, by three points, and with no path at all. The fish move 2 units a step where the path
// itself doesn't give the position.
TEST(FishStates, PathRules) {
  Bench b;
  // Waiting out a negative age, then swimming one point per step.
  Fish* late = b.Swim(5, 1);
  late->SetAge(-2.0f);
  int waited = 0;
  // The cap of 100 ends the loop if the age should ever stop rising; 2 s of waiting take about 60
  // steps.
  while (late->GetAge() < 0 && waited < 100) {
    late->Update(1 / 30.f, false);
    ++waited;
  }
  EXPECT_NEAR(waited, 60, 1);
  EXPECT_EQ(late->GetPathIndex(), 1);  // the step that reached age 0 moved it
  late->Update(1 / 30.f, false);
  EXPECT_EQ(late->GetPathIndex(), 2);
  // Frozen: the point stays.
  late->Update(1 / 30.f, true);
  EXPECT_EQ(late->GetPathIndex(), 2);
  // A pause of three steps at point 5.
  Fish* pause = b.Swim(5, 2);
  // Point 5 shows up four times below: once for arriving there and three times for the pause.
  pause->SetPathPause(5, 3);
  std::vector<int> seen;
  for (int i = 0; i < 9; ++i) {
    pause->Update(1 / 30.f, false);
    seen.push_back(pause->GetPathIndex());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 5, 5, 5, 6}));
  // A moving point: exactly on the bound is still inside, beyond it the path ends.
  Fish* point = b.Swim(5, 3, 1649, 450, 1);
  EXPECT_FALSE(point->Update(1 / 30.f, false));  // 1651
  EXPECT_FLOAT_EQ(point->GetPath()[0].x, 1651);
  EXPECT_TRUE(point->Update(1 / 30.f, false));   // 1653
  // Three points: point 0 runs from point 1 towards point 2 until it is past it.
  auto three = b.manager.CreateFish(5, 4, 1, 2, 40, 40, 0);
  // At 2 units a step the moving point reads 102, 104 and 106, and only the fourth step, to 108,
  // goes past the target.
  three->GetPath() = {{100, 450, 0}, {100, 450, 0}, {106, 450, 0}};
  three->SetHittable(true);
  three->Update(0, false);
  EXPECT_FALSE(three->Update(1 / 30.f, false));
  EXPECT_FALSE(three->Update(1 / 30.f, false));
  EXPECT_FALSE(three->Update(1 / 30.f, false));  // 6 away: not past
  EXPECT_TRUE(three->Update(1 / 30.f, false));
  // A fish without a path is finished at its first update; one not yet released never.
  auto empty = b.manager.CreateFish(5, 5, 1, 2, 40, 40, 0);
  EXPECT_FALSE(empty->Update(1 / 30.f, false));
  empty->SetHittable(true);
  EXPECT_TRUE(empty->Update(1 / 30.f, false));
}

// An index set before the release must survive it: the first update only changes the state to
// swimming, even with a full step of time, and doesn't advance the path.
TEST(FishStates, StartPointOfTheWorkerStays) {
  Bench b;
  auto f = b.manager.CreateFish(5, 1, 1, 2, 40, 40, 0);
  f->GetPath().assign(100, PathPoint{500, 450, 0});
  f->SetPathIndex(30);
  f->SetHittable(true);
  f->Update(1 / 30.f, false);
  EXPECT_EQ(f->GetState(), kFishSwimming);
  EXPECT_EQ(f->GetPathIndex(), 30);
}

// A dying fish lasts as long as the longer of its death pictures and its score popup, which takes
// about 1.3 s, unless its class has a length of its own. The time runs from Catch() to the update
// that returns true.
TEST(FishStates, DeathLengthOfEachClass) {
  struct Case {
    int kind;
    // The range is inclusive and 0.1 s wide, which is three steps of room for rounding.
    float from, to;  // seconds from the catch to the end
    int deathSound, deathSounds;
  } cases[] = {
      {5, 1.3f, 1.4f, 0, 0},     // a plain fish without death pictures: its popup
      {20, 4.0f, 4.1f, 21, 7},   // four seconds, frame 6 sounded seven times
      {48, 4.0f, 4.1f, 22, 7},
      {52, 2.5f, 2.6f, 0, 0},
      {23, 1.3f, 1.4f, 0, 0},
      {24, 2.0f, 2.1f, 0, 0},    // its dying dish turns 60 steps, past the popup
      {27, 1.3f, 1.4f, 0, 0},    // 4 frames: the popup is longer
      {31, 1.3f, 1.4f, 0, 0},
  };
  for (const Case& c : cases) {
    Bench b;
    // Shown one frame a step, 60 frames last 2 s and so outlast the popup. With the default of 4
    // frames the popup would decide the length.
    b.frames["dish_die"] = 60;
    // Without these death pictures, the popup alone sets the length for the kinds that use them.
    for (const char* plain : {"fish6_die", "fish32_die", "fish2_die"}) b.missing.insert(plain);
    Fish* f = b.Swim(c.kind, 1);
    ASSERT_NE(f, nullptr);
    f->Catch(3, 500, false);
    EXPECT_EQ(f->GetState(), kFishDying) << c.kind;
    const float took = Bench::StepsUntilFinished(*f);
    EXPECT_GE(took, c.from) << c.kind;
    EXPECT_LE(took, c.to) << c.kind;
    // A 0 in the table means that no sound is checked for this kind.
    if (c.deathSound) {
      EXPECT_EQ(b.Count(b.effects, c.deathSound), c.deathSounds) << c.kind;
    }
  }
}

// Sounds are compared in order, starting with 2 for a normal catch or 8 for a big one. Kind 12
// appears twice to show that the big flag changes this sound and nothing else in the row.
TEST(FishStates, CatchSoundsShakesAndEffects) {
  struct Case {
    int kind;
    bool big;
    std::vector<int> effects;
    std::vector<int> shakes;
    std::vector<std::string> bursts;
  } cases[] = {
      {12, false, {2}, {}, {}},
      {12, true, {8}, {}, {}},
      {22, false, {2, 4}, {25}, {}},
      {23, false, {2, 4}, {50}, {"海啸来袭爆炸"}},
      {17, false, {2, 4}, {25}, {"一网打尽爆炸"}},
      {19, false, {2, 4}, {25}, {"Star4", "一网打尽爆炸"}},
      {20, false, {2, 12, 4}, {25}, {"一网打尽爆炸"}},
      {21, false, {2, 4}, {25}, {"定海"}},
      {25, false, {2, 4}, {}, {}},
      {33, false, {2}, {}, {}},  // kings: popup and sounds, their shake comes with the opening
      {52, false, {2, 23}, {}, {}},
  };
  for (const Case& c : cases) {
    Bench b;
    // All the burst names exist for each row, including "Round Dance", which no row expects. A
    // burst started by the wrong kind would therefore show up as an extra entry.
    b.particles.names = {"Star4", "定海", "海啸来袭爆炸", "Round Dance", "一网打尽爆炸"};
    Fish* f = b.Swim(c.kind, 1);
    // Drops what was played while the fish was created and released.
    b.effects.clear();
    f->Catch(2, 300, c.big);
    EXPECT_EQ(b.effects, c.effects) << c.kind;
    EXPECT_EQ(b.shakes, c.shakes) << c.kind;
    EXPECT_EQ(b.fishSounds, std::vector<int>{c.kind}) << c.kind;
    // Comparing whole maps also catches a burst that starts twice or that isn't listed.
    std::map<std::string, int> expected;
    for (const auto& n : c.bursts) expected[n] = 1;
    EXPECT_EQ(b.particles.starts, expected) << c.kind;
    if (c.kind == 23) {
      EXPECT_EQ(b.centres, std::vector<std::uint16_t>{2});
    }
  }
}

// The catch goes through the manager here and not straight to the fish, because the freeze is
// reported through the manager's own sink.
TEST(FishStates, FrozenCatchOfKind21ShowsTheIce) {
  Bench b;
  bool frozen = false;
  b.manager.SetFreezeSink([&](bool f) { frozen = f; });
  b.random = 7;
  b.Swim(21, 1);
  b.manager.CatchFish(1, 1, 900, false);
  EXPECT_TRUE(frozen);
  ASSERT_EQ(b.spriteEffects.size(), 1u);
  EXPECT_EQ(b.spriteEffects[0], (std::vector<float>{10, 0, 0, 0, 0.6f, 0.7f, 2, 1, 1, 1, 0}));
  // Comparing pointers works because the bench keeps one sprite for each name.
  EXPECT_EQ(b.lastSpriteEffect, b.sprites["spr_ice_frame1"].get());
  EXPECT_FLOAT_EQ(b.lastSpriteEffect->GetDepth(), 0.6f);
  // Another kind neither freezes nor shows ice.
  frozen = false;
  b.Swim(17, 2);
  b.manager.CatchFish(1, 2, 900, false);
  EXPECT_FALSE(frozen);
  EXPECT_EQ(b.spriteEffects.size(), 1u);
}

// A group catch first opens with StartDeathEffects(), and the real catch comes later. The opening
// changes the state of all five fish, but only some of them shake the screen, start a stunt or an
// emitter. The counts are totals over the five.
TEST(FishStates, GroupCatchOpenings) {
  Bench b;
  b.particles.names = {"Electric Sphere", "wukong"};
  Fish* king = b.Swim(35, 1);
  Fish* bomb = b.Swim(22, 2);
  Fish* wukong = b.Swim(52, 3);
  Fish* wheel = b.Swim(23, 4);
  Fish* plain = b.Swim(6, 5);
  for (Fish* f : {king, bomb, wukong, wheel, plain}) f->StartDeathEffects();
  for (Fish* f : {king, bomb, wukong, wheel, plain}) EXPECT_EQ(f->GetState(), kFishDeathEffects);
  EXPECT_EQ(b.shakes, (std::vector<int>{25, 25}));
  EXPECT_EQ(b.stunts.size(), 2u);
  EXPECT_EQ(b.particles.starts["Electric Sphere"], 1);
  EXPECT_EQ(b.particles.starts["wukong"], 1);
  EXPECT_EQ(b.Count(b.effects, 13), 1);
  // Standing still, a second opening does nothing; the wheel is gone at its next step.
  const int index = king->GetPathIndex();
  king->StartDeathEffects();
  EXPECT_EQ(b.shakes.size(), 2u);
  // After the opening a fish waits for its catch: it neither moves along its path nor finishes by
  // itself, apart from the wheel below.
  EXPECT_FALSE(king->Update(1 / 30.f, false));
  EXPECT_EQ(king->GetPathIndex(), index);
  EXPECT_TRUE(wheel->Update(1 / 30.f, false));
}

TEST(FishStates, HitFlashAndBulletTests) {
  Bench b;
  Fish* f = b.Swim(5, 7, 800, 450);
  f->StartHitFlash(true);
  f->UpdateHitFlash();
  EXPECT_EQ(f->LiveAnimation()->GetColor(), 0xCFFF0000u);
  // Frozen updates hold the fish in place but still run the flash time down. Two steps are 0.067
  // s; the two further down make it 0.133 s, past the 0.1 s limit.
  for (int i = 0; i < 2; ++i) f->Update(1 / 30.f, true);
  f->UpdateHitFlash();
  EXPECT_EQ(f->LiveAnimation()->GetColor(), 0xCFFF0000u);  // within 0.1 s: still on
  for (int i = 0; i < 2; ++i) f->Update(1 / 30.f, true);
  f->UpdateHitFlash();
  EXPECT_EQ(f->LiveAnimation()->GetColor(), 0xFFFFFFFFu);
  // Locks: a bullet on fish 7 never hits fish 8; 0 and the no-lock mark hit any fish.
  Fish* other = b.Swim(5, 8, 800, 450);
  CBullet bullet(nullptr, 0, 9, 1, 0, 0, 60);
  bullet.SetPosition(800, 450);
  bullet.SetLockFishID(7);
  EXPECT_TRUE(f->TestBulletHit(bullet));
  EXPECT_FALSE(other->TestBulletHit(bullet));
  for (std::uint32_t none : {0u, 0xFFFFFFFFu}) {
    bullet.SetLockFishID(none);
    EXPECT_TRUE(other->TestBulletHit(bullet));
  }
  // Round tests of the wheel and the kings: exactly half the hit width counts.
  for (int kind : {23, 36}) {
    // The id is built from the kind, giving 43 and 56, so it doesn't meet the fish 7, 8 and 30 of
    // this test.
    Fish* round = b.Swim(kind, 20 + static_cast<std::uint32_t>(kind), 300, 450);
    // The bullet still carries the no-lock mark from the loop above, otherwise it would miss both
    // fish. Swim() gives a hit width of 60, so from x = 300 the edge lies at 330.
    bullet.SetPosition(330, 450);
    EXPECT_TRUE(round->TestBulletHit(bullet)) << kind;
    bullet.SetPosition(330.5f, 450);
    EXPECT_FALSE(round->TestBulletHit(bullet)) << kind;
  }
  // Drawn elsewhere by an offset: hit where it is drawn.
  Fish* offset = b.Swim(5, 30, 1000, 450);
  offset->SetDrawOffset(0, 100);
  EXPECT_TRUE(offset->TestPointHit(1000, 550));
  EXPECT_FALSE(offset->TestPointHit(1000, 450));
}

// The popup opens with three fixed scales, one for each update, runs for its set time and fades
// towards the end. It is built without digits to draw, so only the timing and the values are
// tested.
TEST(FishStates, ScorePopupSteps) {
  ScorePopup popup(nullptr, 1.3f);
  popup.Start(3, 12345, 10, 10);
  EXPECT_EQ(popup.DigitCount(), 5);
  popup.Start(3, 0, 10, 10);
  EXPECT_EQ(popup.DigitCount(), 1);
  popup.Reset();
  const float opening[3] = {0.8f * 0.47f, 0.8f * 0.67f, 0.8f * 0.9f};
  for (float scale : opening) {
    popup.Update(1 / 30.f);
    EXPECT_FLOAT_EQ(popup.Scale(), scale);
  }
  // Starts at 3 for the opening steps already taken; 1.3 s come to about 40 updates in all.
  int updates = 3;
  while (popup.IsActive()) {
    popup.Update(1 / 30.f);
    ++updates;
  }
  EXPECT_NEAR(updates, 40, 1);
  // The top byte of the colour is its alpha.
  EXPECT_LT(popup.Colour() >> 24, 0xFFu);  // it faded in its second half
  EXPECT_GT(popup.Colour() >> 24, 0x0Fu);
  // Shown again, it runs its whole time again.
  popup.Reset();
  popup.Update(1 / 30.f);
  EXPECT_TRUE(popup.IsActive());
}

// A drawing run over kinds 0 to 54 that takes each fish through swimming, flashing and dying. It
// mainly shows that no state and no view breaks the drawing, also with pictures that have no
// texture.
TEST(FishStates, EveryKindDrawsThroughItsWholeLife) {
  Bench b;
  b.particles.names = {"Plumelets", "Whirlpool", "Explosion2", "Green Loose", "wkbg", "Small Fishes"};
  for (int kind = 0; kind <= 54; ++kind) {
    Fish* f = b.Swim(kind, 1000 + static_cast<std::uint32_t>(kind), 600, 400, 200);
    ASSERT_NE(f, nullptr) << kind;
    // A mask king gets an inner fish before it is caught, so that the fish it lets out is part of
    // the run.
    if (auto* king = dynamic_cast<FishMaskKing*>(f)) king->SetInnerFish(0, false, 20, f->GetFishID(), 5, 2, 60, 40, 0);
    for (int step = 0; step < 240; ++step) {
      if (step == 10) f->StartHitFlash(true);
      // Chairs go round 0 to 5 and even kinds get the big catch, which spreads both over the
      // kinds.
      if (step == 20) f->Catch(static_cast<std::uint16_t>(kind % 6), 12345, kind % 2 == 0);
      // Both views are drawn at each step, from the same state, before the fish moves on.
      for (bool flipped : {false, true}) {
        b.flipped = flipped;
        EXPECT_FALSE(f->Render(0, 0, 1, 1, flipped)) << kind;
        f->RenderCatchEffect(0, 0, 1, 1, flipped);
        f->RenderAt(100, 100, 0.5f, 1, 1);
      }
      b.manager.RenderCatchEffects(0, 0, 1, 1, false);
      // A finished fish isn't drawn again. Fish that live longer are followed for 240 steps, which
      // is 8 s.
      if (f->Update(1 / 30.f, false)) break;
    }
  }
}
