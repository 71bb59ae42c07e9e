// The loading sequence over generated data: the complete set loads, each broken set stops
// at its step with the progress it had reached.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "CPathTable.h"
#include "FishOneData.h"
#include "FishOneShell.h"
#include "FishOneWindows.h"
#include "GameManager.h"
#include "clock.h"
#include "HeadlessEngine.h"
#include "module.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder beneath the program folder and a headless engine that logs into
// it. The prefix is that folder's name with a trailing backslash; generator, game manager and file
// lookup all receive it, so they meet on the same data.
class Loading : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = win32::ProgramFolder() + "/fishoneXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // mkdtemp fills in the X's in place, so only now does the pattern hold the real folder name.
    root_ = pattern;
    prefix_ = root_.filename().string() + "\\";
    hge_ = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    hge_->State_SetText(HGE_LOGFILE, (root_ / "engine.log").c_str());
    ASSERT_TRUE(StartHeadless(hge_));
  }
  void TearDown() override {
    hge_->System_Close();
    // The log lies in the folder about to be deleted, so the engine lets go of it first.
    hge_->State_SetText(HGE_LOGFILE, "");
    hge_->System_Release();
    fs::remove_all(root_);
  }
  // Loads the set on a loading thread as the program does; the progress it stopped at.
  int Load(FishOneVariant variant, bool& ok) {
    DataFolder folder(root_.string(), prefix_);
    EXPECT_TRUE(GenerateFishOne(folder, variant)) << folder.Error();
    // hgeCreate hands out the one shared engine with a further reference, which the System_Release
    // after the reset gives back; the fixture's own reference keeps the engine alive between
    // loads.
    auto game = std::make_unique<GameManager>(hgeCreate(HGE_VERSION), FishLayers{},
                                              ClientKernelPolicy{"./ferrow-test.log", {}});
    game->SetDataPrefix(prefix_);
    game->SetWindowSize(1601, 900);
    LoadingThread loading;
    loading.Start([&](std::atomic<int>& progress) { return game->LoadResources(progress); });
    // The thread works on the game and the progress counter, so both are read only after it has
    // ended.
    loading.Join();
    ok = loading.State() == 1;
    if (ok) {
      EXPECT_TRUE(game->OnLoaded());
      EXPECT_TRUE(game->Worker().IsRunning());
    } else {
      EXPECT_FALSE(game->Worker().IsRunning());  // nothing started after a failed step
    }
    int progress = loading.Progress();
    game.reset();
    hge_->System_Release();
    return progress;
  }

  HGE_Impl* hge_ = nullptr;
  fs::path root_;
  std::string prefix_;
};

TEST_F(Loading, CompleteAndBrokenSets) {
  struct Case {
    FishOneVariant variant;
    bool ok;
    int progress;
  } cases[] = {
      {FishOneVariant::Complete, true, kLoadingFull},
      {FishOneVariant::MissingResource, false, 90},
      {FishOneVariant::Paths207, false, 20},
      {FishOneVariant::Path99Points, false, 20},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(Load(c.variant, ok), c.progress) << static_cast<int>(c.variant);
    EXPECT_EQ(ok, c.ok) << static_cast<int>(c.variant);
    if (c.variant == FishOneVariant::Complete) {
      // The path table is shared by the whole process, so it is counted before a set with broken
      // paths is loaded.
      EXPECT_EQ(CPathTable::GetInstance().Count(), 208u);
    }
    // A file left by the complete set could otherwise fill the gap in a later broken one.
    fs::remove_all(root_ / "ferrow");
  }
}

TEST_F(Loading, VolumesFromConfig) {
  DataFolder folder(root_.string(), prefix_);
  ASSERT_TRUE(folder.Write("ferrow\\Config.ini", "[Volume]\nSoundOn=0\nStreamVolume=80\nEffectVolume=55.9\n"));
  // Written under ferrow but asked for as Ferrow. The 55 expected below shows the file was found,
  // as a missing one gives 100.
  VolumeSettings s = ReadVolumeSettings(hge_->File_FullPath((prefix_ + "Ferrow\\Config.ini").c_str()));
  ApplyVolumeSettings(hge_, s);
  // SoundOn=0 silences stream and music in spite of StreamVolume=80 but leaves the effects alone;
  // 55.9 is cut to 55, not rounded to 56.
  EXPECT_EQ(hge_->State_GetValue(HGE_STREAMVOLUME), 0);
  EXPECT_EQ(hge_->State_GetValue(HGE_MUSVOLUME), 0);
  EXPECT_EQ(hge_->State_GetValue(HGE_FXVOLUME), 55);
  VolumeSettings none = ReadVolumeSettings((root_ / "missing.ini").string());
  EXPECT_EQ(none.effect, 100);
  EXPECT_EQ(none.stream, 100);
}

// The chair tip waits for the help window to close; the system cursor shows only over the
// title bar and the two windows.
TEST_F(Loading, ChairTipAndSystemCursor) {
  // Installs itself as the clock source and puts the previous one back when destroyed, even if an
  // ASSERT leaves the test early. Declared before the game, it outlives it.
  struct SteppedClock : win32::ManualClock {
    SteppedClock() : previous(win32::SetClockSource(this)) { SetTick(50000); }
    ~SteppedClock() { win32::SetClockSource(previous); }
    win32::ClockSource* previous;
  } clock;
  DataFolder folder(root_.string(), prefix_);
  ASSERT_TRUE(GenerateFishOne(folder, FishOneVariant::Complete)) << folder.Error();
  auto game = std::make_unique<GameManager>(hgeCreate(HGE_VERSION), FishLayers{},
                                            ClientKernelPolicy{"./ferrow-test.log", {}});
  game->SetDataPrefix(prefix_);
  game->SetWindowSize(1601, 900);
  LoadingThread loading;
  loading.Start([&](std::atomic<int>& progress) { return game->LoadResources(progress); });
  loading.Join();
  ASSERT_EQ(loading.State(), 1);
  ASSERT_TRUE(game->OnLoaded());
  ASSERT_NE(game->Windows(), nullptr);
  HelpWindow& help = game->Windows()->Help();
  const float dt = 1.0f / 30;

  help.SetShown(true);
  game->OnFrame(dt);
  EXPECT_FALSE(hge_->State_GetFlag(hgeState::FlagHideCursor));
  EXPECT_EQ(game->ChairTipStart(), 0u);  // not while the help is shown
  EXPECT_EQ(game->ChairTip(), nullptr);

  help.SetShown(false);
  clock.Advance(100);
  game->OnFrame(dt);
  EXPECT_TRUE(hge_->State_GetFlag(hgeState::FlagHideCursor));
  // The tip starts at the tick of the first frame without the help window: 50000 + 100 = 50100.
  EXPECT_EQ(game->ChairTipStart(), 50100u);
  ASSERT_NE(game->ChairTip(), nullptr);
  EXPECT_TRUE(game->ChairTip()->IsPlaying());

  // The tick is now 53101, 3001 ms after the start, which ends the tip and clears its pending
  // flag.
  clock.Advance(3001);
  game->OnFrame(dt);
  EXPECT_TRUE(hge_->State_GetFlag(hgeState::FlagHideCursor));
  EXPECT_FALSE(game->ChairTipPending());
  EXPECT_EQ(game->ChairTip(), nullptr);

  game.reset();
  hge_->System_Release();
}

}  // namespace
