// The table's loading: its parts in order with the progress the loading bar shows, a
// failing part or a stop request ending it, and the generated data loading completely
// or stopping at the part that misses a resource.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "CSoundManager.h"
#include "DunmereData.h"
#include "FishShell.h"
#include "GameShell.h"
#include "HeadlessEngine.h"
#include "ShellGame.h"
#include "TableLoading.h"
#include "module.h"

namespace {

namespace fs = std::filesystem;

// One part that ran, with the progress value on entering and leaving it. The comparison covers all
// three fields, so finding a call in the expected sequence also proves its progress values.
struct Call {
  std::string part;
  int before, after;
  bool operator==(const Call&) const = default;
};

// Lets the test output print a call in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Call& c) {
  return out << c.part << " " << c.before << "->" << c.after;
}

// Records each part with the progress before and after it; a part may fail, and with the
// gate on each part waits until the test lets it run.
class FakeParts final : public ITableLoadParts {
 public:
  // The part with this name reports failure, but it is recorded first, so it appears as the last
  // call.
  std::string failing;
  // Must be set before the loading thread starts, because the first part already looks at it.
  bool gated = false;

  bool LoadContent() override { return Part("content"); }
  bool LoadPaths() override { return Part("paths"); }
  bool LoadTitleBar() override { return Part("title bar"); }
  bool LoadFonts() override { return Part("fonts"); }
  // Raises the counter by 12 in single steps through the reference it is given, as the sounds do
  // by 9. The other parts leave the progress to the caller.
  bool LoadFish(std::atomic<int>& progress) override { return Part("fish", &progress, 12); }
  bool LoadCannons() override { return Part("cannons"); }
  bool LoadBullets() override { return Part("bullets"); }
  bool LoadCoinsChipsAndNotices() override { return Part("coins"); }
  bool LoadHelpAndMatchPanel() override { return Part("help"); }
  bool LoadBingo() override { return Part("bingo"); }
  bool LoadHud() override { return Part("hud"); }
  bool LoadLevels() override { return Part("levels"); }
  bool LoadCursorEffects() override { return Part("cursor"); }
  bool LoadLocks() override { return Part("locks"); }
  bool LoadSounds(std::atomic<int>& progress) override { return Part("sounds", &progress, 9); }
  bool LoadMatchRoom() override { return Part("match"); }
  bool BuildFormations() override { return Part("formations"); }
  bool LoadSoundSetting() override { return Part("sound setting"); }
  bool StartPathWorker() override { return Part("worker"); }

  // Gives the parts the counter to read, since most of them receive none. It has to run before the
  // first part, or the calls are recorded with -1.
  void Bind(std::atomic<int>& progress) { progress_ = &progress; }
  // Lets one gated part run and waits until it has.
  void Step() {
    // The count is taken under the lock before the permission is given, so the part cannot finish
    // unnoticed in between. Call it once for each part still to come: with no part left to run, it
    // would wait until Finish is called.
    std::unique_lock lock(mutex_);
    const std::size_t done = calls_.size();
    ++allowed_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return calls_.size() > done || finished_; });
  }
  void Finish() {
    std::lock_guard lock(mutex_);
    // Opens the gate for good: a part now waiting runs, and so do later ones without further
    // permission.
    finished_ = true;
    changed_.notify_all();
  }
  // Hands out a copy made under the lock, so the caller can go through it while the loading thread
  // is still adding calls.
  std::vector<Call> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  bool Part(const char* name, std::atomic<int>* progress = nullptr, int raise = 0) {
    std::unique_lock lock(mutex_);
    // The permissions are a running total compared with the parts already run. With five parts
    // recorded, the sixth waits until the total reaches 6. The wait releases the mutex, which lets
    // the test thread raise the total.
    if (gated) changed_.wait(lock, [&] { return allowed_ > calls_.size() || finished_; });
    const int before = progress_ ? progress_->load() : -1;
    for (int i = 0; i < raise; ++i) *progress += 1;
    calls_.push_back({name, before, progress_ ? progress_->load() : -1});
    changed_.notify_all();
    // The comparison is by text, as one side is a std::string.
    return failing != name;
  }

  std::atomic<int>* progress_ = nullptr;
  std::mutex mutex_;
  // Serves both directions: the loading thread waits on it for permission and the test thread for
  // a finished part. Each change therefore wakes every waiter, and each checks its own condition
  // again.
  std::condition_variable changed_;
  std::size_t allowed_ = 0;
  bool finished_ = false;
  std::vector<Call> calls_;
};

