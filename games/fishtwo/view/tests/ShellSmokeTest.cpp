// The shell on a real offscreen window over generated data: the loading screen with its
// bar while a game loads, then the game's scene, each checked on a screenshot.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "CSceneManager.h"
#include "OffscreenShellRun.h"
#include "ShotBitmap.h"
#include "hgeResourceCache.h"

namespace {

namespace fs = std::filesystem;

// A game that loads the scene, holds its loading until the loading screen was shot,
// shoots its own scene and then ends.
struct SceneGame : shelltest::FixedStepGame {
  std::unique_ptr<hgeResourceCache> cache;
  std::unique_ptr<CSceneManager> scene;
  std::atomic<bool> shotTaken{false};
  int frames = 0, steps = 0;
  bool initialized = false, closed = false, destroyed = false;

  bool Initialize(const std::u16string&) override {
    initialized = true;
    return false;  // no lobby
  }
  bool LoadResources(std::atomic<int>& progress, const std::atomic<bool>& stop) override {
    progress = 40;
    while (!shotTaken && !stop) std::this_thread::yield();
    if (stop) return false;
    cache = OpenContent();
    scene = std::make_unique<CSceneManager>(context.hge, 3, false);
    progress = 120;
    return scene->LoadResources(*cache);
  }
  float GetElapsedTime(bool) override {
    if (++frames == 6) {
      Shoot("loading.bmp");
      shotTaken = true;
    }
    return FixedStepGame::GetElapsedTime(false);
  }
  bool OnFrame(float step) override {
    scene->Update(step);
    if (++steps == 5) Shoot("game.bmp");
    return steps > 6;
  }
  void Render(float sx, float sy) override { scene->Render(0, 0, sx, sy, false, false); }
  void CloseLink() override { closed = true; }
  void Destroy() override {
    destroyed = true;
    scene.reset();
    cache.reset();
  }
};

TEST(ShellSmoke, LoadingBarThenTheScene) {
  shelltest::DataRoot data;
  ASSERT_NO_FATAL_FAILURE(data.Generate("shell"));
  const fs::path& root = data.root;
  SceneGame game;
  EXPECT_EQ(data.Run(game), 0);
  EXPECT_TRUE(game.initialized);
  EXPECT_TRUE(game.closed);
  EXPECT_TRUE(game.destroyed);
  const std::string log = ReadFile(root / "Dunmere.log");
  EXPECT_NE(log.find("loading finish!"), std::string::npos) << log;

  const Bitmap loading = data.Shot("loading.bmp");
  ASSERT_GT(loading.width, 0u) << "no loading screenshot";
  const float sx = static_cast<float>(loading.width) / 1601.0f;
  const int bottom = static_cast<int>(loading.height) - 2;
  // Forty bar segments of 11 design pixels along the bottom edge, the logo above and beyond.
  EXPECT_EQ(loading.Pixel(static_cast<int>(20 * 11 * sx), bottom), 0xE0A020u);
  EXPECT_NE(loading.Pixel(static_cast<int>(45 * 11 * sx), bottom), 0xE0A020u);
  EXPECT_NE(loading.Pixel(static_cast<int>(20 * 11 * sx), static_cast<int>(loading.height) / 2), 0xE0A020u);

  const Bitmap scene = data.Shot("game.bmp");
  ASSERT_EQ(scene.width, loading.width) << "no game screenshot";
  // The sea floor fills the window: blue over red everywhere sampled, the bar gone.
  for (int i = 1; i < 4; ++i) {
    const std::uint32_t p = scene.Pixel(static_cast<int>(scene.width) * i / 4, static_cast<int>(scene.height) * i / 4);
    EXPECT_GT(p & 0xFF, (p >> 16) & 0xFF) << std::hex << p;
  }
  EXPECT_NE(scene.Pixel(static_cast<int>(20 * 11 * sx), bottom), 0xE0A020u);
}

}  // namespace
