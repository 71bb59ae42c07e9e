// The stunt effects over generated data.
#include <gtest/gtest.h>

#include "CStuntEffects.h"
#include "FishOneTestData.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {

// Data is generated before the cache reads its script, and a fatal failure there ends SetUp early.
// The cache is dropped before the base TearDown, while the engine fixture still stands.
class StuntEffects : public HeadlessEngineTest, protected GeneratedFishOneData {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(GenerateData("stunt"));
    cache_ = std::make_unique<hgeResourceCache>(ContentScript().c_str());
  }
  void TearDown() override {
    cache_.reset();
    HeadlessEngineTest::TearDown();
  }
  std::unique_ptr<hgeResourceCache> cache_;
};

// Checks that fixed values win over the generated particle files for some effects, while the last
// effect keeps its file's speed and has just its depth checked.
TEST_F(StuntEffects, TableOverridesTheFiles) {
  CStuntEffects stunts(hge_, cache_.get(), prefix_);
  hgeEmitter* coin = stunts.Create(u"金币", 100, 100);
  ASSERT_NE(coin, nullptr);
  EXPECT_FLOAT_EQ(coin->Info().fSpeedMin, 1100);
  EXPECT_FLOAT_EQ(coin->Info().fSpeedMax, 1150);
  hgeEmitter* stone = stunts.Create(u"火球", 0, 0);
  ASSERT_NE(stone, nullptr);
  EXPECT_FLOAT_EQ(stone->Info().fSpinStart, 0.123456f);
  EXPECT_FLOAT_EQ(stone->Info().fSpeedMin, 1000);
  ASSERT_NE(stunts.Create(u"冰块", 0, 0), nullptr);
  // Emitters are indexed in order of creation: coin 0, stone 1, and this one 2.
  EXPECT_FLOAT_EQ(stunts.Emitters().Get(2)->Info().fSpinStart, 0.123456f);
  hgeEmitter* bubble = stunts.Create(u"鱼王泡泡", 0, 0);
  ASSERT_NE(bubble, nullptr);
  EXPECT_FLOAT_EQ(bubble->Info().sprite->GetDepth(), 0.399f);
  EXPECT_LT(bubble->Info().fSpeedMin, 1000);  // as the file says
  // An unknown name gives null and adds nothing, which is why the count below is 4 after five
  // calls.
  EXPECT_EQ(stunts.Create(u"没有", 0, 0), nullptr);
  EXPECT_EQ(stunts.Emitters().GetCount(), 4);
}

// Starting again replaces the pair, so two starts leave 2 emitters and not 4. Stopping forgets the
// pair at once, but the stopped emitters stay in the list until later updates remove them.
TEST_F(StuntEffects, FreezePairIsReplacedAndStopped) {
  CStuntEffects stunts(hge_, cache_.get(), prefix_);
  stunts.StopFreezeEffects();  // none recorded: nothing happens
  stunts.StartFreezeEffects(10, 10);
  stunts.StartFreezeEffects(20, 20);
  EXPECT_EQ(stunts.Emitters().GetCount(), 2) << "the earlier pair is killed at once";
  EXPECT_EQ(stunts.FreezeEffects(), 2u);
  stunts.StopFreezeEffects();
  EXPECT_EQ(stunts.FreezeEffects(), 0u);
  for (int i = 0; i < stunts.Emitters().GetCount(); ++i) EXPECT_TRUE(stunts.Emitters().Get(i)->IsStopped());
  // 200 steps of 0.05 make 10 seconds, enough for the stopped emitters to run out.
  for (int i = 0; i < 200; ++i) stunts.Emitters().Update(0.05f);
  EXPECT_EQ(stunts.Emitters().GetCount(), 0);
}

TEST_F(StuntEffects, AtMostOneHundred) {
  CStuntEffects stunts(hge_, cache_.get(), prefix_);
  // No update runs between the calls, so no emitter can expire and the 101st request meets a full
  // list.
  for (int i = 0; i < 100; ++i) ASSERT_NE(stunts.Create(u"雪花", 0, 0), nullptr);
  EXPECT_EQ(stunts.Create(u"雪花", 0, 0), nullptr);
}

}  // namespace
