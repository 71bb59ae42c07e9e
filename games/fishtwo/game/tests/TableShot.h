// The table's screenshot tests: a fixture that generates the named data, runs a game
// over it on the offscreen window and reads the screenshots it saved with their scale
// over the 1601 x 900 design; and the content game that seats a table on its first frame
// and drops its views, the table and the resource list when the shell ends it. One test
// thread.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameLinkRecords.h"
#include "GameManager.h"
#include "OffscreenShellRun.h"
#include "ShotBitmap.h"

class TableShot : public ::testing::Test {
 protected:
  // Generates the data set `stem` and runs the game over it; the shell ends with 0.
  void RunOver(const std::string& stem, shelltest::FixedStepGame& game) {
    ASSERT_NO_FATAL_FAILURE(data.Generate(stem));
    EXPECT_EQ(data.Run(game), 0);
  }
  // A screenshot the run saved (empty when there is none).
  Bitmap Shot(const std::string& name) const { return data.Shot(name); }
  // The shot's size over the design gives sx and sy; the test stops when there is no shot.
  void ScaleBy(const Bitmap& shot) {
    ASSERT_GT(shot.width, 0u) << "no screenshot";
    sx = static_cast<float>(shot.width) / 1601.0f;
    sy = static_cast<float>(shot.height) / 900.0f;
  }

  shelltest::DataRoot data;
  float sx = 0, sy = 0;
};

struct TableShotGame : shelltest::ContentGame {
  std::unique_ptr<GameManager> game;

  // The table at the window's scale, named as the game; Initialize's answer.
  bool MakeTable() {
    game = std::make_unique<GameManager>(context.sx, context.sy);
    return game->Initialize(u"Dunmere");
  }
  // The server attribute of the own user 55 at chair 7, for a test to complete.
  static tagServerAttribute OwnAttribute() {
    tagServerAttribute attribute{};
    attribute.dwUserID = 55;
    attribute.wChairID = 7;
    return attribute;
  }
  void SendAttribute(tagServerAttribute attribute) {
    game->Kernel().OnProcessMessage(IPC_MAIN_CONFIG, IPC_SUB_SERVER_ATTRIBUTE, &attribute, sizeof attribute, nullptr);
  }
  void Destroy() override {
    DropViews();
    game.reset();
    cache.reset();
  }
  // What draws the table goes first.
  virtual void DropViews() {}
};
