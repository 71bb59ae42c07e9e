// The ion cannons' aura over generated data: one copy of "Fire5" per seat, running only
// for an active seat with an ion cannon, following its seat in either view.
#include <gtest/gtest.h>

#include <set>

#include "CCannonManager.h"
#include "FishOneTestData.h"
#include "MP_Device.h"
#include "MP_Manager.h"
#include "SeatLayout.h"
#include "hgeResourceCache.h"

namespace {

// Prepares the data, the cache and a particle kit for a window of 800 x 450, about half the design
// screen. Connecting the kit and loading the cannons is left to the tests, as one of them runs
// without a kit.
class CannonAura : public HeadlessEngineTest, protected GeneratedFishOneData {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    // The macro is needed because a fatal failure inside GenerateData only leaves that function;
    // without it SetUp would go on with incomplete data.
    ASSERT_NO_FATAL_FAILURE(GenerateData("aura"));
    cache_ = std::make_unique<hgeResourceCache>(ContentScript().c_str());
    device_ = std::make_unique<MP_Device>(800, 450, hge_);
    ASSERT_TRUE(device_->Create());
    platform_ = std::make_unique<MP_Platform>(prefix_ + "Ferrow\\particles");
    particles_.Initialization(platform_.get(), 0, true, 1.0f, 1, 2, 800, 450, 1, 0.1f, 1);
    // Without emitters there would be nothing to copy, so set-up stops here.
    ASSERT_GT(particles_.LoadAllEmitters(), 0);
    particles_.RefreshAtlas();
    particles_.CloseFiles();
    particles_.Stop();
    cannons_.Attach(cache_.get(), [] { return 0u; });
    cannons_.SetScale(0.5f, 0.5f);
  }
  void TearDown() override {
    // Taken down in reverse: the particles before their device, and the engine last.
    particles_.Destroy();
    device_->Destroy();
    cache_.reset();
    HeadlessEngineTest::TearDown();
  }
  MP_Emitter* Aura(std::uint16_t chair) { return particles_.GetEmitter(cannons_.GetAuraEmitter(chair)); }
  // Counts sources and copies alike, so the tests compare it with the count before loading.
  int Emitters() const {
    int n = 0;
    for (HM_EMITTER e = particles_.GetFirstEmitter(); e != 0; e = particles_.GetNextEmitter(e)) ++n;
    return n;
  }
  // Uses the emitter without a null check: call it only after loading with a kit.
  bool Running(std::uint16_t chair) { return Aura(chair)->GetState() == MAGIC_STATE_UPDATE; }

  std::unique_ptr<hgeResourceCache> cache_;
  std::unique_ptr<MP_Device> device_;
  std::unique_ptr<MP_Platform> platform_;
  MP_Manager particles_;
  CCannonManager cannons_{FishOneCannonTable()};
};

TEST_F(CannonAura, OneStoppedCopyPerSeatAtItsSeat) {
  const int loaded = Emitters();
  cannons_.SetParticles(&particles_);
  ASSERT_TRUE(cannons_.LoadResources());
  MP_Emitter* source = particles_.GetEmitterByName("Fire5");
  ASSERT_NE(source, nullptr);
  MP_POSITION at;
  source->GetPosition(at);
  EXPECT_FLOAT_EQ(at.x, -1000);
  EXPECT_FLOAT_EQ(at.z, 0.3f);
  EXPECT_FLOAT_EQ(source->GetScale(), 0.5f);
  std::set<HM_EMITTER> handles;
  // In degrees. The sides are swapped against the seat angles: chair 2 has -pi/2 but expects 90,
  // chair 5 has pi/2 but expects -90.
  const float directions[6] = {180, 180, 90, 0, 0, -90};  // 3 and 4 keep the effect's own
  for (std::uint16_t chair = 0; chair < 6; ++chair) {
    SCOPED_TRACE(chair);
    ASSERT_NE(Aura(chair), nullptr);
    handles.insert(cannons_.GetAuraEmitter(chair));
    EXPECT_TRUE(Aura(chair)->IsDuplicate());
    EXPECT_FALSE(Running(chair));
    Aura(chair)->GetPosition(at);
    // Window pixels: chair 2 at design x 1561 is expected at 780.5.
    EXPECT_FLOAT_EQ(at.x, seat::kSeatPoints[chair].x * 0.5f);
    EXPECT_FLOAT_EQ(at.y, seat::kSeatPoints[chair].y * 0.5f);
    EXPECT_FLOAT_EQ(at.z, 0.3f);
    EXPECT_FLOAT_EQ(Aura(chair)->GetDirection(), directions[chair]);
  }
  // A handle shared by two chairs would make the set smaller than six.
  EXPECT_EQ(handles.size(), 6u);
  EXPECT_EQ(Emitters(), loaded + 6);
  // Loading again replaces the copies.
  ASSERT_TRUE(cannons_.LoadResources());
  // Copies left over from the first load would make this loaded + 12.
  EXPECT_EQ(Emitters(), loaded + 6);
  // Chairs run from 0 to 5, so 6 has no aura.
  EXPECT_EQ(cannons_.GetAuraEmitter(6), -1);
}

