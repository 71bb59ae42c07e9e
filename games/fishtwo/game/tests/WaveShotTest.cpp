// The scene switch on a real offscreen window over generated data: halfway through, the
// wave crosses the middle of the window at the top; once it has crossed, the spot looks
// as it did before the switch and the seat may fire again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "GameManager.h"
#include "TableShot.h"
#include "TableView.h"

namespace {

constexpr int kSwitchStep = 4;   // the step the switch arrives in
constexpr int kHalfway = 90;     // wave advances before the middle shot

// Shoots the table before the switch, with the wave halfway and after it has crossed.
struct WaveGame : shelltest::FixedStepGame {
  std::unique_ptr<TableView> view;
  std::unique_ptr<GameManager> game;
  bool loaded = false;
  int steps = 0, readyAt = 0;
  std::vector<int> effects;
  bool LoadResources(std::atomic<int>& progress, const std::atomic<bool>&) override {
    view = std::make_unique<TableView>();
    loaded = view->Load(context.hge, context.dataPrefix);
    progress = 144;
    return loaded;
  }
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
    if (steps == kSwitchStep - 1) Shoot("before.bmp");
    if (steps == kSwitchStep + kHalfway) Shoot("half.bmp");
    if (readyAt != 0 && steps == readyAt + 2) Shoot("after.bmp");
    ++steps;
    return (readyAt != 0 && steps > readyAt + 4) || steps > 400;
  }
  void Render(float sx, float sy) override {
    if (view && game) view->Render(*game, sx, sy);
  }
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

using WaveShot = TableShot;

TEST_F(WaveShot, TheWaveCrossesTheTopAndLeavesTheSceneAsItWas) {
  WaveGame game;
  ASSERT_NO_FATAL_FAILURE(RunOver("wave", game));
  ASSERT_TRUE(game.loaded);
  ASSERT_GT(game.readyAt, 0) << "the switch never ended";
  EXPECT_EQ(std::count(game.effects.begin(), game.effects.end(), 13), 1);
  const Bitmap before = Shot("before.bmp"), half = Shot("half.bmp"), after = Shot("after.bmp");
  ASSERT_NO_FATAL_FAILURE(ScaleBy(before));
  ASSERT_EQ(half.width, before.width);
  ASSERT_EQ(after.width, before.width);
  // The wave's picture hangs from the top edge, 80 design pixels left of its front.
  const float w = static_cast<float>(before.width);
  const int x = static_cast<int>(w - kHalfway * w / 180.0f - 85 * sx), y = static_cast<int>(6 * sy);
  EXPECT_GT(Changed(before, half, x, y, 3), 0);
  EXPECT_EQ(Changed(before, after, x, y, 3), 0);
}

}  // namespace