// The parts in order with the progress each one must see. The value moves between the parts, so
// the paths find 20 after the content. Fish and sounds also raise it while they run: 25 + 12 = 37
// before the step to 70, and 100 + 9 = 109 before the step to 120.
const std::vector<Call> kSequence = {
    {"content", 0, 0},      {"paths", 20, 20},     {"title bar", 20, 20},     {"fonts", 25, 25},
    {"fish", 25, 37},       {"cannons", 70, 70},   {"bullets", 75, 75},       {"coins", 80, 80},
    {"help", 85, 85},       {"bingo", 90, 90},     {"hud", 90, 90},           {"levels", 95, 95},
    {"cursor", 95, 95},     {"locks", 95, 95},     {"sounds", 100, 109},      {"match", 120, 120},
    {"formations", 120, 120}, {"sound setting", 130, 130}, {"worker", 130, 130},
};

TEST(TableLoading, PartsRunInOrderAndTheBarFollowsThemStepByStep) {
  FakeParts parts;
  parts.gated = true;
  LoadingThread loading;
  std::vector<int> shown;
  loading.Start([&](std::atomic<int>& progress, const std::atomic<bool>& stop) {
    parts.Bind(progress);
    return RunTableLoading(parts, progress, stop);
  });
  for (std::size_t i = 0; i < kSequence.size(); ++i) {
    parts.Step();
    // The loading thread may already have moved the progress on for the next part when this is
    // read. The value is therefore checked further down as a lower bound and not for equality.
    shown.push_back(loading.Progress());
    // While a part is left, the loading thread is held at the gate and the state must be 0. After
    // the last part it may finish at any moment, so the state is not checked there.
    if (i + 1 < kSequence.size()) {
      EXPECT_EQ(loading.State(), 0) << i;
    }
  }
  loading.Join();
  EXPECT_EQ(parts.Calls(), kSequence);
  EXPECT_EQ(loading.State(), 1);
  EXPECT_EQ(loading.Progress(), kTableLoaded);
  // What the main thread saw once each part had run: never less than the part left.
  for (std::size_t i = 0; i < kSequence.size(); ++i) EXPECT_GE(shown[i], kSequence[i].after) << kSequence[i];
}

TEST(TableLoading, AFailingPartEndsTheLoadingWithItsProgress) {
  for (const char* failing : {"content", "title bar", "fish", "cannons", "levels", "sounds", "worker"}) {
    FakeParts parts;
    parts.failing = failing;
    // An odd start value: the first part is expected to see 0, so the loading itself must reset
    // the counter.
    std::atomic<int> progress{-5};
    const std::atomic<bool> stop{false};
    parts.Bind(progress);
    std::vector<std::string> log;
    EXPECT_FALSE(RunTableLoading(parts, progress, stop, [&](const std::string& line) { log.push_back(line); }));
    const std::vector<Call> calls = parts.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().part, failing) << "nothing runs after the failing part";
    // The failing call's place in the sequence gives the number of calls. The fish stand at index
    // 4, so five calls are expected. A call with wrong progress is not found and gives one more
    // than the whole sequence, which fails as well.
    EXPECT_EQ(calls.size(), std::size_t(std::find(kSequence.begin(), kSequence.end(), calls.back()) - kSequence.begin()) + 1)
        << failing;
    // The step that follows a part is not made after a failure: failing fish leave 37 and not 70.
    EXPECT_EQ(progress.load(), calls.back().after) << failing;
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("did not load"), std::string::npos) << log[0];
  }
}

TEST(TableLoading, AStopRequestEndsItBeforeTheNextPart) {
  FakeParts parts;
  parts.gated = true;
  LoadingThread loading;
  loading.Start([&](std::atomic<int>& progress, const std::atomic<bool>& stop) {
    parts.Bind(progress);
    return RunTableLoading(parts, progress, stop);
  });
  for (int i = 0; i < 5; ++i) parts.Step();  // through the fish
  // The request must come before the gate is opened, or the remaining parts could run through to
  // the end. The gate must still be opened before joining, because the next part may already be
  // waiting there and would never return.
  loading.RequestStop();
  parts.Finish();  // the cannons may still run when they had started before the request
  loading.Join();
  EXPECT_EQ(loading.State(), -1);
  EXPECT_LE(parts.Calls().size(), 6u);
  EXPECT_LT(loading.Progress(), kTableLoaded);
}

