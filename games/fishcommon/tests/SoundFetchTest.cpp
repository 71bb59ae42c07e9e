// The sound managers' shared loading: what is fetched in which order, and where the
// progress steps fall when a sound is missing.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "FishSoundOutput.h"

namespace {

// The gap at index 1 is not listed in kOrder, so that slot must keep handle 0.
const char* const kEffects[] = {"effect_a", nullptr, "effect_c"};
const int kOrder[] = {2, 0};
const char* const kFish[] = {"fish_x"};

// Hands out a handle per name, none for the missing ones, and keeps the order asked.
class RecordingOutput : public FishSoundOutput {
 public:
  std::vector<std::string> fetched;
  std::set<std::string> missing;

  // Fills this object's own arrays through the shared loader, so a test can read the handles after
  // a failure too.
  bool Fetch(const FishSoundNames& names, std::atomic<int>& progress) {
    return FetchSounds(streams, effects, names, &progress);
  }
  std::array<HSTREAM, 4> streams{};
  std::array<HEFFECT, 3> effects{};

 protected:
  // The handle is the position in the fetch order, counted from 1 because the name is stored
  // first; 0 is left to mean failure. A missing name is recorded as well, which lets a test see
  // where loading stopped.
  DWORD Handle(const char* name) {
    fetched.push_back(name);
    return missing.count(name) ? 0 : static_cast<DWORD>(fetched.size());
  }
  HSTREAM FetchStream(const char* name) override { return Handle(name); }
  HEFFECT FetchEffect(const char* name) override { return Handle(name); }
};

TEST(SoundFetch, FetchesInOrderAndStepsTheProgress) {
  RecordingOutput out;
  std::atomic<int> progress{10};
  ASSERT_TRUE(out.Fetch({kEffects, kOrder, kFish}, progress));
  EXPECT_EQ(out.fetched, (std::vector<std::string>{"bgm_normal1", "bgm_normal2", "bgm_scene1", "bgm_scene2", "effect_c",
                                                   "effect_a", "fish_x"}));
  // Seven sounds are fetched but the progress moves nine steps, from 10 to 19.
  EXPECT_EQ(progress.load(), 19);
  EXPECT_EQ(out.streams, (std::array<HSTREAM, 4>{1, 2, 3, 4}));
  // effect_c was the fifth fetch and belongs to slot 2, effect_a the sixth and slot 0: handles
  // land by effect index, not by fetch order.
  EXPECT_EQ(out.effects, (std::array<HEFFECT, 3>{6, 0, 5}));
}

TEST(SoundFetch, AMissingSceneTrackEndsItAtTheStepItCountsWith) {
  const struct {
    bool sceneTracksWithEffects;
    int progress;
  } cases[] = {{false, 0}, {true, 3}};
  // Both cases fail on the same track; the flag only changes how many steps were counted before
  // it, none or three.
  for (const auto& c : cases) {
    RecordingOutput out;
    out.missing = {"bgm_scene2"};
    std::atomic<int> progress{0};
    EXPECT_FALSE(out.Fetch({kEffects, kOrder, kFish, c.sceneTracksWithEffects}, progress));
    EXPECT_EQ(progress.load(), c.progress) << c.sceneTracksWithEffects;
    EXPECT_EQ(out.fetched.back(), "bgm_scene2");
    EXPECT_EQ(out.effects[2], 0u) << "nothing after the missing sound is fetched";
  }
}

}  // namespace
