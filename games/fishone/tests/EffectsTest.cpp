// Bolts, pulsing sprites and the held chain catches on stepped frames.
#include <gtest/gtest.h>

#include <vector>

#include "CEffectManager.h"
#include "HGE.h"
#include "WaterOverlay.h"
#include "hgeSprite.h"

namespace {

// One game step. Step counts in these tests turn into seconds through it: 30 steps are 1 s.
constexpr float kStep = 1.0f / 30;

TEST(LightningBoltTiming, StretchGrowsHoldsAndShrinks) {
  HGE* hge = hgeCreate(HGE_VERSION);
  {
    // The animation and the bolt live in this inner block so that both are destroyed before
    // System_Release().
    hgeAnimation frames(0, 4, 10, 0, 0, 100, 20);
    // The last four values give a life of 1 s, 0.1 s of growing, 0.2 s of shrinking and a width
    // scale of 1. At 0.9 s half of the shrinking is done, so 5 is back to 2.5.
    LightningBolt bolt(frames, 0, 0, 300, 400, 1, 0.1f, 0.2f, 1);  // 500 long: 5 frame widths
    struct Case {
      float at, stretch;
    } cases[] = {{0.05f, 2.5f}, {0.1f, 5}, {0.5f, 5}, {0.9f, 2.5f}};
    float t = 0;
    for (const Case& c : cases) {
      // Update() takes the time passed, while the table holds absolute times, hence the
      // difference.
      bolt.Update(c.at - t);
      t = c.at;
      EXPECT_NEAR(bolt.Stretch(), c.stretch, 1e-3) << c.at;
    }
    EXPECT_TRUE(bolt.Update(0.1f));    // exactly at its duration
    EXPECT_FALSE(bolt.Update(0.01f));  // then gone
  }
  hge->System_Release();
}

TEST(PulsingSprite, EndlessFadesAndTimedEnds) {
  HGE* hge = hgeCreate(HGE_VERSION);
  {
    hgeSprite ice(0, 0, 0, 64, 64);
    // The ice of a freezing fish: fades in to 0.6, then waves between 0.6 and 0.7.
    PulsingSpriteEffect freeze(&ice, 10, 0, 0, 0, 0.6f, 0.7f, 2, 1, 1, 1, 0);
    float low = 1, high = 0;
    int steps = 0;
    while (freeze.Update(kStep)) {
      ++steps;
      // Only steps 91 to 269, about 3 s to 9 s, are measured, which keeps the fade-in and the end
      // out of the range.
      if (steps > 90 && steps < 270) {
        low = std::min(low, freeze.Alpha());
        high = std::max(high, freeze.Alpha());
      }
      EXPECT_FLOAT_EQ(freeze.Scale(), 1);
    }
    // Ten seconds are 300 updates, but the one that returns false isn't counted. The tolerance
    // takes up rounding in the summed time.
    EXPECT_NEAR(steps, 299, 1);  // 10 s
    EXPECT_GE(low, 0.58f);
    EXPECT_LE(high, 0.71f);
    EXPECT_GT(high - low, 0.05f);
    // A duration of 0 means no end; 3000 steps are 100 s.
    PulsingSpriteEffect endless(&ice, 0, 0, 0, 0.5f, 0, 1, 0, 1, 1, 1, 0);
    for (int i = 0; i < 3000; ++i) ASSERT_TRUE(endless.Update(kStep));
  }
  hge->System_Release();
}

TEST(WaterOverlayTiming, SixteenFramesASecond) {
  WaterOverlay water(nullptr);
  water.Update(kStep);  // the first step only starts the timer
  EXPECT_EQ(water.Frame(), 0);
  water.Update(0.0625f);
  EXPECT_EQ(water.Frame(), 1);
  for (int i = 0; i < 15; ++i) water.Update(0.0625f);
  EXPECT_EQ(water.Frame(), 0);  // round after 16 frames
  // One long update must skip three frames at once. The extra 0.01 s keeps rounding from stopping
  // at frame 2.
  water.Update(0.0625f * 3 + 0.01f);
  EXPECT_EQ(water.Frame(), 3);
  water.Render(0, 0, 1, 1);  // nothing loaded: draws nothing
}

struct Applied {
  std::uint32_t fish;
  int kind;
  int step;
};

// Drives CEffectManager with a real fish manager and notes each catch it applies. The callback
// stands where the program would catch the fish, so a test sees when a held catch is let go and
// with which kind.
class ChainCatches : public ::testing::Test {
 protected:
  void SetUp() override { hge_ = hgeCreate(HGE_VERSION); }
  void TearDown() override {
    // The effect manager was given hge_, so it has to go before the engine is released.
    effects_.reset();
    hge_->System_Release();
  }
  void Make() {
    effects_ = std::make_unique<CEffectManager>(hge_, nullptr, &fish_, [this](const CatchGroup& g, int kind) {
      applied_.push_back({g.head.fishID, kind, step_});
    });
  }
  // Member ids run from 100 up, matching the fish a test creates for them; n must fit the ids
  // array.
  CatchGroup Group(std::uint32_t cause, float delay, int n) {
    CatchGroup g;
    g.head.chair = 2;
    g.head.fishID = cause;
    g.head.delay = delay;
    g.head.count = n;
    for (int i = 0; i < n; ++i) g.ids[i] = 100 + static_cast<std::uint32_t>(i);
    return g;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      ++step_;
      effects_->Update(kStep);
    }
  }

