/*
 * Checks what CFishManager does with its fish as a group: ordering, scene switches, replacing a
 * fish, phoenix entries, emitters, bullet hits and group catches. The mask king tests follow a
 * king and the inner fish it lets out, which is caught and pays in its place. In a scene switch
 * MarkFishCount() comes first, the new fish are created after it, and FinishSceneSwitch() then
 * removes the marked ones and releases the others. The Bench records payouts, sounds and emitters,
 * so results are read from there or from the manager's list.
 */
#include <gtest/gtest.h>

#include "CBullet.h"
#include "CEffectManager.h"
#include "FishBench.h"
#include "FishKinds.h"

using fishtest::Bench;

TEST(FishManager, SortsByDepthExceptDuringASwitch) {
  Bench b;
  b.Swim(23, 1);  // 0.548
  b.Swim(5, 2);   // 0.55
  b.Swim(18, 3);  // 0.549
  b.Swim(53, 4);  // 0.545
  // Marks the four fish so far as the old scene's. While the mark stands, the list must keep its
  // order, because old and new fish are told apart by their place in it.
  b.manager.MarkFishCount();
  b.manager.Update(1 / 30.f, false);
  EXPECT_EQ(b.manager.List()[0]->GetFishID(), 1u);  // kept as they came while the mark is set
  // Ends the switch and drops the four marked fish, so only fish 5, 6 and 7 are sorted below, the
  // greatest depth first.
  b.manager.FinishSceneSwitch();
  b.Swim(5, 5);
  b.Swim(18, 6);
  b.Swim(23, 7);
  b.manager.Update(1 / 30.f, false);
  std::vector<std::uint32_t> order;
  for (auto& f : b.manager.List()) order.push_back(f->GetFishID());
  EXPECT_EQ(order, (std::vector<std::uint32_t>{5, 6, 7}));
}

TEST(FishManager, FinishedFishStayUntilTheSwitchEnds) {
  Bench b;
  b.particles.names = {"Fireworks3", "Fireworks11"};
  // Two points are used up within the five updates below, so this fish is finished long before the
  // switch ends.
  b.Swim(5, 1, 800, 450, 2);
  b.manager.MarkFishCount();
  auto incoming = b.manager.CreateFish(6, 2, 1, 2, 40, 40, 0);  // the new scene's, not yet released
  incoming->GetPath().assign(50, PathPoint{100, 100, 0});
  for (int i = 0; i < 5; ++i) b.manager.Update(1 / 30.f, false);
  EXPECT_EQ(b.manager.Count(), 2u);
  b.manager.FinishSceneSwitch();
  ASSERT_EQ(b.manager.Count(), 1u);
  EXPECT_EQ(b.manager.List()[0]->GetFishID(), 2u);
  // Ending the switch is what releases the waiting fish; the test never did so itself.
  EXPECT_TRUE(b.manager.List()[0]->IsHittable());
  EXPECT_EQ(b.particles.starts["Fireworks3"], 1);
  EXPECT_EQ(b.particles.starts["Fireworks11"], 1);
  EXPECT_EQ(b.Count(b.effects, 25), 1);
}

