// The named effects keep their unturned places: Tab moves each one to its mirror in the
// turned view and back home when the view turns again.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TableOpening.h"

namespace {

using Moves = std::vector<std::pair<std::string, PlainPoint>>;

TEST(EffectPlaces, TabMirrorsTheStoredPlacesAndTurningBackReturnsThem) {
  GameManager game(0.5f, 0.5f);  // an 800.5 x 450 window
  ASSERT_TRUE(game.Initialize(u"Dunmere"));
  ASSERT_TRUE(fishtwotest::SeatOwnUser(game, 7));
  ASSERT_FALSE(game.Flipped());
  Moves moves;
  game.NamedEffects().SetMover([&](const std::string& name, float x, float y) { moves.push_back({name, {x, y}}); });
  game.SetEffectPosition("Star4", 100, 200);
  game.SetEffectPosition("Star4", 300, 400);  // replaces the first
  game.SetEffectPosition("Volumetric Ring", 400.25f, 225);

  FrameInput tab;
  tab.tabPressed = true;
  struct Turn {
    bool flipped;
    PlainPoint ring, star;
  };
  const Turn turns[] = {{true, {400.25f, 225}, {500.5f, 50}}, {false, {400.25f, 225}, {300, 400}},
                        {true, {400.25f, 225}, {500.5f, 50}}};
  for (const Turn& t : turns) {
    moves.clear();
    game.StepKeys(tab);
    ASSERT_EQ(game.Flipped(), t.flipped);
    ASSERT_EQ(moves.size(), 2u);
    std::map<std::string, PlainPoint> at(moves.begin(), moves.end());
    EXPECT_FLOAT_EQ(at["Star4"].x, t.star.x) << t.flipped;
    EXPECT_FLOAT_EQ(at["Star4"].y, t.star.y) << t.flipped;
    EXPECT_FLOAT_EQ(at["Volumetric Ring"].x, t.ring.x) << t.flipped;
    EXPECT_FLOAT_EQ(at["Volumetric Ring"].y, t.ring.y) << t.flipped;
  }
  // The stored place stays the unturned one.
  ASSERT_NE(game.NamedEffects().Find("Star4"), nullptr);
  EXPECT_FLOAT_EQ(game.NamedEffects().Find("Star4")->x, 300);
  EXPECT_EQ(game.NamedEffects().Find("Sand"), nullptr);
}

}  // namespace
