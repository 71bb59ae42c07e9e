// The table over generated data on an offscreen window: a scene switch runs the wave
// across the window, and its end lets the own seat fire again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "DunmereData.h"
#include "GameLinkRecords.h"
#include "GameManager.h"
#include "GameShell.h"
#include "TableView.h"
#include "module.h"

namespace {

namespace fs = std::filesystem;

// Seats the own chair 7, takes the scene, then a switch of `kind` on the second step.
struct WaveGame : IShellGame {
  ShellContext context;
  DWORD kind = 0;
  TableView view;
  std::unique_ptr<GameManager> game;
  bool loaded = false;
  int steps = 0, readyAt = -1;
  bool accepted = false;
  bool endAtOnce = false;
  float accumulator = 0;

  void Attach(const ShellContext& c) override { context = c; }
  bool Initialize(const std::u16string&) override { return false; }
  bool LoadResources(std::atomic<int>& progress, const std::atomic<bool>&) override {
    loaded = view.Load(context.hge, context.dataPrefix);
    progress = 144;
    return loaded;
  }
  float GetElapsedTime(bool) override { return 1.0f / 30.0f + 0.001f; }
  float GetTimeAccumulator() override { return accumulator; }
  void SetTimeAccumulator(float s) override { accumulator = s; }
  void SetFocus(bool) override {}
  void Seat() {
    game = std::make_unique<GameManager>(context.sx, context.sy);
    game->Initialize(u"Dunmere");
    tagServerAttribute attribute{};
    attribute.dwUserID = 55;
    attribute.wChairID = 7;
    game->Kernel().OnProcessMessage(IPC_MAIN_CONFIG, IPC_SUB_SERVER_ATTRIBUTE, &attribute, sizeof attribute, nullptr);
    tagUserInfo user{};
    user.dwUserID = 55;
    user.wChairID = 7;
    user.cbUserStatus = US_SIT;
    std::vector<BYTE> enter(256);
    enter.resize(WriteUserEnter(user, enter.data(), 256));
    game->Kernel().OnProcessMessage(IPC_MAIN_USER, IPC_SUB_USER_COME, enter.data(), static_cast<WORD>(enter.size()),
                                    nullptr);
    game->OnLoaded();
    FishTwoSceneRecord scene{};
    scene.tag = 30;
    game->OnEventSceneMessage(0, false, &scene, sizeof scene);
  }
  bool OnFrame(float step) override {
    if (steps == 0) Seat();
    if (steps == 1) {
      const DWORD n = kind <= 7 ? static_cast<DWORD>(kFishTwoSceneCounts[kind]) : 0;
      std::vector<DWORD> sw = {kind, 2, n};
      for (DWORD i = 0; i < n; ++i) sw.push_back(3);
      for (DWORD i = 0; i < n; ++i) sw.push_back(900 + i);
      sw.push_back(0);
      accepted = game->OnEventGameMessage(200, 109, sw.data(), static_cast<WORD>(sw.size() * 4));
      // The server's end of the switch may come in the same step.
      if (endAtOnce) game->OnEventGameMessage(200, 112, nullptr, 0);
    }
    view.Update(*game, step);
    game->OnFrame(1000 + 33 * static_cast<DWORD>(steps), step);
    if (steps > 1 && readyAt < 0 && game->SceneReady()) readyAt = steps;
    return ++steps > 200;
  }
  void Render(float sx, float sy) override { view.Render(*game, sx, sy); }
  void CloseLink() override {}
  void Destroy() override {
    view = TableView{};
    game.reset();
  }
};

TEST(SceneWave, TheSwitchEndsWhenTheWaveHasCrossedAndTheTableIsReadyAgain) {
  std::string pattern = win32::ProgramFolder() + "/waveXXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  const std::string prefix = root.filename().string() + "\\";
  DataFolder data(root.string(), prefix);
  ASSERT_TRUE(GenerateDunmere(data, DunmereVariant::Complete)) << data.Error();
  for (DWORD kind : {3u, 8u}) {  // a formation's kind, and one with no fish
    WaveGame game;
    game.kind = kind;
    game.endAtOnce = kind == 8;
    ShellOptions options;
    options.dataPrefix = prefix;
    options.logFile = (root / "Dunmere.log").string();
    {
      GameShell shell(game, options);
      EXPECT_EQ(shell.Run(u"Dunmere"), 0);
    }
    ASSERT_TRUE(game.loaded);
    ASSERT_TRUE(game.accepted);
    // About 180 steps of the wave from the step after the switch.
    EXPECT_GE(game.readyAt, 175) << kind;
    EXPECT_LE(game.readyAt, 185) << kind;
  }
  fs::remove_all(root);
}

}  // namespace