// The real parts over generated data on an engine without a display.
class TableData : public ::testing::Test {
 protected:
  // The screen size is set before the engine starts. The folder's name ends in XXXXXX, which
  // mkdtemp replaces in place, and the path is kept only once the folder exists.
  void SetUp() override {
    hge_ = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    hge_->State_SetValue(HGE_SCREENWIDTH, 1601);
    hge_->State_SetValue(HGE_SCREENHEIGHT, 900);
    ASSERT_TRUE(StartHeadless(hge_));
    std::string pattern = win32::ProgramFolder() + "/dunloadXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  // Also runs when the set-up stopped halfway, hence the checks for a missing engine and an empty
  // path.
  void TearDown() override {
    CSoundManager::DestroyInstance();
    if (hge_) {
      hge_->System_Close();
      hge_->System_Release();
    }
    if (!root_.empty()) fs::remove_all(root_);
  }
  // Loads the set on a loading thread as the program does: the state and progress it ended with.
  std::pair<int, int> Load(DunmereVariant variant) {
    // The data is reached through a prefix made of the temporary folder's own name and a
    // backslash, so each run has its own set under the program folder.
    const std::string prefix = root_.filename().string() + "\\";
    DataFolder folder(root_.string(), prefix);
    // A non-fatal check, as the fatal ones cannot be used in a function that returns a value.
    EXPECT_TRUE(GenerateDunmere(folder, variant)) << folder.Error();
    ShellContext context;
    context.hge = hge_;
    context.dataPrefix = prefix;
    ShellGame game;
    game.Attach(context);
    LoadingThread loading;
    loading.Start([&](std::atomic<int>& progress, const std::atomic<bool>& stop) {
      return game.LoadResources(progress, stop);
    });
    loading.Join();
    if (loading.State() == 1) {
      EXPECT_NE(game.Game()->Worker(), nullptr);
      // The worker is tested again because the check above does not stop the test when it is null.
      EXPECT_TRUE(game.Game()->Worker() && game.Game()->Worker()->IsRunning());
      EXPECT_FALSE(game.Game()->IsLoaded());  // the main thread's first step finishes it
      game.OnFrame(GameShell::kFrameStep);
      EXPECT_TRUE(game.Game()->IsLoaded());
    } else {
      EXPECT_EQ(game.Game()->Worker(), nullptr) << "nothing started after a failed part";
    }
    // Taken before the game is destroyed and after the loading thread has been joined, so both
    // values are final.
    const std::pair<int, int> result{loading.State(), loading.Progress()};
    game.Destroy();
    // Removes the generated set so that the next variant starts from nothing. Files left over from
    // the complete set would otherwise fill the gap that a broken one is meant to have.
    fs::remove_all(root_ / "dunmere");
    return result;
  }

  HGE_Impl* hge_ = nullptr;
  fs::path root_;
};

// A broken set ends with state -1 and the progress its part had reached: 0 for the content, 20 for
// the paths. The fish count one for each kind loaded before the missing one, which gives 36.
TEST_F(TableData, TheCompleteSetLoadsAndEachBrokenSetStopsAtItsPart) {
  const struct {
    DunmereVariant variant;
    int state, progress;
  } cases[] = {
      {DunmereVariant::Complete, 1, kTableLoaded},
      {DunmereVariant::MissingBackground, -1, 0},
      {DunmereVariant::Paths207, -1, 20},
      {DunmereVariant::MissingFishDeath, -1, 25 + 11},  // kind 22: after the odd kinds 1 to 21
  };
  for (const auto& c : cases) {
    const auto [state, progress] = Load(c.variant);
    EXPECT_EQ(state, c.state) << static_cast<int>(c.variant);
    EXPECT_EQ(progress, c.progress) << static_cast<int>(c.variant);
  }
}

}  // namespace