// The new fish takes over the id, place and state of the old one. The old one gets the id
// kReplacedFish and is put at its last path point, 99 of 0 to 99, so that it leaves by the usual
// way while searches for id 9 find only the new fish.
TEST(FishManager, TransformFishTakesThePointAndState) {
  Bench b;
  // Speed and hit size come from here, for example 3 + 20 = 23 for kind 20. The multiples 40 and
  // 80 expected below for kinds 20 and 48 don't: this callback gives no such numbers.
  b.manager.SetKindValues([](int kind) { return CFishManager::KindValues{0, 3.0f + kind, 90, 70, 1}; });
  Fish* old = b.Swim(5, 9, 640, 300, 100);
  old->Update(1 / 30.f, false);
  old->StartDeathEffects();
  Fish* fresh = b.manager.TransformFish(9, 20);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetKind(), 20);
  EXPECT_EQ(fresh->GetMultiple(), 40);
  EXPECT_FLOAT_EQ(fresh->GetSpeed(), 23);
  EXPECT_FLOAT_EQ(fresh->GetHitWidth(), 90);
  EXPECT_EQ(fresh->GetState(), kFishDeathEffects);
  // A single point makes the new fish go on moving from where the old one was, not along the old
  // path.
  ASSERT_EQ(fresh->GetPath().size(), 1u);
  EXPECT_FLOAT_EQ(fresh->GetPath()[0].x, 640);
  EXPECT_EQ(old->GetFishID(), kReplacedFish);
  EXPECT_EQ(old->GetPathIndex(), 99);
  EXPECT_EQ(b.manager.FindFish(9), fresh);
  EXPECT_EQ(b.manager.TransformFish(9, 48)->GetMultiple(), 80);
  EXPECT_EQ(b.manager.TransformFish(9, 7)->GetMultiple(), 1);
  EXPECT_EQ(b.manager.TransformFish(1234, 7), nullptr);
  EXPECT_EQ(b.manager.TransformFish(9, 55), nullptr);
  // Off its path, the new fish waits off screen.
  auto gone = b.manager.CreateFish(5, 10, 1, 2, 40, 40, 0);
  // Fish 10 was never given a path, so there is no point to take over.
  Fish* far = b.manager.TransformFish(10, 6);
  ASSERT_NE(far, nullptr);
  EXPECT_FLOAT_EQ(far->GetPath()[0].x, -500);
}

TEST(FishManager, PhoenixEntryFollowsItsFishAndLogsItsStart) {
  Bench b;
  Fish* phoenix = b.Swim(54, 77, 400, 300);
  b.manager.Update(1 / 30.f, false);
  EXPECT_EQ(b.manager.PhoenixCount(), 1u);
  EXPECT_FALSE(b.manager.HasPhoenixEffect(77));
  // Made-up pictures have no texture: the start is refused and said so.
  phoenix->Catch(1, 100, false);
  ASSERT_EQ(b.log.size(), 1u);
  // Compares only the start of the line, as rfind() with position 0 does; the error text after it
  // is left open.
  EXPECT_EQ(b.log[0].rfind("Phoenix effect COMPAT_20260924 unavailable, fish=77, error=", 0), 0u);
  EXPECT_FALSE(b.manager.HasPhoenixEffect(77));
  // A phoenix already gone tries its death once more and nothing else.
  b.manager.Clear();
  b.manager.CatchFish(1, 77, 100, false);
  EXPECT_EQ(b.manager.Count(), 0u);
  // An entry without a picture goes 30 s after it was last placed.
  Fish* later = b.Swim(54, 78);
  b.manager.Update(1 / 30.f, false);
  later->SetHittable(false);  // no longer placed
  // 29 s pass without the entry being placed again, just short of the limit. The 1.1 s below bring
  // it to 30.1 s.
  for (int i = 0; i < 29 * 30; ++i) b.manager.UpdatePhoenixEffects(1 / 30.f);
  EXPECT_EQ(b.manager.PhoenixCount(), 1u);
  b.manager.UpdatePhoenixEffects(1.1f);
  EXPECT_EQ(b.manager.PhoenixCount(), 0u);
}

