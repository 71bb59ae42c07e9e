// The help and sound setting windows on a real offscreen window over generated data:
// F8 draws the help in the middle, F4 the settings at the top right, a click beside the
// settings takes them away.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "GameManager.h"
#include "TableShot.h"
#include "SoundSetting.h"
#include "TableOpening.h"
#include "TableWindows.h"

namespace {

// Seats the own chair 7, then steps: F8 (shot 1), F8, F4 (shot 2), a click beside the
// settings (shot 3).
struct WindowsGame : TableShotGame {
  std::unique_ptr<TableWindows> windows;
  bool loaded = false, settingsMade = false, seated = false;
  int steps = 0;
  float settingX = 0, settingY = 0;  // the settings window's middle

  void Seat() {
    MakeTable();
    fishtwotest::SeatOwnUser(*game, 7);
  }
  bool OnFrame(float) override {
    if (steps == 0) {
      Seat();
      seated = game->OwnChair() == 7;
      windows = std::make_unique<TableWindows>(context.hge);
      loaded = windows->Load(*cache, context.dataPrefix, *game);
      settingsMade = windows->Settings() != nullptr;
      if (settingsMade) {
        const auto* w = windows->Settings()->GetWindow();
        settingX = static_cast<float>(w->getX() + w->getWidth() / 2);
        settingY = static_cast<float>(w->getY() + w->getHeight() / 2);
      }
    }
    FrameInput in;
    in.f8Pressed = steps == 1 || steps == 5;
    in.f4Pressed = steps == 6;
    if (steps == 9) {
      in.fireHeld = true;
      in.mouseX = 20;
      in.mouseY = 450;
    }
    in.mouseInSettingColumn = windows->InSettingColumn(in.mouseX);
    game->SetNow(1000 + 33 * static_cast<DWORD>(steps));
    game->StepKeys(in);
    windows->Update(*game);
    const char* names[] = {"help.bmp", "settings.bmp", "none.bmp"};
    if (steps == 4 || steps == 8 || steps == 12)
      Shoot(names[(steps - 4) / 4]);
    return ++steps > 13;
  }
  void Render(float sx, float sy) override {
    if (windows) windows->Render(sx, sy);
  }
  void DropViews() override { windows.reset(); }
};

using WindowsShot = TableShot;

TEST_F(WindowsShot, F8DrawsTheHelpF4TheSettingsAndAClickBesideClosesThem) {
  WindowsGame game;
  ASSERT_NO_FATAL_FAILURE(RunOver("windows", game));
  ASSERT_TRUE(game.loaded);
  ASSERT_TRUE(game.settingsMade);
  ASSERT_TRUE(game.seated);
  const Bitmap help = Shot("help.bmp"), settings = Shot("settings.bmp"), none = Shot("none.bmp");
  ASSERT_NO_FATAL_FAILURE(ScaleBy(help));
  const int cx = static_cast<int>(help.width / 2), cy = static_cast<int>(help.height / 2);
  const int px = static_cast<int>(game.settingX), py = static_cast<int>(game.settingY);
  EXPECT_GT(help.Lit(cx, cy, 10), 0);
  EXPECT_EQ(help.Lit(px, py, 4), 0);
  EXPECT_EQ(settings.Lit(cx, cy, 10), 0);
  EXPECT_GT(settings.Lit(px, py, 4), 0);
  EXPECT_EQ(none.Lit(cx, cy, 10), 0);
  EXPECT_EQ(none.Lit(px, py, 4), 0);
}

}  // namespace
