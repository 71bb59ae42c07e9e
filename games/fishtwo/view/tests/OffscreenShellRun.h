// A shell run on the offscreen window over freshly generated data: a temporary folder
// with the game's data, a test game stepping at a fixed 30 steps a second, and the run
// itself. One test thread.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "DunmereData.h"
#include "GameShell.h"
#include "ShotBitmap.h"
#include "hgeResourceCache.h"
#include "module.h"

namespace shelltest {

struct FixedStepGame;

// The folder made below the program's; removed when the run's test ends.
struct DataRoot {
  std::filesystem::path root;
  std::string prefix;  // what the engine's names start with
  ~DataRoot() {
    if (!root.empty()) std::filesystem::remove_all(root);
  }
  // A new folder named after `stem` holding the complete data; failures are the test's.
  void Generate(const std::string& stem) {
    std::string pattern = win32::ProgramFolder() + "/" + stem + "XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    prefix = root.filename().string() + "\\";
    DataFolder folder(root.string(), prefix);
    ASSERT_TRUE(GenerateDunmere(folder, DunmereVariant::Complete)) << folder.Error();
  }
  // The shell over this data with its log beside it; the shell's result.
  int Run(IShellGame& game) const {
    ShellOptions options;
    options.dataPrefix = prefix;
    options.logFile = (root / "Dunmere.log").string();
    GameShell shell(game, options);
    return shell.Run(u"Dunmere");
  }
  // A fixed-step game run with its screenshots going to this folder.
  int Run(FixedStepGame& game) const;
  // A screenshot the run saved here (empty when there is none).
  Bitmap Shot(const std::string& name) const { return Bitmap(ReadFile(root / name)); }
};

// A game without a lobby that steps at a fixed rate; a test adds its loading and frames.
struct FixedStepGame : IShellGame {
  ShellContext context;
  float accumulator = 0;
  std::filesystem::path folder;  // where the screenshots go

  void Attach(const ShellContext& c) override { context = c; }
  bool Initialize(const std::u16string&) override { return false; }
  float GetElapsedTime(bool) override { return 1.0f / 30.0f + 0.001f; }
  float GetTimeAccumulator() override { return accumulator; }
  void SetTimeAccumulator(float s) override { accumulator = s; }
  void SetFocus(bool) override {}
  void CloseLink() override {}

  // The window as it is now, saved under `name` in the folder.
  void Shoot(const std::string& name) const { context.hge->System_SaveScreenshot((folder / name).string().c_str()); }
  // The game's resource list over this run's data.
  std::unique_ptr<hgeResourceCache> OpenContent() const {
    return std::make_unique<hgeResourceCache>((context.dataPrefix + "Dunmere\\content.txt").c_str());
  }
};

// A fixed-step game whose loading only opens the resource list; its first frame builds the rest.
struct ContentGame : FixedStepGame {
  std::unique_ptr<hgeResourceCache> cache;

  bool LoadResources(std::atomic<int>& progress, const std::atomic<bool>&) override {
    cache = OpenContent();
    progress = 144;
    return true;
  }
};

inline int DataRoot::Run(FixedStepGame& game) const {
  game.folder = root;
  return Run(static_cast<IShellGame&>(game));
}

}  // namespace shelltest
