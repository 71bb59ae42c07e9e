// Fish game two's displays over its generated data on a started engine without a display.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "CEffectManager.h"
#include "CLockManager.h"
#include "CPathTable.h"
#include "CSceneManager.h"
#include "CSoundManager.h"
#include "CStuntEffects.h"
#include "CSystemMessageView.h"
#include "DunmereData.h"
#include "FishSettings.h"
#include "FishShell.h"
#include "FishWidgets.h"
#include "GuiHost.h"
#include "Placeholders.h"
#include "SoundSetting.h"
#include "FishTwoPathSource.h"
#include "FishTwoScene.h"
#include "FishTwoSeats.h"
#include "HeadlessEngine.h"
#include "hgeResourceCache.h"
#include "hgeAnimation.h"
#include "module.h"

#include <guichan/actionevent.hpp>
#include <guichan/widgets/container.hpp>

namespace {

namespace fs = std::filesystem;
// Step length in seconds for scenes, effects and chips; the waits below are counted in it, so 14
// steps are 0.467 s and 30 steps one second.
constexpr float kStep = 1.0f / 30.0f;

// A started engine over a freshly generated data folder beside the program.
class DunmereData : public ::testing::Test {
 protected:
  // Sets the screen size before the engine starts, then writes the chosen data set into a new
  // folder and opens a resource cache over its content list. The default size is the 1601 x 900
  // that the step and mirror numbers in these tests assume.
  void Generate(DunmereVariant variant, int width = 1601, int height = 900) {
    hge_ = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    hge_->State_SetValue(HGE_SCREENWIDTH, width);
    hge_->State_SetValue(HGE_SCREENHEIGHT, height);
    ASSERT_TRUE(StartHeadless(hge_));
    std::string pattern = win32::ProgramFolder() + "/dunmereXXXXXX";
    // mkdtemp replaces the six X in place, so it needs the string's own writable buffer;
    // afterwards the pattern holds the real folder name.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The folder lies directly under the program's folder, so its bare name and a backslash are
    // enough as the relative prefix for resource names.
    prefix_ = root_.filename().string() + "\\";
    DataFolder folder(root_.string(), prefix_);
    ASSERT_TRUE(GenerateDunmere(folder, variant)) << folder.Error();
    cache_ = std::make_unique<hgeResourceCache>((prefix_ + "Dunmere\\content.txt").c_str());
  }
  // Drops the cache while the engine still runs, then empties the path table, which is one
  // instance for the whole process and would otherwise carry paths into the next test. The two
  // checks let a second call pass after hge_ and root_ have been reset, which BrokenSets relies
  // on.
  void TearDown() override {
    cache_.reset();
    CPathTable::GetInstance().Clear();
    if (hge_) {
      hge_->System_Close();
      hge_->System_Release();
    }
    if (!root_.empty()) fs::remove_all(root_);
  }
  HGE_Impl* hge_ = nullptr;
  fs::path root_;
  std::string prefix_;
  std::unique_ptr<hgeResourceCache> cache_;
};

TEST_F(DunmereData, PathPackAndSceneLoadAndBrokenSetsAreRefused) {
  Generate(DunmereVariant::Complete);
  FishTwoPathSource paths;
  ASSERT_TRUE(paths.LoadTable(hge_, prefix_, PathPackPassword(), 1, 1));
  EXPECT_EQ(CPathTable::GetInstance().Count(), 208u);
  // The complete pack has 208 paths, numbered from 0, so 207 is the last usable index.
  ASSERT_NE(paths.TablePath(207), nullptr);
  EXPECT_EQ(paths.TablePath(208), nullptr);  // the server's number is checked
  EXPECT_FALSE(paths.LoadTable(hge_, prefix_, "wrong password", 1, 1));
  CSceneManager scene(hge_, 3, false);
  EXPECT_TRUE(scene.LoadResources(*cache_));
  CLockManager::MiniatureScale(1, 1, 1, 1, 1);  // links
}

// Damages one part per case and expects just the matching loader to refuse: a missing background
// leaves the paths usable, while a pack one path short, or holding a path of 1001 points, leaves
// the scene usable.
TEST_F(DunmereData, BrokenSets) {
  struct Case {
    DunmereVariant variant;
    bool paths, scene;
  } cases[] = {{DunmereVariant::MissingBackground, true, false},
               {DunmereVariant::Paths207, false, true},
               {DunmereVariant::Path1001Points, false, true}};
  for (const Case& c : cases) {
    Generate(c.variant);
    FishTwoPathSource paths;
    EXPECT_EQ(paths.LoadTable(hge_, prefix_, PathPackPassword(), 1, 1), c.paths) << static_cast<int>(c.variant);
    CSceneManager scene(hge_, 3, false);
    EXPECT_EQ(scene.LoadResources(*cache_), c.scene) << static_cast<int>(c.variant);
    // Every case needs its own engine and folder, so the fixture is torn down by hand. Resetting
    // the pointer and the path afterwards keeps the framework's closing TearDown from releasing
    // the same engine twice.
    TearDown();
    hge_ = nullptr;
    root_.clear();
  }
}

TEST_F(DunmereData, SceneSwitchCrossesIn181StepsAtWidth1601) {
  Generate(DunmereVariant::Complete);
  CSceneManager scene(hge_, 3, false);
  ASSERT_TRUE(scene.LoadResources(*cache_));
  int started = 0, ended = 0;
  // The callbacks are counted, not just noticed, because a switch must report its start and its
  // end once each, however many updates lie between.
  scene.onSwitchStart = [&] { ++started; };
  scene.onSwitchEnd = [&] { ++ended; };
  EXPECT_FALSE(scene.IsSwitching());
  scene.StartSwitch(1, 2);
  EXPECT_TRUE(scene.IsSwitching());
  EXPECT_FALSE(scene.Update(kStep));  // only starts the timer
  // Counting begins after the update that started the timer. The limit of 400 ends the loop if the
  // switch does not finish, so a failure shows as a wrong count and not as a hang.
  int advances = 0;
  bool done = false;
  while (!done && advances < 400) {
    done = scene.Update(kStep);
    ++advances;
  }
  EXPECT_EQ(advances, 181);
  EXPECT_FALSE(scene.IsSwitching());
  EXPECT_EQ(scene.GetBackground(), 2);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(ended, 1);
  scene.StartSwitch(1, 3);  // no fourth background: the current one stays
  EXPECT_EQ(scene.GetNextBackground(), 2);
  EXPECT_EQ(scene.Water().Frame(), advances % 16 == 0 ? 0 : scene.Water().Frame());
}

TEST_F(DunmereData, StuntEffectsByNameScaledAndCapped) {
  Generate(DunmereVariant::Complete);
  CStuntEffects stunts(hge_, cache_.get(), prefix_, "Dunmere", 0.5f);
  // A name without a stunt description gives null, not a default emitter.
  EXPECT_EQ(stunts.Create(u"没有", 10, 10), nullptr);
  hgeEmitter* fire = stunts.Create(u"火球", 100, 100);
  ASSERT_NE(fire, nullptr);
  EXPECT_FLOAT_EQ(fire->Info().fSpeedMin, 1000);
  EXPECT_FLOAT_EQ(fire->Info().fSpinStart, 0.123456f);
  hgeEmitter* coin = stunts.Create(u"金币", 100, 100);
  ASSERT_NE(coin, nullptr);
  EXPECT_FLOAT_EQ(coin->Info().fSpeedMax, 1150);
  // Starts at 2 for the fire and the coin, which are still held. The loop then adds 98 more until
  // Create returns null at the limit of 100.
  int made = 2;
  while (stunts.Create(u"元宝", 10, 10)) ++made;
  EXPECT_EQ(made, 100);
  EXPECT_EQ(stunts.Emitters().GetCount(), 100);
}

TEST_F(DunmereData, SoundSettingsWrittenAndReadBack) {
  Generate(DunmereVariant::Complete);
  const std::string ini = (root_ / "dunmere" / "Config.ini").string();
  // Removing the file first makes the opening checks see the defaults and not values from the
  // generated set.
  fs::remove(ini);
  ASSERT_TRUE(GuiHost::GetInstance().Init(hge_, 1601, 900));
  std::vector<bool> sent;
  SoundSetting::Hooks hooks;
  // Records what would be sent and reports a refusal. The box must then fall back to off although
  // the click had selected it, and sent still shows the one attempt.
  hooks.sendSeatOption = [&](bool on) {
    sent.push_back(on);
    return false;  // refused
  };
  hooks.ownSeatOption = [] { return true; };
  {
    SoundSetting settings(hge_, prefix_, ini, hooks, "Dunmere", 0.5);
    ASSERT_TRUE(settings.Init());
    // Without the section both volumes are full; the effect slider stops at its end.
    EXPECT_EQ(settings.MusicVolume(), 100);
    EXPECT_EQ(settings.EffectVolume(), 100);
    EXPECT_DOUBLE_EQ(settings.EffectSlider()->getValue(), 0.5);
    EXPECT_FALSE(settings.IsVisible());
    settings.SetVisible(true);
    EXPECT_TRUE(settings.SeatBox()->isSelected());

    // The volume is the slider value times 100, so 0.5 becomes 50 and 0.37 becomes 37. Setting a
    // value here does not raise the event, so action is called by hand. The second slider drives
    // both the stream and the music volume.
    settings.EffectSlider()->setValue(0.5);
    settings.action(gcn::ActionEvent(settings.EffectSlider(), ""));
    settings.MusicSlider()->setValue(0.37);
    settings.action(gcn::ActionEvent(settings.MusicSlider(), ""));
    settings.SeatBox()->setSelected(true);
    settings.action(gcn::ActionEvent(settings.SeatBox(), ""));
    EXPECT_EQ(sent, std::vector<bool>{true});
    EXPECT_FALSE(settings.SeatBox()->isSelected());
    EXPECT_EQ(hge_->State_GetValue(HGE_FXVOLUME), 50);
    EXPECT_EQ(hge_->State_GetValue(HGE_STREAMVOLUME), 37);
    EXPECT_EQ(hge_->State_GetValue(HGE_MUSVOLUME), 37);
  }
  // The file is read after the first dialog has gone, so these values come from disk and not from
  // a living object.
  const VolumeSettings back = ReadVolumeSettings(ini);
  EXPECT_EQ(back.effect, 50);
  EXPECT_EQ(back.stream, 37);
  {
    // A second dialog over the same file must start from the saved volumes: 50 for the effects and
    // the slider back at 0.37.
    SoundSetting again(hge_, prefix_, ini, hooks, "Dunmere", 0.5);
    ASSERT_TRUE(again.Init());
    EXPECT_EQ(again.EffectVolume(), 50);
    EXPECT_NEAR(again.MusicSlider()->getValue(), 0.37, 1e-9);
  }
  // The host was given this engine, so it goes before TearDown releases the engine.
  GuiHost::DestroyInstance();
}

TEST_F(DunmereData, WidgetsTakeTheirImagesSizes) {
  Generate(DunmereVariant::Complete);
  DataFolder folder(root_.string(), prefix_);
  // The sizes differ in each direction so that a mixed-up width and height shows in the results
  // below.
  ASSERT_TRUE(folder.Write("w\\check.png", placeholder::Png(40, 20, 0xFF000000u, 0xFFFFFFFFu)));
  ASSERT_TRUE(folder.Write("w\\track.png", placeholder::Png(10, 100, 0xFF000000u, 0xFFFFFFFFu)));
  ASSERT_TRUE(folder.Write("w\\marker.png", placeholder::Png(20, 10, 0xFF000000u, 0xFFFFFFFFu)));
  ASSERT_TRUE(GuiHost::GetInstance().Init(hge_, 1601, 900));
  {
    fish::CheckBox box;
    box.setImage(prefix_ + "w\\check.png");
    // The 40 x 20 image holds two states side by side, so the box is half as wide as its image.
    EXPECT_EQ(box.getWidth(), 20);
    EXPECT_EQ(box.getHeight(), 20);
    fish::Slider slider;
    slider.setImages(prefix_ + "w\\track.png", prefix_ + "w\\track.png", prefix_ + "w\\marker.png");
    // A track taller than it is wide makes the slider vertical. Its width is the larger of track
    // and marker, 20 against 10; its height is the track plus one marker, 100 + 10, and the marker
    // length is measured along the track.
    EXPECT_FALSE(slider.IsHorizontalTrack());
    EXPECT_EQ(slider.getWidth(), 20);
    EXPECT_EQ(slider.getHeight(), 110);
    EXPECT_EQ(slider.getMarkerLength(), 10);
    fish::Window window;
    gcn::Container a, b;
    a.setDimension(gcn::Rectangle(10, 10, 50, 20));
    b.setDimension(gcn::Rectangle(0, 40, 30, 30));
    window.add(&a);
    window.add(&b);
    // The positions are given again after the adding, so the expected size rests on these values
    // alone.
    a.setPosition(10, 10);
    b.setPosition(0, 40);
    window.resizeToContent();
    // The size reaches the farthest right and bottom edges: 10 + 50 = 60 from the first child and
    // 40 + 30 = 70 from the second.
    EXPECT_EQ(window.getWidth(), 60);
    EXPECT_EQ(window.getHeight(), 70);
    // The children are locals declared after the window and are destroyed before it, so the window
    // lets go of them first.
    window.clear();
  }
  GuiHost::DestroyInstance();
}

TEST_F(DunmereData, BossGroupPurgedAndMadeAgain) {
  Generate(DunmereVariant::Complete);
  // Asking for an animation is what builds it; these two calls put one member of the purged group
  // and one outsider into memory.
  ASSERT_NE(cache_->GetAnimation("bomb_die_golden76"), nullptr);
  ASSERT_NE(cache_->GetAnimation("fish1"), nullptr);
  // Looks at the descriptor without asking for the animation, since GetAnimation would load it and
  // spoil the check.
  auto loaded = [&](const char* n) { return cache_->FindDescriptor(RES_ANIMATION, n)->IsLoaded(); };
  EXPECT_FALSE(loaded("shouxing_die_blue58"));  // never made: the purge leaves it as it is
  cache_->Purge(19024);
  EXPECT_FALSE(loaded("bomb_die_golden76"));
  EXPECT_FALSE(loaded("shouxing_die_blue58"));
  EXPECT_TRUE(loaded("fish1"));
  // A purge frees the built animation but keeps its description, so the next request builds it
  // again.
  EXPECT_NE(cache_->GetAnimation("bomb_die_golden76"), nullptr);
  EXPECT_TRUE(loaded("bomb_die_golden76"));
}

// The sounds a recording manager would fetch and play.
class RecordingSounds : public CSoundManager {
 public:
  std::vector<std::string> streams, effects;
  std::map<std::string, DWORD> handles;
  // The empty first entry takes index 0, so real sounds get handles from 1 up and 0 stays free to
  // mean no sound, as Play requires.
  std::vector<std::string> names{""};
  int random = 0;
  // Returns the index of the name in names. A new name gets the current size, which is the place
  // it is then stored at; a repeated one keeps its first handle, so handles.size() counts distinct
  // names.
  DWORD Handle(const char* name) {
    auto [it, added] = handles.emplace(name, static_cast<DWORD>(names.size()));
    if (added) names.push_back(name);
    return it->second;
  }
  HSTREAM FetchStream(const char* name) override { return Handle(name); }
  HEFFECT FetchEffect(const char* name) override { return Handle(name); }
  void StartStream(HSTREAM s) override { streams.push_back(names[static_cast<DWORD>(s)]); }
  void Play(HEFFECT e) override {
    if (e) effects.push_back(names[static_cast<DWORD>(e)]);
  }
  int Random() override { return random; }
};

TEST(FishTwoSound, TracksEffectsAndFishSounds) {
  RecordingSounds sound;
  std::atomic<int> progress{10};
  ASSERT_TRUE(sound.LoadSounds(&progress));
  // Loading moves the counter on from the value it finds, here from 10 to 19, and does not restart
  // it.
  EXPECT_EQ(progress, 19);
  EXPECT_EQ(sound.handles.size(), 6u + 13u + 23u);
  // Track numbers count from 0, so 2 starts with bgm_normal3; after the fourth track the order
  // wraps to the first.
  sound.SetNextNormalTrack(2);
  for (int i = 0; i < 5; ++i) sound.PlayNextMusic();
  EXPECT_EQ(sound.streams, (std::vector<std::string>{"bgm_normal3", "bgm_normal4", "bgm_normal1", "bgm_normal2",
                                                     "bgm_normal3"}));
  sound.streams.clear();
  sound.PlaySceneMusic();
  sound.PlaySceneMusic();
  ASSERT_EQ(sound.streams.size(), 2u);
  EXPECT_NE(sound.streams[0], sound.streams[1]);
  // File names are one above the kind: 9 plays effect_fish10. Repeating kind 9 moves on to its
  // second variant, and kind 17 adds nothing to the list.
  for (int kind : {9, 9, 10, 17, 19}) sound.PlayFishSound(kind);
  // For kind 16 the variant comes from Random, fixed here so that the expected name is certain.
  sound.random = 4;
  sound.PlayFishSound(16);
  // Number 12 has no name and 14 lies outside the table, so of these three calls just the one for
  // 13 is recorded.
  sound.PlayEffect(12);
  sound.PlayEffect(14);
  sound.PlayEffect(13);
  EXPECT_EQ(sound.effects, (std::vector<std::string>{"effect_fish10_1", "effect_fish10_2", "effect_fish11_1",
                                                     "effect_fish20", "effect_fish17_2", "effect_fireworks"}));
  EXPECT_EQ(CSoundManager::EffectName(12), "");
  EXPECT_EQ(CSoundManager::EffectName(6), "effect_wave");
}

TEST(FishTwoBanner, FilteredQueuedAndScrolled) {
  std::uint32_t now = 1000;
  // Runs without engine or font; the clock is a function, so the queue's ticks are the test's own
  // numbers.
  CSystemMessageView banner(nullptr, nullptr, [&] { return now; });
  banner.AddMessage(u"first");
  // This text is filtered out and the overlong one below is cut to kMaxText, which leaves two of
  // the three messages.
  banner.AddMessage(u"恭喜被大侠捕获");
  banner.AddMessage(std::u16string(2000, u'x'));
  ASSERT_EQ(banner.Queue().size(), 2u);
  EXPECT_EQ(banner.Queue()[1].text.size(), CSystemMessageView::kMaxText);
  EXPECT_EQ(banner.Queue()[0].tick, 1000u);
  banner.Update(1.0f);
  banner.Update(1.0f);
  // Two updates of 1.0 move the text 10 pixels, 5 for each.
  EXPECT_EQ(banner.Offset(), 10);
  // Without a font a text has no width: it leaves once it has crossed the window.
  while (banner.Offset() <= 1601) {
    banner.Render(1, 1);
    banner.Update(1.0f);
  }
  // Render is what removes a message that has crossed and puts the offset back to 0; Update just
  // moves it. The loop ended with an Update, so one more Render is needed.
  banner.Render(1, 1);
  ASSERT_EQ(banner.Queue().size(), 1u);
  EXPECT_EQ(banner.Offset(), 0);
}

TEST(FishTwoChips, EightSeatsTargetsAndQueue) {
  std::uint32_t now = 0;
  CJettonView chips(FishTwoJettonLayout(), [&] { return now; });
  EXPECT_EQ(chips.Chairs(), 8);
  // The two factors differ so that a swapped axis would show in the slot points below.
  chips.SetScale(0.5f, 2.0f);
  // Chairs run from 0 to 7, so chair 8 is ignored, and so is a score of 0 for a valid chair.
  chips.AddJetton(8, 50000);
  chips.AddJetton(3, 0);
  EXPECT_TRUE(chips.Queue(3).empty());
  struct Case {
    std::int64_t score;
    int target;
  } firsts[] = {{25000, 2}, {5000, 1}, {10000000, 62}};
  for (const Case& c : firsts) {
    // An empty seat makes each score the first of its queue: one chip per 10000, at least 1 and at
    // most 62. So 25000 gives 2, 5000 gives 1 and ten million is clamped to 62.
    chips.ClearSeat(7);
    chips.AddJetton(7, c.score);
    EXPECT_EQ(chips.Queue(7).front().target, c.target) << c.score;
  }
  chips.ClearSeat(7);
  chips.AddJetton(7, 400000);
  chips.AddJetton(7, 200000);
  EXPECT_EQ(chips.Queue(7)[1].target, 20);
  chips.AddJetton(7, 800000);
  EXPECT_EQ(chips.Queue(7)[2].target, 62);  // the new reference: 80 chips clamped
  // The larger score rescales the piles already there: 400000 is half of 800000, so its pile
  // becomes half of 62, which is 31.
  EXPECT_EQ(chips.Queue(7)[0].height, 31);
  EXPECT_EQ(chips.Queue(7)[0].colour, 0);
  EXPECT_EQ(chips.Queue(7)[1].colour, 1);
  EXPECT_EQ(chips.Queue(7)[2].colour, 0);
  // A seat shows three piles. The fourth pushes the oldest, 400000, into the leaving place and
  // sets the rest sliding.
  chips.AddJetton(7, 1000);
  EXPECT_EQ(chips.Queue(7).size(), 3u);
  EXPECT_EQ(chips.Leaving(7).score, 400000);
  EXPECT_TRUE(chips.Queue(7).front().sliding);
  // Side seats scale x by the horizontal and y by the vertical factor.
  float x = 0, y = 0;
  chips.GetSlotPoint(3, 0, x, y);
  EXPECT_FLOAT_EQ(x, 1596 * 0.5f);
  EXPECT_FLOAT_EQ(y, 570 * 2.0f);
  chips.GetSlotPoint(4, 0, x, y);
  EXPECT_FLOAT_EQ(x, 1182 * 0.5f);
  EXPECT_FLOAT_EQ(y, 856 * 2.0f);
  // All piles were added at time 0 and are now older than 4000 ms, yet one Update takes off just
  // one of them.
  now = 4001;
  chips.Update(kStep);
  EXPECT_EQ(chips.Queue(7).size(), 2u);
}

// Knows no fish, so aiming has to rest on the stored lock point. Angles are kept per chair, which
// lets a test see that an unlocked chair was not turned.
struct LockWorld : ILockWorld {
  std::map<int, float> angles;
  PlainPoint CannonPosition(int chair) override { return {static_cast<float>(chair) * 100, 800}; }
  void SetCannonAngle(int chair, float angle) override { angles[chair] = angle; }
  int OwnChair() override { return 5; }
  PlainPoint MirrorPoint(float x, float y) override { return {1601 - x, 900 - y}; }
  bool LockedFish(std::uint32_t, int&, float&, float&) override { return false; }
  void RenderFishAt(std::uint32_t, float, float, float, float, float) override {}
};

TEST(FishTwoLock, LinesKindsSpinnerAndCannon) {
  LockWorld world;
  CLockManager lock(world, 1, 1);
  EXPECT_EQ(lock.GetLockPoint(2).x, 0);
  EXPECT_EQ(lock.GetLockFishKind(2), CLockManager::kNoFishKind);
  lock.SetLockFish(4, 77);
  lock.SetLockFishKind(4, 20);
  // The line runs from x 1302 to the target at 1602 with a point every 64 pixels. Four gaps reach
  // 1558; the last is the remaining 44, so the final point is the target itself.
  lock.BuildLockLine(4, 1302 + 300, 801);
  ASSERT_EQ(lock.Line(4).size(), 6u);
  const float xs[6] = {1302, 1366, 1430, 1494, 1558, 1602};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(lock.Line(4)[static_cast<std::size_t>(i)].x, xs[i], 1e-3) << i;
  EXPECT_FLOAT_EQ(lock.GetLockPoint(4).x, 1602);
  lock.Update();
  // The cannon of chair 4 stands at (400, 800) and the target at (1602, 801), hence atan2 of 1 and
  // 1202.
  EXPECT_NEAR(world.angles[4], std::atan2(1.0f, 1602 - 400.0f), 1e-4);
  EXPECT_EQ(world.angles.count(3), 0u);
  // With the Update above these make 36, 10 degrees each. The remainder accepts a full turn
  // whether it is kept as 0 or as two pi.
  for (int i = 1; i < 36; ++i) lock.Update();
  EXPECT_NEAR(std::remainder(lock.Spinner(), 6.2831855f), 0, 1e-3);  // a whole turn
  // Fish id 0 means no lock and clears the line and the kind along with it.
  lock.SetLockFish(4, 0);
  EXPECT_TRUE(lock.Line(4).empty());
  EXPECT_EQ(lock.GetLockFishKind(4), CLockManager::kNoFishKind);
  lock.BuildLockLine(9, 1, 1);  // outside the table: nothing
  lock.Render(0, 0, 1, 1, true);
  // Some kinds have their own factor, others start at 0.8 and drop to 0.5 when a side is long, as
  // with 270. The screen scale then multiplies in: 0.8 x 0.5 = 0.4 for kind 30.
  struct Scale {
    int kind;
    float w, h, hs, vs, s;
  } scales[] = {{1, 50, 50, 1, 1, 0.8f},   {1, 50, 270, 1, 1, 0.5f}, {1, 270, 50, 0.5f, 1, 0.25f},
                {15, 50, 50, 1, 1, 0.6f},  {17, 50, 50, 1, 1, 0.4f}, {23, 50, 50, 1, 1, 0.7f},
                {25, 50, 50, 1, 1, 0.5f},  {30, 50, 50, 1, 0.5f, 0.4f}};
  for (const Scale& c : scales)
    EXPECT_FLOAT_EQ(CLockManager::MiniatureScale(c.kind, c.w, c.h, c.hs, c.vs), c.s) << c.kind << " " << c.w;
}

// Writes each effect of a catch into one log, so a test can check the order of calls as well as
// their values.
struct CatchWorld : ICatchEffectWorld {
  struct FishState {
    int kind;
    int state;
    PlainPoint at;
  };
  std::map<std::uint32_t, FishState> fish;
  std::vector<std::string> log;
  // An unknown id returns false and leaves the outputs untouched; every known fish counts as on
  // its path.
  bool FindFish(std::uint32_t id, int& kind, int& state, PlainPoint& position, bool& onPath) override {
    auto it = fish.find(id);
    if (it == fish.end()) return false;
    kind = it->second.kind;
    state = it->second.state;
    position = it->second.at;
    onPath = true;
    return true;
  }
  std::vector<std::uint32_t> LiveFishIds() override {
    std::vector<std::uint32_t> ids;
    for (auto& [id, f] : fish) ids.push_back(id);
    return ids;
  }
  void StartDeathEffects(std::uint32_t id) override {
    // Fish missing from the map leave no entry, which is why a group of three can log fewer
    // deaths.
    if (fish.count(id)) log.push_back("death " + std::to_string(id));
  }
  void ShowBingo(int chair, int kind, std::int64_t score) override {
    log.push_back("bingo " + std::to_string(chair) + " " + std::to_string(kind) + " " + std::to_string(score));
  }
  void CatchFishGroup(int, std::uint32_t fishId, std::int64_t value, const std::uint32_t*, const std::uint32_t*,
                      int count) override {
    log.push_back("catch " + std::to_string(fishId) + " " + std::to_string(value) + " " + std::to_string(count));
  }
  void AddJetton(int chair, std::int64_t score) override {
    log.push_back("chips " + std::to_string(chair) + " " + std::to_string(score));
  }
  void AddSeatScore(int chair, std::int64_t score) override {
    log.push_back("score " + std::to_string(chair) + " " + std::to_string(score));
  }
  PlainPoint MirrorPoint(float x, float y) override { return {1601 - x, 900 - y}; }
  // Fixed random values make the strokes repeatable.
  float RandomFloat(float low, float) override { return low; }
  int Random() override { return 0; }
};

// Builds a record for chair 6 with n caught fish numbered from 100; n must not exceed
// kMaxListEntries. The halves 3 and 1 join to 1 x 2^32 + 3 = 4294967299, and the delay is copied
// bit by bit because the record carries it as an integer.
CatchGroupRecord Group(std::uint32_t cause, float delay, std::uint32_t n) {
  CatchGroupRecord r;
  r.chair = 6;
  r.fishId = cause;
  r.score = 5000;
  r.value2 = 3;
  r.value3 = 1;
  std::memcpy(&r.value4, &delay, sizeof delay);
  r.count = n;
  for (std::uint32_t i = 0; i < n; ++i) r.listA[i] = 100 + i;
  return r;
}

class FishTwoCatches : public DunmereData {
 protected:
  void Steps(int n) {
    for (int i = 0; i < n; ++i) effects->Update(kStep);
  }
  CatchWorld world;
  std::unique_ptr<CEffectManager> effects;
};

TEST_F(FishTwoCatches, KingsThrowLightningAndPayAfterTheirPause) {
  Generate(DunmereVariant::Complete);
  effects = std::make_unique<CEffectManager>(world, 1601, 900);
  ASSERT_TRUE(effects->LoadResources(*cache_));
  world.fish[1] = {31, 1, {100, 100}};
  world.fish[2] = {22, 1, {200, 200}};
  world.fish[100] = {3, 1, {300, 300}};
  // State 2 marks a fish that no longer swims: it can still be struck as part of the group, but is
  // no target for the random strokes. Id 102 is listed in the group and absent here.
  world.fish[101] = {3, 2, {400, 400}};
  effects->QueueCatchGroup(Group(1, 0.5f, 3), 31);
  effects->QueueCatchGroup(Group(2, 0.5f, 3), 22);
  EXPECT_EQ(world.log, (std::vector<std::string>{"death 1", "death 100", "death 101", "death 2", "death 100",
                                                 "death 101"}));
  world.log.clear();
  Steps(14);  // 0.467 s
  EXPECT_EQ(effects->LightningCount(), 0u);
  Steps(2);  // 0.533 s: the king's strokes, two to its fish and 20 at random to the swimming ones
  EXPECT_EQ(effects->LightningCount(), 2u + 20u);
  Steps(16);  // 1.067 s
  EXPECT_TRUE(world.log.empty());
  Steps(2);  // past 0.5 + 0.6: kind 22 pays
  EXPECT_EQ(world.log, (std::vector<std::string>{"bingo 6 22 5000", "catch 2 4294967299 3", "chips 6 5000",
                                                 "score 6 5000"}));
  Steps(7);  // past 0.5 + 0.8
  // Both groups have now paid with four entries each; the king's come second because its pause is
  // 0.8 s against 0.6 s.
  EXPECT_EQ(world.log.size(), 8u);
  EXPECT_EQ(world.log[4], "bingo 6 31 5000");
  EXPECT_EQ(effects->PendingCount(), 0u);
  Steps(10);  // the strokes last one second
  EXPECT_EQ(effects->LightningCount(), 0u);
}

TEST_F(FishTwoCatches, AGoneCatchingFishStillPaysAndResetDrops) {
  Generate(DunmereVariant::Complete);
  effects = std::make_unique<CEffectManager>(world, 1601, 900);
  ASSERT_TRUE(effects->LoadResources(*cache_));
  // Fish 9 is not in the world, so no stroke has a starting point, but after 26 steps (0.867 s)
  // the pause of 0.8 s is over and all four payment entries are there.
  effects->QueueCatchGroup(Group(9, 0, 0), 35);
  Steps(26);
  ASSERT_EQ(world.log.size(), 4u);
  EXPECT_EQ(effects->LightningCount(), 0u);
  // This delay of 2 s is far from over after the ten steps below, so the group is still waiting
  // when Reset drops it.
  effects->QueueCatchGroup(Group(9, 2.0f, 0), 35);
  hgeSprite* ice = cache_->GetSprite("spr_ice_frame0");
  ASSERT_NE(ice, nullptr);
  PulsingSpriteEffect* frame = effects->AddSpriteEffect(ice, 10, 0, 0, 0, 0.6f, 0.7f, 2, 1, 1, 1, 0);
  ASSERT_NE(frame, nullptr);
  Steps(10);
  EXPECT_NEAR(frame->Alpha(), 10.0f / 30.0f, 1e-4);
  EXPECT_FLOAT_EQ(frame->Scale(), 1);
  effects->Reset();
  EXPECT_EQ(effects->PendingCount(), 0u);
  EXPECT_EQ(effects->SpriteCount(), 0u);
}

TEST_F(FishTwoCatches, SceneSwitchPlaysTheSceneMusicAndItsEndDropsTheEffects) {
  Generate(DunmereVariant::Complete);
  effects = std::make_unique<CEffectManager>(world, 1601, 900);
  RecordingSounds sound;
  ASSERT_TRUE(sound.LoadSounds(nullptr));
  auto scene = MakeFishTwoScene(hge_, sound, effects.get());
  ASSERT_TRUE(scene->LoadResources(*cache_));
  // A delay of 100 s cannot run out during the switch, so an empty queue afterwards shows that the
  // switch's end dropped it.
  effects->QueueCatchGroup(Group(9, 100.0f, 0), 35);
  scene->StartSwitch(1, 1);
  ASSERT_EQ(sound.streams.size(), 1u);
  // rfind from position 0 tests for the prefix; which scene track plays is left open.
  EXPECT_EQ(sound.streams[0].rfind("bgm_scene", 0), 0u);
  while (!scene->Update(kStep)) {
  }
  EXPECT_EQ(effects->PendingCount(), 0u);
  EXPECT_EQ(scene->GetBackground(), 1);
}

TEST_F(DunmereData, VolumesFromTheSettingsFile) {
  Generate(DunmereVariant::Complete);
  DataFolder folder(root_.string(), prefix_);
  // The volume 42.9 loses its fraction and becomes 42. SoundOn=0 silences stream and music in
  // spite of the 77, while effects keep their own switch.
  ASSERT_TRUE(folder.Write("dunmere\\Config.ini",
                           "[Volume]\r\nEffectVolume=42.9\r\nStreamVolume=77\r\nEffectOn=1\r\nSoundOn=0\r\n"));
  ApplyVolumeSettings(hge_, ReadVolumeSettings(hge_->File_FullPath((prefix_ + "Dunmere\\Config.ini").c_str())));
  EXPECT_EQ(hge_->State_GetValue(HGE_STREAMVOLUME), 0);
  EXPECT_EQ(hge_->State_GetValue(HGE_MUSVOLUME), 0);
  EXPECT_EQ(hge_->State_GetValue(HGE_FXVOLUME), 42);
}

TEST_F(DunmereData, BannerMessagesLeaveOnceScrolledPastTheirWidth) {
  Generate(DunmereVariant::Complete);
  FontSprite* font = CSystemMessageView::CreateDefaultFont();
  ASSERT_NE(font, nullptr) << "no Chinese font installed";
  EXPECT_FLOAT_EQ(font->GetPixelSize(), 30);
  CSystemMessageView banner(hge_, font);
  ASSERT_TRUE(banner.LoadResources(*cache_));
  banner.AddMessage(u"系统消息 one");
  banner.AddMessage(u"two");
  int width = 0, height = 0;
  font->MeasureText(&width, &height, u"系统消息 one");
  ASSERT_GT(width, 60);
  int steps = 0;
  // Update comes before Render here, so after n rounds the offset is 5 n and Render sees it at
  // once. With a width of 100 the text leaves at round 341, as 1705 is the first multiple of 5
  // above 1701.
  while (banner.Queue().size() == 2 && steps < 2000) {
    banner.Update(1.0f);
    banner.Render(1, 1);
    ++steps;
  }
  // Gone with the first step past 1601 + its width, 5 pixels a step.
  EXPECT_EQ(steps, (1601 + width) / 5 + 1);
  EXPECT_EQ(banner.Queue().front().text, u"two");
}

TEST_F(DunmereData, AShortStuntDescriptionCreatesNothing) {
  Generate(DunmereVariant::Complete);
  DataFolder folder(root_.string(), prefix_);
  // One byte short of the 128 an HGE particle description takes. The other stunt must still work,
  // so a bad file affects just its own name.
  ASSERT_TRUE(folder.Write("dunmere\\images\\stunt\\ding.psi", std::string(127, '\1')));
  CStuntEffects stunts(hge_, cache_.get(), prefix_, "Dunmere", 1.0f);
  EXPECT_EQ(stunts.Create(u"定", 10, 10), nullptr);
  EXPECT_NE(stunts.Create(u"雪花", 10, 10), nullptr);
}

}  // namespace
