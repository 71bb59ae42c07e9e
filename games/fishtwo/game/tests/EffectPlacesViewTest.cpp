// The table's named emitters on a real offscreen window over generated data: the fish
// circle's ring and a freeze fish's catch burst keep their places, Tab moves both to the
// turned view's mirror and back, each at its own depth.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GameManager.h"
#include "MP_Manager.h"
#include "TableShot.h"
#include "TableOpening.h"
#include "TableView.h"

namespace {

// One snapshot of both emitters, taken at the same moment so that turns can be compared.
struct Places {
  MP_POSITION ring, burst;
};

// Plays the whole scene within one OnFrame call: load, seat the player, place a fish circle, catch
// its fish, press Tab twice. Snapshots go into turns, and the test judges them after the run.
struct EffectsGame : TableShotGame {
  std::unique_ptr<TableView> view;
  // Stays false if a loading step or one of the two messages fails; the test asserts it before it
  // reads any place.
  bool ready = false;
  std::vector<Places> turns;  // before Tab, after Tab, after Tab again

  // A missing emitter gives -1 on each axis, so a burst that was not placed shows up as a negative
  // depth.
  MP_POSITION At(const char* name) const {
    MP_POSITION p{-1, -1, -1};
    if (MP_Emitter* e = context.particles->GetEmitterByName(name)) e->GetPosition(p);
    return p;
  }
  void Take() { turns.push_back({At("Volumetric Ring"), At("定海")}); }
  bool OnFrame(float) override {
    view = std::make_unique<TableView>();
    game = std::make_unique<GameManager>(context.sx, context.sy);
    // The chain stops at the first failure, so without a particle manager nothing is loaded or
    // seated.
    ready = context.particles != nullptr && view->Load(context.hge, context.dataPrefix) &&
            game->Initialize(u"Dunmere") && fishtwotest::SeatOwnUser(*game, 7);
    if (!ready) return true;
    game->OnLoaded();
    game->LoadShows(context.hge, cache.get(), context.dataPrefix);
    // Attach has to come before the messages, because it links the game's catches to the particle
    // emitters; a catch handled earlier would have nowhere to place its burst.
    view->Attach(*game, context.particles);
    // The circle puts a single fish of kind 21 on the table under id 91, and the catch below names
    // that same id, so it has a fish to burst at.
    CMD_S_FishCircle circle{};
    circle.centreX = 300;
    circle.centreY = 200;
    circle.count = 1;
    circle.kinds[0] = 21;
    circle.ids[0] = 91;
    CMD_S_CatchFish freeze{};
    freeze.chair = 2;
    freeze.fishID = 91;
    freeze.kind = 21;
    freeze.score = 100;
    ready = game->OnEventGameMessage(200, 113, &circle, sizeof circle) &&
            game->OnEventGameMessage(200, 111, &freeze, sizeof freeze);
    Take();
    FrameInput tab;
    tab.tabPressed = true;
    // The first press turns the view and the second turns it back, which with the snapshot above
    // makes three.
    for (int i = 0; i < 2; ++i) {
      game->StepKeys(tab);
      Take();
    }
    return true;
  }
  void Render(float sx, float sy) override {
    if (view && game) view->Render(*game, sx, sy);
  }
  void DropViews() override { view.reset(); }
};

using EffectPlacesView = TableShot;

TEST_F(EffectPlacesView, TabMirrorsTheRingAndTheCatchBurstAndTurnsThemBack) {
  EffectsGame game;
  ASSERT_NO_FATAL_FAILURE(RunOver("places", game));
  ASSERT_TRUE(game.ready);
  ASSERT_EQ(game.turns.size(), 3u);
  // The size of the drawn table in window units, about which places are mirrored. At a scale of
  // 0.5 it is 800.5 x 450, and the ring at (150, 100) moves to (650.5, 350).
  const float w = 1601.0f * game.context.sx, h = 900.0f * game.context.sy;
  const Places& home = game.turns[0];
  EXPECT_FLOAT_EQ(home.ring.x, 300 * game.context.sx);
  EXPECT_FLOAT_EQ(home.ring.y, 200 * game.context.sy);
  ASSERT_GE(home.burst.z, 0.0f) << "the catch placed no burst";
  for (int turn : {1, 2}) {
    const Places& now = game.turns[static_cast<std::size_t>(turn)];
    const bool mirrored = turn == 1;
    for (auto [at, was] : {std::pair{now.ring, home.ring}, std::pair{now.burst, home.burst}}) {
      EXPECT_FLOAT_EQ(at.x, mirrored ? w - was.x : was.x) << turn;
      EXPECT_FLOAT_EQ(at.y, mirrored ? h - was.y : was.y) << turn;
      // Turning mirrors x and y but must leave the depth alone, or the emitters would change their
      // drawing order.
      EXPECT_FLOAT_EQ(at.z, was.z) << turn;
    }
  }
  EXPECT_NE(home.ring.z, home.burst.z);
}

}  // namespace