// An emitter is moved and started by the manager's Update(), not by the fish, so each change here
// needs an update before it can be read.
TEST(FishManager, EmittersFollowTheirFish) {
  Bench b;
  b.particles.names = {"Whirlpool", "Plumelets"};
  Fish* san = b.Swim(25, 1, 800, 450);
  Fish* plume = b.Swim(49, 2, 400, 300);
  b.manager.Update(1 / 30.f, false);
  const auto& ids = san->GetEffectIds();
  ASSERT_EQ(ids.size(), 3u);
  // Three copies sit 120 apart around the fish at 800.
  const float xs[3] = {920, 800, 680};
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(b.particles.emitters[ids[k]].x, xs[k]);
    EXPECT_FLOAT_EQ(b.particles.emitters[ids[k]].z, 0.55f);
    EXPECT_EQ(b.particles.emitters[ids[k]].state, 1);
  }
  const auto& e = b.particles.emitters[plume->GetEffectIds()[0]];
  EXPECT_FLOAT_EQ(e.x, 475);
  EXPECT_FLOAT_EQ(e.direction, 90);
  // Dying, they stop.
  san->Catch(0, 10, false);
  b.manager.Update(1 / 30.f, false);
  EXPECT_EQ(b.particles.emitters[ids[0]].state, 0);
  // Flipped: mirrored, and turned half a turn.
  b.flipped = true;
  b.manager.Update(1 / 30.f, false);
  const auto& m = b.particles.emitters[plume->GetEffectIds()[0]];
  // Mirroring takes x to 1601 - x, so 475 becomes 1126. The fish itself hasn't moved, because its
  // path repeats one point.
  EXPECT_FLOAT_EQ(m.x, 1601 - 475);
  EXPECT_FLOAT_EQ(m.direction, -90);
}

TEST(FishManager, OwnHitsFlashAndEveryThirtiethSounds) {
  Bench b;
  std::uint16_t own = 2;
  // The second argument tells the manager which chair is the player's own. It is 2, the chair of
  // the first bullet below; the other bullet belongs to chair 4.
  b.manager.AttachLocks(nullptr, [&] { return own; }, [] { return false; }, [] { return 0u; });
  Fish* f = b.Swim(19, 5, 500, 450);
  CBullet mine(nullptr, 0, 9, 1, 2, 0, 60);
  mine.SetPosition(500, 450);
  CBullet theirs(nullptr, 0, 9, 1, 4, 0, 60);
  theirs.SetPosition(500, 450);
  std::uint32_t ids[2];
  int count = 0;
  EXPECT_EQ(b.manager.CollectBulletHits(theirs, false, ids, &count), 1);
  EXPECT_FALSE(f->IsHitFlashOn());
  // Sixty own hits give two sounds, at the 30th and the 60th.
  for (int i = 0; i < 60; ++i) b.manager.CollectBulletHits(mine, false, ids, &count);
  EXPECT_TRUE(f->IsHitFlashOn());
  EXPECT_EQ(b.fishSounds, (std::vector<int>{19, 19}));
}

// The catch is given to the king, but the payout waits: at counter 50 the inner fish is let out,
// at 80 it is caught, and the king stays until its limit of 10 s for an inner fish of kind 20. The
// inner fish carries the king's id, so messages about fish 40 still fit.
TEST(MaskKing, CaughtKingLetsOutAndPaysThroughItsInnerFish) {
  Bench b;
  Fish* kingFish = b.Swim(53, 40, 700, 400);
  auto* king = dynamic_cast<FishMaskKing*>(kingFish);
  ASSERT_NE(king, nullptr);
  ASSERT_EQ(king->LiveFrameCount(), 19u);
  king->Catch(3, 8800, false);
  king->SetInnerFish(3, false, 20, 40, 12, 2, 60, 40, 0);
  Fish* inner = king->GetLinkedFish();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetKind(), 20);
  EXPECT_FLOAT_EQ(king->GetDyingLimit(), 10.0f);
  EXPECT_FLOAT_EQ(inner->GetDepth(), 0.545f);
  int released = -1, caught = -1, steps = 0;
  // The cap of 600 steps, 20 s, ends the loop if the king never finishes.
  while (!king->Update(1 / 30.f, false) && steps < 600) {
    ++steps;
    if (released < 0 && inner->IsHittable()) released = king->Counter();
    if (caught < 0 && inner->GetState() == kFishDying) caught = king->Counter();
  }
  EXPECT_EQ(released, 50);
  EXPECT_EQ(caught, 80);
  // The finishing update isn't counted, so 300 updates leave 299.
  EXPECT_GE(steps, 299);  // ten seconds
  ASSERT_EQ(b.paid.size(), 1u);
  EXPECT_EQ(b.paid[0].chair, 3);
  EXPECT_EQ(b.paid[0].score, 8800);
  EXPECT_EQ(b.bingoKinds, std::vector<int>{20});
  king->SettleCatch();
  EXPECT_EQ(b.paid.size(), 1u);  // paid once
}

