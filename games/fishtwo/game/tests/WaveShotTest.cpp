// The scene switch on a real offscreen window over generated data: halfway through, the
// wave crosses the middle of the window at the top; once it has crossed, the spot looks
// as it did before the switch and the seat may fire again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "DunmereData.h"
#include "GameManager.h"
#include "GameShell.h"
#include "ShotBitmap.h"
#include "TableView.h"
#include "module.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSwitchStep = 4;   // the step the switch arrives in
constexpr int kHalfway = 90;     // wave advances before the middle shot

// Shoots the table before the switch, with the wave halfway and after it has crossed.
struct WaveGame : IShellGame {
  fs::path folder;
  ShellContext context;
  std::unique_ptr<TableView> view;
  std::unique_ptr<GameManager> game;
  bool loaded = false;
  int steps = 0, readyAt = 0;
  std::vector<int> effects;
  float accumulator = 0;

  void Attach(const ShellContext& c) override { context = c; }
  bool Initialize(const std::u16string&) override { return false; }
  bool LoadResources(std::atomic<int>& progress, const std::atomic<bool>&) override {
    view = std::make_unique<TableView>();
    loaded = view->Load(context.hge, context.dataPrefix);
    progress = 144;
    return loaded;
  }
  float GetElapsedTime(bool) override { return 1.0f / 30.0f + 0.001f; }
  float GetTimeAccumulator() override { return accumulator; }
  void SetTimeAccumulator(float s) override { accumulator = s; }
  void SetFocus(bool) override {}
  bool OnFrame(float step) override {
    if (steps == 0) {
      game = std::make_unique<GameManager>(context.sx, context.sy);
      game->Initialize(u"Dunmere");
      game->OnLoaded();
      view->Attach(*game, nullptr);
      GameSounds sounds;
      sounds.effect = [this](int index) { effects.push_back(index); };
      game->SetSounds(std::move(sounds));
      FishTwoSceneRecord scene{};
      scene.tag = 30;
      game->OnEventSceneMessage(0, false, &scene, sizeof scene);
    }
    if (steps == kSwitchStep) {
      std::vector<BYTE> to(16, 0);  // to background 1, without fish
      const DWORD kind = 9, background = 1;
      std::memcpy(&to[0], &kind, 4);
      std::memcpy(&to[4], &background, 4);
      game->OnEventGameMessage(200, 109, to.data(), static_cast<WORD>(to.size()));
    }
    view->Update(*game, step);
    game->OnFrame(1000 + 33 * static_cast<DWORD>(steps), step);
    if (readyAt == 0 && steps > kSwitchStep && game->SceneReady()) readyAt = steps;
    if (steps == kSwitchStep - 1) context.hge->System_SaveScreenshot((folder / "before.bmp").string().c_str());
    if (steps == kSwitchStep + kHalfway) context.hge->System_SaveScreenshot((folder / "half.bmp").string().c_str());
    if (readyAt != 0 && steps == readyAt + 2) context.hge->System_SaveScreenshot((folder / "after.bmp").string().c_str());
    ++steps;
    return (readyAt != 0 && steps > readyAt + 4) || steps > 400;
  }
  void Render(float sx, float sy) override {
    if (view && game) view->Render(*game, sx, sy);
  }
  void CloseLink() override {}
  void Destroy() override {
    view.reset();
    game.reset();
  }
};

// Pixels of the square of half side r round (x, y) where some channel of the two shots
// differs by more than the faint water over water.
int Changed(const Bitmap& a, const Bitmap& b, int x, int y, int r) {
  int changed = 0;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const std::uint32_t p = a.Pixel(x + dx, y + dy), q = b.Pixel(x + dx, y + dy);
      for (int shift : {0, 8, 16})
        if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 0x50) {
          ++changed;
          break;
        }
    }
  return changed;
}

TEST(WaveShot, TheWaveCrossesTheTopAndLeavesTheSceneAsItWas) {
  std::string pattern = win32::ProgramFolder() + "/waveXXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  const std::string prefix = root.filename().string() + "\\";
  DataFolder data(root.string(), prefix);
  ASSERT_TRUE(GenerateDunmere(data, DunmereVariant::Complete)) << data.Error();

  WaveGame game;
  game.folder = root;
  ShellOptions options;
  options.dataPrefix = prefix;
  options.logFile = (root / "Dunmere.log").string();
  {
    GameShell shell(game, options);
    EXPECT_EQ(shell.Run(u"Dunmere"), 0);
  }
  ASSERT_TRUE(game.loaded);
  ASSERT_GT(game.readyAt, 0) << "the switch never ended";
  EXPECT_EQ(std::count(game.effects.begin(), game.effects.end(), 13), 1);
  const Bitmap before(ReadFile(root / "before.bmp")), half(ReadFile(root / "half.bmp")),
      after(ReadFile(root / "after.bmp"));
  ASSERT_GT(before.width, 0u) << "no screenshot";
  ASSERT_EQ(half.width, before.width);
  ASSERT_EQ(after.width, before.width);
  // The wave's picture hangs from the top edge, 80 design pixels left of its front.
  const float w = static_cast<float>(before.width), sx = w / 1601.0f, sy = static_cast<float>(before.height) / 900.0f;
  const int x = static_cast<int>(w - kHalfway * w / 180.0f - 85 * sx), y = static_cast<int>(6 * sy);
  EXPECT_GT(Changed(before, half, x, y, 3), 0);
  EXPECT_EQ(Changed(before, after, x, y, 3), 0);
  fs::remove_all(root);
}

}  // namespace
