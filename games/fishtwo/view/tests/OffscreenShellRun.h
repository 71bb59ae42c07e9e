// A shell run on the offscreen window over freshly generated data: a temporary folder
// with the game's data, a test game stepping at a fixed 30 steps a second, and the run
// itself. One test thread.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "DunmereData.h"
#include "GameShell.h"
#include "module.h"

namespace shelltest {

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
};

// A game without a lobby that steps at a fixed rate; a test adds its loading and frames.
struct FixedStepGame : IShellGame {
  ShellContext context;
  float accumulator = 0;

  void Attach(const ShellContext& c) override { context = c; }
  bool Initialize(const std::u16string&) override { return false; }
  float GetElapsedTime(bool) override { return 1.0f / 30.0f + 0.001f; }
  float GetTimeAccumulator() override { return accumulator; }
  void SetTimeAccumulator(float s) override { accumulator = s; }
  void SetFocus(bool) override {}
  void CloseLink() override {}
};

}  // namespace shelltest