  HGE* hge_ = nullptr;
  CFishManager fish_;
  std::unique_ptr<CEffectManager> effects_;
  std::vector<Applied> applied_;
  int step_ = 0;
};

// Two catches over the same members are started together but strike at different times. The second
// one started, fish 2, is due at 1.1 s and the first at 1.3 s, so they must be applied in order of
// time and not of starting. The step counts are chosen to stop just before and just after both
// moments.
TEST_F(ChainCatches, AppliedAfterDelayAndStrike) {
  Make();
  fish_.CreateFish(31, 1, 10, 2, 40, 40, 0)->SetHittable(true);
  fish_.CreateFish(22, 2, 10, 2, 40, 40, 0)->SetHittable(true);
  for (int i = 0; i < 3; ++i) fish_.CreateFish(1, 100 + static_cast<std::uint32_t>(i), 2, 2, 40, 40, 0)->SetHittable(true);
  effects_->StartChainCatch(Group(1, 0.5f, 3));  // chain fish: 0.5 s, then 0.8 s of bolts
  effects_->StartChainCatch(Group(2, 0.5f, 3));  // kind 22: 0.5 s, then 0.6 s
  EXPECT_EQ(effects_->PendingCount(), 2u);
  Steps(32);  // 1.067 s
  EXPECT_TRUE(applied_.empty());
  Steps(2);  // 1.133 s: past 0.5 + 0.6
  ASSERT_EQ(applied_.size(), 1u);
  EXPECT_EQ(applied_[0].fish, 2u);
  EXPECT_EQ(applied_[0].kind, 22);
  Steps(4);  // 1.267 s: still waiting
  EXPECT_EQ(applied_.size(), 1u);
  Steps(3);  // past 0.5 + 0.8
  ASSERT_EQ(applied_.size(), 2u);
  EXPECT_EQ(applied_[1].fish, 1u);
  EXPECT_EQ(applied_[1].kind, 31);
  EXPECT_EQ(effects_->PendingCount(), 0u);
}

TEST_F(ChainCatches, GoneFishStillPaysAndClearDrops) {
  Make();
  fish_.CreateFish(33, 7, 10, 2, 40, 40, 0)->SetHittable(true);
  effects_->StartChainCatch(Group(7, 0, 0));
  // The kind has to be remembered when the chain starts, since fish 7 can no longer be looked up
  // when the catch is applied.
  fish_.Clear();  // the causing fish leaves before the strike
  Steps(30);
  ASSERT_EQ(applied_.size(), 1u);
  EXPECT_EQ(applied_[0].kind, 33);
  fish_.CreateFish(33, 8, 10, 2, 40, 40, 0)->SetHittable(true);
  effects_->StartChainCatch(Group(8, 0, 0));
  hgeSprite ice(0, 0, 0, 64, 64);
  effects_->AddSpriteEffect(&ice, 0, 0, 0, 0, 0.6f, 0.7f, 2, 1, 1, 1, 0);
  // Clear() throws the held catch away without applying it. The 60 steps that follow are twice the
  // time in which the first catch was applied, so a leftover would show.
  effects_->Clear();
  Steps(60);
  EXPECT_EQ(applied_.size(), 1u);
  EXPECT_EQ(effects_->SpriteCount(), 0u);
  EXPECT_EQ(effects_->AddBolt(0, 0, 1, 1, 1, 0.1f, 0.2f, 1), nullptr);  // no lightning loaded
}

}  // namespace
