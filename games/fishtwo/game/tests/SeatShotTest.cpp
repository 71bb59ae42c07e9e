// The cannons on a real offscreen window over generated data, drawn in the turned view:
// each seated chair shows at its mirrored seat, the empty seats stay dark.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "CBingoView.h"
#include "CCannonManager.h"
#include "FishTwoSeats.h"
#include "FishTwoTables.h"
#include "TableShot.h"
#include "hgeResourceCache.h"

namespace {

// Loads the cannons and the plates, seats chairs 1 and 3, shows a plate for chair 3 and
// shoots the turned view.
struct CannonGame : shelltest::FixedStepGame {
  std::unique_ptr<hgeResourceCache> cache;
  CCannonManager cannons{FishTwoCannonTable()};
  std::unique_ptr<CBingoView> bingo;
  bool loaded = false;
  int steps = 0;

  bool LoadResources(std::atomic<int>& progress, const std::atomic<bool>&) override {
    cache = OpenContent();
    cannons.SetScale(context.sx, context.sy);
    cannons.Attach(cache.get(), nullptr);
    cannons.SetParticles(context.particles);
    bingo = std::make_unique<CBingoView>(
        FishTwoSeatSides(), [this](std::uint16_t chair) { return cannons.GetSeatPoint(chair); }, nullptr);
    bingo->SetMirror([this](float& x, float& y) {
      x = 1601.0f * context.sx - x;
      y = 900.0f * context.sy - y;
    });
    loaded = cannons.LoadResources() && bingo->LoadResources(cache.get());
    progress = 144;
    return loaded;
  }
  bool OnFrame(float step) override {
    if (steps == 0) {
      cannons.SetOwnChair(1);
      cannons.SetSeatActive(1, true);
      cannons.SetSeatActive(3, true);
      cannons.AddSeatScore(1, 123456);
      bingo->ShowBingo(3, 20, 900);
    }
    cannons.Update(step, true);
    bingo->Update(step);
    if (++steps == 4) Shoot("seats.bmp");
    return steps > 5;
  }
  void Render(float sx, float sy) override {
    cannons.Render(sx, sy, true);
    bingo->Render(0, 0, sx, sy, true);
  }
  void Destroy() override {
    bingo.reset();
    cache.reset();
  }
};

using SeatShot = TableShot;

TEST_F(SeatShot, TurnedViewDrawsChairsAtTheirMirroredSeats) {
  CannonGame game;
  ASSERT_NO_FATAL_FAILURE(RunOver("seats", game));
  ASSERT_TRUE(game.loaded);
  const Bitmap shot = Shot("seats.bmp");
  ASSERT_NO_FATAL_FAILURE(ScaleBy(shot));
  auto lit = [&](float x, float y) { return shot.Lit(static_cast<int>(x * sx), static_cast<int>(y * sy), 6); };
  // Chair 1 at seat 5 (cannon pivot, seat point, score box), chair 3 at seat 7.
  EXPECT_GT(lit(780, 801), 0);
  EXPECT_GT(lit(780, 821), 0);
  EXPECT_GT(lit(963, 832), 0);
  EXPECT_GT(lit(60, 450), 0);
  // Chair 3's plate (hot spot 32 + 20) inwards from seat 3, mirrored to seat 7's side,
  // beyond the cannon there.
  EXPECT_GT(lit(1601 - (1561 - 52) + 13, 450), 0);
  // The seats of no seated chair stay dark.
  for (int seat : {0, 1, 2, 3, 4, 6}) {
    const FishTwoSeatRow& row = kFishTwoSeatRows[static_cast<std::size_t>(seat)];
    EXPECT_EQ(lit(row.lockX, row.lockY), 0) << seat;
  }
}

}  // namespace