TEST(MaskKing, ShownInnerFishSendsItsAreaCatchWhenAsked) {
  Bench b;
  std::vector<CMD_C_SpecialCatch> sent;
  b.manager.SetAreaCatchSender([&](CMD_C_SpecialCatch& r) {
    sent.push_back(r);
    return true;
  });
  auto* king = dynamic_cast<FishMaskKing*>(b.Swim(53, 41, 700, 400));
  king->MarkSpecialCatch();
  // With the second argument true the king starts dying without a catch, and its counter begins at
  // 10 instead of 0.
  king->SetInnerFish(1, true, 48, 41, 80, 2, 60, 40, 0);
  EXPECT_EQ(king->GetState(), kFishDying);
  EXPECT_EQ(king->Counter(), 10);
  for (int i = 0; i < 200; ++i) king->Update(1 / 30.f, false);
  EXPECT_TRUE(b.paid.empty());  // shown, not caught: nothing to pay
  ASSERT_EQ(b.manager.PendingCatches().size(), 1u);
  EXPECT_EQ(b.manager.PendingCatches()[0].kind, 48);
  ASSERT_EQ(sent.size(), 1u);
  const std::uint32_t id = sent[0].fishID, count = sent[0].count;
  EXPECT_EQ(id, 41u);
  EXPECT_EQ(count, 0u);
}

TEST(MaskKing, CatchesReachTheInnerFish) {
  Bench b;
  auto* king = dynamic_cast<FishMaskKing*>(b.Swim(53, 42, 700, 400));
  // Without an inner fish the manager's catch has nothing to catch.
  b.manager.CatchFish(0, 42, 10, false);
  EXPECT_EQ(king->GetState(), kFishSwimming);
  king->SetInnerFish(0, false, 31, 42, 5, 2, 60, 40, 0);
  EXPECT_FLOAT_EQ(king->GetDyingLimit(), 8.0f);
  b.manager.CatchFish(0, 42, 10, false);
  EXPECT_EQ(king->GetLinkedFish()->GetState(), kFishDying);
  // The chain of a group catch starts at the inner fish.
  auto* other = dynamic_cast<FishMaskKing*>(b.Swim(53, 43, 500, 400));
  other->SetInnerFish(0, false, 33, 43, 5, 2, 60, 40, 0);
  // Set by hand to skip the wait for counter 50.
  other->GetLinkedFish()->SetState(kFishSwimming);  // let out and swimming
  Fish* member = b.Swim(3, 100, 300, 300);
  std::vector<int> kinds;
  // No engine and no pictures: only the timing of the chain and its callback matter here.
  CEffectManager effects(nullptr, nullptr, &b.manager, [&](const CatchGroup&, int kind) { kinds.push_back(kind); });
  CatchGroup g;
  g.head.chair = 0;
  g.head.fishID = 43;
  g.head.count = 1;
  g.ids[0] = 100;
  effects.StartChainCatch(g);
  EXPECT_EQ(other->GetLinkedFish()->GetState(), kFishDeathEffects);
  EXPECT_EQ(member->GetState(), kFishDeathEffects);
  for (int i = 0; i < 40; ++i) effects.Update(1 / 30.f);
  // The chain reports kind 33, that of the inner fish, and not the king's 53.
  EXPECT_EQ(kinds, std::vector<int>{33});
}