TEST_F(CannonAura, RunsForActiveIonSeatsOnly) {
  cannons_.SetParticles(&particles_);
  ASSERT_TRUE(cannons_.LoadResources());
  cannons_.SetSeatActive(1, true);
  cannons_.SetCannonType(1, 5);  // ion
  cannons_.SetSeatActive(2, true);
  cannons_.SetCannonType(2, 1);
  cannons_.SetCannonType(3, 6);  // ion, nobody seated
  // The auras are checked after a step, because Update is what starts and stops them.
  cannons_.Update(1 / 30.f, false);
  EXPECT_TRUE(Running(1));
  EXPECT_FALSE(Running(2));
  EXPECT_FALSE(Running(3));
  // An ordinary cannon again, or the seat left: stopped in the next step.
  cannons_.SetCannonType(1, 1);
  cannons_.SetSeatActive(2, true);
  // Seats 1 and 2 trade roles, so a single step has to stop one aura and start another.
  cannons_.SetCannonType(2, 7);
  cannons_.Update(1 / 30.f, false);
  EXPECT_FALSE(Running(1));
  EXPECT_TRUE(Running(2));
  // The cannon type stays 7, so only the empty seat can be what stops the aura.
  cannons_.SetSeatActive(2, false);
  cannons_.Update(1 / 30.f, false);
  EXPECT_FALSE(Running(2));
}

TEST_F(CannonAura, FollowsItsSeatInTheFlippedView) {
  cannons_.SetParticles(&particles_);
  ASSERT_TRUE(cannons_.LoadResources());
  cannons_.Update(1 / 30.f, true);
  MP_POSITION at;
  Aura(0)->GetPosition(at);
  // The position is mirrored through the window: x 800.5 - 266.5 = 534, and below y 450 - 40 =
  // 410.
  EXPECT_FLOAT_EQ(at.x, 1601 * 0.5f - 533 * 0.5f);
  EXPECT_FLOAT_EQ(at.y, 900 * 0.5f - 80 * 0.5f);
  // The direction is the mirrored chair's in either view: chair 2 takes chair 5's.
  EXPECT_FLOAT_EQ(Aura(2)->GetDirection(), -90);
  EXPECT_FLOAT_EQ(Aura(3)->GetDirection(), 180);
  cannons_.Update(1 / 30.f, false);
  Aura(0)->GetPosition(at);
  EXPECT_FLOAT_EQ(at.x, 533 * 0.5f);
  // This is chair 2's value from loading, not chair 5's own -90: going back to the normal view
  // restores the position but keeps the mirrored direction.
  EXPECT_FLOAT_EQ(Aura(5)->GetDirection(), 90);
}

TEST_F(CannonAura, NoKitNoAura) {
  // Loading must succeed even though SetParticles was never called.
  ASSERT_TRUE(cannons_.LoadResources());
  for (std::uint16_t chair = 0; chair < 6; ++chair) EXPECT_EQ(cannons_.GetAuraEmitter(chair), -1);
  cannons_.SetSeatActive(0, true);
  cannons_.SetCannonType(0, 4);
  // No expectation follows; the test passes if the step runs through without a kit.
  cannons_.Update(1 / 30.f, false);  // nothing to run
}

}  // namespace