TEST(MaskKing, KingLeavingBeforeItsPayoutStillPays) {
  Bench b;
  auto* king = dynamic_cast<FishMaskKing*>(b.Swim(53, 44, 700, 400));
  king->Catch(5, 1200, true);
  king->SetInnerFish(5, false, 7, 44, 5, 2, 60, 40, 0);
  // One second is too short to reach counter 80, so the score is still owed when the switch
  // removes the king.
  for (int i = 0; i < 30; ++i) b.manager.Update(1 / 30.f, false);
  b.manager.MarkFishCount();
  b.manager.FinishSceneSwitch();
  ASSERT_EQ(b.paid.size(), 1u);
  EXPECT_EQ(b.paid[0].score, 1200);
  // Without pictures it ends at once, and pays as it goes.
  Bench bare;
  bare.missing.insert("fish55_1");
  // All 19 frames have to be missing; the king can still be shown with a part of them.
  for (int i = 2; i <= 19; ++i) bare.missing.insert("fish55_" + std::to_string(i));
  auto* plain = dynamic_cast<FishMaskKing*>(bare.Swim(53, 45, 700, 400));
  plain->Catch(2, 300, false);
  plain->SetInnerFish(2, false, 7, 45, 5, 2, 60, 40, 0);
  bare.manager.Update(1 / 30.f, false);
  EXPECT_EQ(bare.manager.Count(), 0u);
  ASSERT_EQ(bare.paid.size(), 1u);
  EXPECT_EQ(bare.paid[0].score, 300);
}

// Of the three member ids only fish 2 can be caught: fish 3 is already dying and 99 doesn't exist.
// Coins therefore come twice, once for the causing fish and once for fish 2.
TEST(FishManager, GroupCatchCatchesMembersAndCoins) {
  Bench b;
  struct Coin {
    int kind;
    std::uint16_t chair;
    std::int64_t score;
  };
  std::vector<Coin> coins;
  b.manager.SetCoinSink([&](int kind, const PathPoint&, std::uint16_t chair, std::int64_t score) {
    coins.push_back({kind, chair, score});
  });
  // Cannon type 5 makes the catch a big one, which plays sound 8 instead of 2.
  b.manager.SetCannonTypes([](std::uint16_t) { return 5; });
  b.Swim(22, 1);
  b.Swim(3, 2);
  b.Swim(4, 3)->Catch(0, 1, false);  // already dying: left alone
  const std::uint32_t ids[3] = {2, 3, 99};
  const std::int32_t scores[3] = {-5, 7, 9};
  // Fish 3 was caught above, so its sound is removed before the group's are counted.
  b.effects.clear();
  b.manager.OnFishCaught(1, 1, 0, 400, ids, scores, 3);
  EXPECT_EQ(b.manager.FindFish(1)->GetState(), kFishDying);
  EXPECT_EQ(b.manager.FindFish(2)->GetState(), kFishDying);
  ASSERT_EQ(coins.size(), 2u);
  EXPECT_EQ(coins[1].score, 400);  // members' coins show the group's score
  EXPECT_EQ(b.Count(b.effects, 8), 2);  // an ion cannon's catch
}

// The step count lets a loading screen follow the progress; the pointer may be null when nobody
// watches. A missing picture from the list below makes loading fail, while a missing frame of a
// sequence is let through.
TEST(FishManager, LoadingChecksThePicturesAndCountsItsSteps) {
  Bench b;
  std::atomic<int> progress{0};
  EXPECT_TRUE(b.manager.LoadResources(&progress));
  EXPECT_EQ(progress.load(), 23);
  EXPECT_TRUE(b.Asked("fish55_die"));
  EXPECT_TRUE(b.Asked("fish55_19"));
  for (const char* name : {"fish24_die", "halo", "score_num_small"}) {
    Bench broken;
    broken.missing.insert(name);
    EXPECT_FALSE(broken.manager.LoadResources(nullptr)) << name;
  }
  Bench frames;  // missing frames are no failure
  frames.missing.insert("fish53_d_3");
  EXPECT_TRUE(frames.manager.LoadResources(nullptr));
}
